// What every command does with the plug-in before its own work, as a host opening a project
// does: the host's name, the sample rate, block size and channels, initialise, then the
// preset options and the --set assignments. Throws std::runtime_error naming what failed.
#pragma once

#include <string>
#include <vector>

#include "hosts/common/plugin_instance.h"
#include "hosts/plendor_host/preset_options.h"

struct PluginSetup {
  std::string plugin;
  std::string hostName;
  unsigned block = 512;
  PresetOptions presets;          // applied after initialising
  std::vector<std::string> sets;  // "NAME=TEXT", applied after the presets
};

// Says on stderr how a bare number for a list parameter was read (ParseAssignment's notes),
// so that the value a render used is never a silent choice.
void SetUpPlugin(PluginInstance& plugin, const PluginSetup& setup, double rate, int channels);

// The notes of a parsed assignment or automation, one line each on stderr.
void TellNotes(const std::vector<std::string>& notes);
