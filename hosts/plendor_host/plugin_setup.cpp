/*
 * Prepares a plug-in for any command: host identity, rate, block size and channels, then
 * initialisation, presets and the parsed --set values.
 */
#include "hosts/plendor_host/plugin_setup.h"

#include <cstdio>

#include "hosts/plendor_host/parameter_text.h"

void SetUpPlugin(PluginInstance& plugin, const PluginSetup& setup, double rate, int channels) {
  plugin.SetHostIdentifier(setup.hostName, 1, 0, 0);
  plugin.SetSampleRate(rate);
  plugin.SetMaximumFrames(setup.block);
  plugin.SetChannels(channels);
  plugin.Initialize();
  ApplyPresetOptions(plugin, setup.presets);
  std::vector<Assignment> assignments;
  // Every assignment is parsed before any is set, so a bad spec throws before the plug-in changes.
  for (const auto& s : setup.sets) assignments.push_back(ParseAssignment(plugin, s));
  for (const auto& a : assignments) {
    plugin.SetParameter(a.index, a.value);
    TellNotes(a.notes);
  }
}

void TellNotes(const std::vector<std::string>& notes) {
  for (const auto& note : notes) std::fprintf(stderr, "plendor-host: %s\n", note.c_str());
}
