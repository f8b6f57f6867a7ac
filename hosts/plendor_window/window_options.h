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
  unsigned block = 0;          // frames per device buffer and render call (0: DeviceBlock's choice)
  double seconds = 0.0;        // --seconds: closes by itself after this long (0: never)
  bool stats = false;          // --stats: CPU figures at exit
  bool help = false;
};

extern const char* const kWindowUsage;

// --block, or else the power of two of frames that lasts at least 40 ms at `rate` (2048 at
// 44.1 and 48 kHz): a busy desktop delays the audio thread now and then by more than a
// shorter buffer lasts, and the device runs dry.
unsigned DeviceBlock(const WindowOptions& options, double rate);

WindowOptions ParseWindowOptions(int argc, char** argv, const std::string& defaultPlugin);
