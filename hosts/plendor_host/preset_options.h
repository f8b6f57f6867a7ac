// Presets and saved states as a host handles them, all through the component interface:
//   - a saved state is the plug-in's class-info property, read when a project is saved
//     and handed back when it is opened;
//   - a preset file is loaded, and a built-in preset recalled by name, through the
//     component's preset properties (the host sees a single preset slot);
//   - the preset list is the built-in presets in order, then what a rescan of the user's
//     folder accepts.
// Every failure throws std::runtime_error naming the file or preset and what went wrong;
// nothing of the plug-in is changed then.
#pragma once

#include <string>
#include <vector>

#include "hosts/plendor_host/plugin_instance.h"

// Applied in this order after the plug-in is initialised, before any --set.
struct PresetOptions {
  std::string stateIn;  // a saved state to restore
  std::string preset;   // a preset file to load
  std::string factory;  // a built-in preset to recall
};

void ApplyPresetOptions(PluginInstance& plugin, const PresetOptions& options);

// The state the plug-in gives a host that saves its project, and the state handed back
// when the project opens (`origin` names where it came from in the error message).
std::vector<char> GetState(PluginInstance& plugin);
void SetState(PluginInstance& plugin, const std::vector<char>& state, const std::string& origin);

// The state the plug-in gives a host that saves its project, written to `path` (replaced
// only once the whole state is written).
void SaveStateFile(PluginInstance& plugin, const std::string& path);
// Hands the file's bytes back as a host that opens a project does.
void LoadStateFile(PluginInstance& plugin, const std::string& path);
void LoadPresetFile(PluginInstance& plugin, const std::string& path);
void RecallFactoryPreset(PluginInstance& plugin, const std::string& name);

struct PresetEntry {
  std::string source;  // "factory" or "folder"
  std::string name;
};
std::vector<PresetEntry> ListPresets(PluginInstance& plugin);
// The current preset's name as the plug-in reports it.
std::string CurrentPresetName(PluginInstance& plugin);
