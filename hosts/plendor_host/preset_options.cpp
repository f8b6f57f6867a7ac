#include "hosts/plendor_host/preset_options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

std::string SystemError() { return std::strerror(errno); }

std::vector<char> ReadWholeFile(const std::string& path, const char* what) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error(std::string("cannot open ") + what + " '" + path + "': " + SystemError());
  std::vector<char> bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw std::runtime_error(std::string("cannot read ") + what + " '" + path + "'");
  return bytes;
}

// Text as the preset properties take it: the bytes and a terminating zero.
PvStatus SetText(PluginInstance& plugin, PvPropertyId id, const std::string& text) {
  return plugin.SetProperty(id, kPvScopeGlobal, 0, text.c_str(), uint32_t(text.size() + 1));
}

std::string GetText(PluginInstance& plugin, PvPropertyId id, const char* what) {
  uint32_t size = 0;
  PvStatus status = plugin.GetProperty(id, kPvScopeGlobal, 0, nullptr, &size);
  std::vector<char> text(size + 1, '\0');
  if (status == kPvNoErr) status = plugin.GetProperty(id, kPvScopeGlobal, 0, text.data(), &size);
  if (status != kPvNoErr)
    throw std::runtime_error(std::string("the plug-in gave no ") + what + " (error " + std::to_string(status) + ")");
  return std::string(text.data());
}

}  // namespace

void ApplyPresetOptions(PluginInstance& plugin, const PresetOptions& options) {
  if (!options.stateIn.empty()) LoadStateFile(plugin, options.stateIn);
  if (!options.preset.empty()) LoadPresetFile(plugin, options.preset);
  if (!options.factory.empty()) RecallFactoryPreset(plugin, options.factory);
}

std::vector<char> GetState(PluginInstance& plugin) {
  uint32_t size = 0;
  PvStatus status = plugin.GetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, nullptr, &size);
  std::vector<char> state(size);
  if (status == kPvNoErr) status = plugin.GetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, state.data(), &size);
  if (status != kPvNoErr || size == 0)
    throw std::runtime_error("the plug-in gave no state to save (error " + std::to_string(status) + ")");
  state.resize(size);
  return state;
}

void SaveStateFile(PluginInstance& plugin, const std::string& path) {
  const std::vector<char> state = GetState(plugin);

  // Written beside the old file and renamed over it, so that a failed save keeps it.
  const std::string temporary = path + ".partial";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write state file '" + path + "': " + SystemError());
  const bool written = std::fwrite(state.data(), 1, state.size(), f) == state.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = SystemError();
    unlink(temporary.c_str());
    throw std::runtime_error("cannot write state file '" + path + "': " + why);
  }
}

void SetState(PluginInstance& plugin, const std::vector<char>& state, const std::string& origin) {
  const PvStatus status =
      plugin.SetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, state.data(), uint32_t(state.size()));
  if (status != kPvNoErr)
    throw std::runtime_error("the plug-in refused the state " + origin + " (error " + std::to_string(status) + ")");
}

void LoadStateFile(PluginInstance& plugin, const std::string& path) {
  const std::vector<char> state = ReadWholeFile(path, "state file");
  if (state.empty()) throw std::runtime_error("state file '" + path + "' is empty");
  SetState(plugin, state, "in '" + path + "'");
}

void LoadPresetFile(PluginInstance& plugin, const std::string& path) {
  ReadWholeFile(path, "preset file");  // a clear message for a missing or unreadable file
  if (SetText(plugin, kPvPropertyPresetFile, path) != kPvNoErr)
    throw std::runtime_error("the plug-in refused the preset file '" + path +
                             "' (not a preset of PlendorV4 or a product it accepts, or damaged)");
}

void RecallFactoryPreset(PluginInstance& plugin, const std::string& name) {
  if (SetText(plugin, kPvPropertyFactoryPresetByName, name) != kPvNoErr)
    throw std::runtime_error("no factory preset named '" + name + "' (plendor-host presets lists them)");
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
    if (tab != std::string::npos) entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
    start = end + 1;
  }
  return entries;
}

std::string CurrentPresetName(PluginInstance& plugin) {
  return GetText(plugin, kPvPropertyPresentPreset, "current preset name");
}
