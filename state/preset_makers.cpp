// The plug-in's preset operations: records from files and from (index, value) lists, the
// slot copy, the rescan of the user's folder and the preset commands of the editor's menu.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>

#include "core/plendor_v4.h"
#include "state/state_container.h"

void PlendorV4::SetupPresetTables() {
  mPresets.mNamedParams = kNamedPresetParams;
  mNamedParams = kNamedPresetParams;
  mCompatibleNames = kCompatiblePluginNames;
}

void PlendorV4::FillPresetRecord(PresetRecord& record, const char* name, std::vector<double> values) {
  values.resize(size_t(NParams()), kUnsetParamValue);
  for (int i = 0; i < NParams(); ++i)
    if (values[size_t(i)] == kUnsetParamValue) values[size_t(i)] = GetParam(i)->GetDefault();
  record.initialized = true;
  CopyPresetName(record.name, name);
  record.chunk.Clear();
  AppendStateContainer(record.chunk, BuildPresetXmlText(*this, values.data(), record.name), nullptr);
}

bool PlendorV4::MakePresetFromFile(PresetRecord* record, const std::string& path, bool namedOnly) {
  if (!record) return false;
  std::vector<double> values(size_t(NParams()), kUnsetParamValue);
  std::string name;
  if (!ReadPresetFileValues(*this, path, values, name, namedOnly)) return false;
  FillPresetRecord(*record, name.c_str(), std::move(values));
  return true;
}

void PlendorV4::MakePresetRecordFromNamedParams(PresetRecord* record, const char* name, int count,
                                                const PresetParamValue* pairs) {
  if (!record) return;
  std::vector<double> values(size_t(NParams()), kUnsetParamValue);
  for (int i = 0; i < count && pairs; ++i)
    if (pairs[i].index >= 0 && pairs[i].index < NParams()) values[size_t(pairs[i].index)] = pairs[i].value;
  FillPresetRecord(*record, name, std::move(values));
}

PresetRecord* PlendorV4::MakePresetFromNamedParams(const char* name, int count, const PresetParamValue* pairs) {
  return MakeTaggedPresetFromNamedParams(name, -1, count, pairs);
}

PresetRecord* PlendorV4::MakeTaggedPresetFromNamedParams(const char* name, int tag, int count,
                                                         const PresetParamValue* pairs) {
  mPresets.mFactory.push_back(std::make_unique<PresetRecord>());
  PresetRecord* record = mPresets.mFactory.back().get();
  MakePresetRecordFromNamedParams(record, name, count, pairs);
  record->tag = tag;
  return record;
}

void PlendorV4::CopyPresetToSlot(const PresetRecord& record, int slotIndex) {
  IPreset* slot = GetPreset(slotIndex);
  if (!slot) return;
  slot->chunk = record.chunk;
  slot->initialized = true;
  slot->name = CutUtf8(record.name, kPresetNameSize - 1);
}

void PlendorV4::RescanUserPresets() {
  mPresets.mFolder.clear();
  const std::string& folder = DataFolder();
  dirent** entries = nullptr;
  const int count = scandir(folder.c_str(), &entries, nullptr, alphasort);
  if (count < 0) return;
  for (int i = 0; i < count; ++i) {
    const std::string name = entries[i]->d_name;
    std::free(entries[i]);
    if (count < 2 || name.find(".qvp") == std::string::npos) continue;
    const std::string path = folder + "/" + name;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    auto record = std::make_unique<PresetRecord>();
    // A file that does not read (bad, foreign, removed meanwhile) is skipped.
    if (MakePresetFromFile(record.get(), path, mPresets.mRestoreNamedOnly)) mPresets.mFolder.push_back(std::move(record));
  }
  std::free(entries);
}

namespace {

// The preset name of a save path: the file name without its last extension; a file name
// without a dot is taken whole. At most 1023 bytes, never splitting a UTF-8 character.
std::string PresetNameFromPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t begin = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  const size_t end = dot != std::string::npos && dot >= begin ? dot : path.size();
  return CutUtf8(path.substr(begin, end - begin), 1023);
}

}  // namespace

void PlendorV4::LoadPresetFromMenu() {
  mMenuPresetLoaded = false;
  const std::string path = PresetMenuPath();
  if (path.empty()) return;
  std::string name;
  mMenuPresetLoaded = LoadPresetFile(*this, path, name, kLoadNormal);
}

void PlendorV4::SavePresetFromMenu() {
  const std::string path = PresetMenuPath();
  if (path.empty()) return;
  SavePresetFile(*this, path, PresetNameFromPath(path));
}

void PlendorV4::SaveDefaultPreset() { IXMLPreset::SaveDefaultPreset(*this, PresetFolder()); }
