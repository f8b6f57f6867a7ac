// The command line of plendor-window. ParseWindowOptions throws UsageError for a mistake.
#pragma once

#include <string>

struct WindowOptions {
  std::string audioFile;       // played in a loop ("" : silence)
  std::string plugin;          // the plug-in library
  std::string state;           // --state: restored at start when it exists, saved at exit
  std::string screenshot;      // --screenshot: the window's pixels written here on SIGUSR1
  std::string hostName = "plendor-window";
  double rate = 48000.0;       // without a file
  int channels = 2;            // without a file
  unsigned block = 512;        // frames per device buffer and render call
  double seconds = 0.0;        // --seconds: closes by itself after this long (0: never)
  bool stats = false;          // --stats: CPU figures at exit
  bool help = false;
};

extern const char* const kWindowUsage;

WindowOptions ParseWindowOptions(int argc, char** argv, const std::string& defaultPlugin);
