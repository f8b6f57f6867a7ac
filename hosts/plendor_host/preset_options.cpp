/*
 * Applies preset options through the plug-in's global text properties: a state file, then a preset
 * file, then a factory preset, in that order. Text goes out zero-terminated through SetText.
 * GetText reads it back by asking for the size first and then reading. Factory preset names are
 * matched leniently against ListPresets. Failures throw with the nearest names.
 */
#include "hosts/plendor_host/preset_options.h"

#include <algorithm>
#include <stdexcept>

#include "hosts/common/file_kind.h"
#include "hosts/common/status_text.h"
#include "hosts/plendor_host/parameter_names.h"

namespace {

// Text as the preset properties take it: the bytes and a terminating zero.
PvStatus SetText(PluginInstance& plugin, PvPropertyId id, const std::string& text) {
  return plugin.SetProperty(id, kPvScopeGlobal, 0, text.c_str(), uint32_t(text.size() + 1));
}

std::string GetText(PluginInstance& plugin, PvPropertyId id, const char* what) {
  uint32_t size = 0;
  PvStatus status = plugin.GetProperty(id, kPvScopeGlobal, 0, nullptr, &size);
  // The extra zero byte keeps the buffer terminated even when the plug-in fills all `size` bytes;
  // the string stops at the first zero.
  std::vector<char> text(size + 1, '\0');
  if (status == kPvNoErr) status = plugin.GetProperty(id, kPvScopeGlobal, 0, text.data(), &size);
  if (status != kPvNoErr)
    throw std::runtime_error(std::string("the plug-in gave no ") + what + " (" + StatusText(status) + ")");
  return std::string(text.data());
}

}  // namespace

void ApplyPresetOptions(PluginInstance& plugin, const PresetOptions& options) {
  if (!options.stateIn.empty()) LoadStateFile(plugin, options.stateIn);
  if (!options.preset.empty()) LoadPresetFile(plugin, options.preset);
  if (!options.factory.empty()) RecallFactoryPreset(plugin, options.factory);
}

void LoadPresetFile(PluginInstance& plugin, const std::string& path) {
  // The file is read only for its error message; the plug-in is given the path, not the contents.
  ReadWholeFile(path, "preset file");  // a clear message for a missing or unreadable file
  if (SetText(plugin, kPvPropertyPresetFile, path) == kPvNoErr) return;
  // When RefuseOtherKind returns, the general refusal below is thrown.
  RefuseOtherKind(path, {FileKind::Preset}, KindText(FileKind::Preset));
  throw std::runtime_error("the plug-in refused the preset file '" + path +
                           "' (not a preset of PlendorV4 or a product it accepts, or damaged)");
}

void RecallFactoryPreset(PluginInstance& plugin, const std::string& name) {
  if (SetText(plugin, kPvPropertyFactoryPresetByName, name) == kPvNoErr) return;
  // As typed: in any letter case, and without the group before ':' ("telephone" for
  // "Master:Telephone"), when that names one preset.
  std::vector<std::string> names, shortNames;
  for (const auto& p : ListPresets(plugin)) {
    if (p.source != "factory") continue;
    names.push_back(p.name);
    // Without a ':', find returns npos and npos + 1 wraps to 0, so a name without a group is kept
    // whole.
    shortNames.push_back(p.name.substr(p.name.find(':') + 1));
  }
  int found = OneNameIgnoringCase(names, name);
  // Short names are tried only when the typed name has no group, so a typed "Group:Name" must
  // match a full name.
  if (found < 0 && name.find(':') == std::string::npos) found = OneNameIgnoringCase(shortNames, name);
  // If the plug-in refuses even the exact listed name, control falls through to the error with
  // suggestions.
  if (found >= 0 && SetText(plugin, kPvPropertyFactoryPresetByName, names[size_t(found)]) == kPvNoErr) return;
  std::vector<std::string> nearest = NearestNames(names, name);
  // Short names are searched only when full names gave nothing. Each short-name hit is mapped back
  // to every full name with that short name, so presets in different groups that share one are all
  // suggested.
  if (nearest.empty()) {
    const std::vector<std::string> nearestShort = NearestNames(shortNames, name);
    for (size_t i = 0; i < names.size(); ++i)
      if (std::find(nearestShort.begin(), nearestShort.end(), shortNames[i]) != nearestShort.end())
        nearest.push_back(names[i]);
  }
  const std::string suggestion = DidYouMean(nearest);
  throw std::runtime_error("no factory preset named '" + name + "'" + (suggestion.empty() ? "" : ":" + suggestion) +
                           " (plendor-host presets lists them)");
}

std::vector<PresetEntry> ListPresets(PluginInstance& plugin) {
  const std::string text = GetText(plugin, kPvPropertyPresetList, "preset list");
  std::vector<PresetEntry> entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const size_t tab = line.find('\t');
    // A line without a tab is skipped. A line with one tab gets an empty third field. Its middle
    // substr with npos length takes the rest of the line.
    const size_t fileTab = tab == std::string::npos ? tab : line.find('\t', tab + 1);
    if (tab != std::string::npos)
      entries.push_back({line.substr(0, tab), line.substr(tab + 1, fileTab == std::string::npos ? fileTab : fileTab - tab - 1),
                         fileTab == std::string::npos ? "" : line.substr(fileTab + 1)});
    // A trailing newline ends the loop, since start then equals text.size().
    start = end + 1;
  }
  return entries;
}

std::string CurrentPresetName(PluginInstance& plugin) {
  return GetText(plugin, kPvPropertyPresentPreset, "current preset name");
}
