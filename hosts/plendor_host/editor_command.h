// plendor-host editor OUT.png: the plug-in's editor opened headless through the component's
// editor properties, as a host with a window would open it.
//
// In order: the plug-in is set up as for the other commands (rate, block, channels, the
// preset options and --set); with --size or --scale, "GUI Width", "GUI Height" and "GUI
// Scale" are set and the state is handed back to the plug-in, as when a saved project
// reopens; the editor opens; with --render IN the file is rendered (the output dropped)
// while the host's timer ticks and the editor redraws, so that spectrum frames reach the
// display; the event script is replayed with one idle tick and a redraw after each event;
// the pixels are written to OUT.png; then every parameter whose value changed since the
// editor opened is printed (tabs): index, name, value, display text.
#pragma once

#include <string>
#include <vector>

#include "hosts/plendor_host/plugin_setup.h"

struct EditorOptions : PluginSetup {
  std::string output;
  double rate = 48000.0;                 // without --render
  int channels = 2;
  std::string render;                    // an audio file rendered first ("" for none)
  std::vector<std::string> automations;  // "NAME=FROM:TO", swept over that render
  bool deterministic = false;
  std::string events;                    // the event script ("" for none)
  int width = 0, height = 0;             // --size (0: as the plug-in has it)
  double scale = 0.0;                    // --scale (0: as the plug-in has it)
};

// Throws std::runtime_error naming the file, line or parameter at fault; OUT.png and the
// snapshots are then either complete or absent.
void RunEditor(const EditorOptions& options);
