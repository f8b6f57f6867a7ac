// Presets and saved states as a host handles them, all through the component interface:
//   - a saved state (hosts/common/plugin_state.h);
//   - a preset file is loaded, and a built-in preset recalled by name, through the
//     component's preset properties (the host sees a single preset slot);
//   - the preset list is the built-in presets in order, then what a rescan of the user's
//     folder accepts.
// Every failure throws std::runtime_error naming the file or preset and what went wrong
// (WrongKindError for a file of another kind); nothing of the plug-in is changed then.
#pragma once

#include <string>
#include <vector>

#include "hosts/common/plugin_instance.h"
#include "hosts/common/plugin_state.h"

// Applied in this order after the plug-in is initialised, before any --set.
struct PresetOptions {
  std::string stateIn;  // a saved state to restore
  std::string preset;   // a preset file to load
  std::string factory;  // a built-in preset to recall
};

void ApplyPresetOptions(PluginInstance& plugin, const PresetOptions& options);

void LoadPresetFile(PluginInstance& plugin, const std::string& path);
// `name` as the preset list gives it, or in other letter case, or without the group
// before ':' ("telephone" for "Master:Telephone") when that names one preset; otherwise
// refused with the nearest names.
void RecallFactoryPreset(PluginInstance& plugin, const std::string& name);

struct PresetEntry {
  std::string source;  // "factory" or "folder"
  std::string name;    // the preset's own name
  std::string file;    // a folder preset's file name in the folder; empty for a factory one
};
std::vector<PresetEntry> ListPresets(PluginInstance& plugin);
// The current preset's name as the plug-in reports it.
std::string CurrentPresetName(PluginInstance& plugin);
