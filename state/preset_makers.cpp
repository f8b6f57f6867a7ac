// The plug-in's preset operations: records from files and from (index, value) lists, the
// slot copy, the rescan of the user's folder and the preset commands of the editor's menu.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <set>
#include <unordered_map>
#include <utility>

#include "core/plendor_v4.h"
#include "state/state_container.h"

void PlendorV4::SetupPresetTables() {
  mPresets.mNamedParams = kNamedPresetParams;
  mNamedParams = kNamedPresetParams;
  mCompatibleNames = kCompatiblePluginNames;
}

// A short list is padded with kUnsetParamValue, and every entry equal to kUnsetParamValue then
// takes the parameter's default; with 40 parameters and 3 values given, the other 37 get defaults.
void PlendorV4::FillPresetRecord(PresetRecord& record, const char* name, std::vector<double> values) {
  values.resize(size_t(NParams()), kUnsetParamValue);
  for (int i = 0; i < NParams(); ++i)
    if (values[size_t(i)] == kUnsetParamValue) values[size_t(i)] = GetParam(i)->GetDefault();
  record.initialized = true;
  // The cut name in record.name, not `name`, goes into the document, so the document's name and
  // the browser's name match.
  CopyPresetName(record.name, name);
  // AppendStateContainer appends at the chunk's end, so refilling a record without clearing would
  // leave the old container in front of the new one.
  record.chunk.Clear();
  // No curve is passed, so the container ends after its settings and recalling the record leaves
  // the reference curve as it is.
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
  // A null `pairs` sets nothing, pairs with an index outside 0..NParams()-1 are dropped, and for a
  // repeated index the last pair wins.
  for (int i = 0; i < count && pairs; ++i)
    if (pairs[i].index >= 0 && pairs[i].index < NParams()) values[size_t(pairs[i].index)] = pairs[i].value;
  FillPresetRecord(*record, name, std::move(values));
}

PresetRecord* PlendorV4::MakePresetFromNamedParams(const char* name, int count, const PresetParamValue* pairs) {
  return MakeTaggedPresetFromNamedParams(name, -1, count, pairs);
}

PresetRecord* PlendorV4::MakeTaggedPresetFromNamedParams(const char* name, int tag, int count,
                                                         const PresetParamValue* pairs) {
  // The library owns the record; the returned pointer stays valid as mFactory grows, because each
  // record lives in its own allocation.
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
  // The old records are taken over for files that did not change since they were read.
  std::vector<std::unique_ptr<PresetRecord>> old = std::move(mPresets.mFolder);
  PresetFolderMemory memory = std::move(mPresets.mFolderMemory);
  mPresets.mFolder.clear();
  mPresets.mFolderMemory = PresetFolderMemory();
  std::unordered_map<std::string, size_t> oldIndex;
  // The i-th listed name pairs with the i-th old record only while both lists have equal length;
  // otherwise the map stays empty and every file is read again.
  if (memory.listed.size() == old.size())
    for (size_t i = 0; i < old.size(); ++i) oldIndex.emplace(memory.listed[i].first, i);

  const std::string& folder = DataFolder();
  dirent** entries = nullptr;
  const int count = scandir(folder.c_str(), &entries, nullptr, alphasort);
  // When the folder cannot be listed, the library ends with no folder records and an empty memory.
  if (count < 0) return;
  std::set<std::pair<uint64_t, uint64_t>> seen;  // (device, inode): a file reached twice is listed once
  const bool namedOnly = mPresets.mRestoreNamedOnly;
  for (int i = 0; i < count; ++i) {
    const std::string name = entries[i]->d_name;
    std::free(entries[i]);
    if (count < 2 || !HasPresetExtension(name, ".qvp")) continue;
    const std::string path = folder + "/" + name;
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts; directories and other kinds
    // are skipped.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // Because the listing is in alphasort order, the alphabetically first name of a file reached
    // twice is the one kept.
    if (!seen.emplace(uint64_t(info.st_dev), uint64_t(info.st_ino)).second) continue;
    const PresetFileStamp stamp = PresetFileStamp::Of(info, namedOnly);
    // Reuse needs the same name and an equal stamp; the null check covers a record already moved
    // out.
    if (auto it = oldIndex.find(name); it != oldIndex.end() && old[it->second] &&
                                       memory.listed[it->second].second == stamp) {
      mPresets.mFolder.push_back(std::move(old[it->second]));
      mPresets.mFolderMemory.listed.emplace_back(name, stamp);
      continue;
    }
    // A file refused earlier with an equal stamp stays refused without being read again.
    if (auto it = memory.refused.find(name); it != memory.refused.end() && it->second == stamp) {
      mPresets.mFolderMemory.refused.emplace(name, stamp);
      continue;
    }
    auto record = std::make_unique<PresetRecord>();
    // A file that does not read (bad, foreign, removed meanwhile) is skipped.
    if (MakePresetFromFile(record.get(), path, namedOnly)) {
      mPresets.mFolder.push_back(std::move(record));
      mPresets.mFolderMemory.listed.emplace_back(name, stamp);
    } else {
      mPresets.mFolderMemory.refused.emplace(name, stamp);
    }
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
  // A dot ends the name only when it lies after the last slash: "/a.b/c" gives "c", "/x/Lead.qvp"
  // gives "Lead", and ".qvp" alone gives an empty name.
  const size_t end = dot != std::string::npos && dot >= begin ? dot : path.size();
  return CutUtf8(path.substr(begin, end - begin), 1023);
}

}  // namespace

void PlendorV4::LoadPresetFromMenu() {
  // Both results are reset first, so an empty path ends with nothing loaded and no error.
  mMenuPresetLoaded = false;
  mMenuPresetError.clear();
  const std::string path = PresetMenuPath();
  if (path.empty()) return;
  std::string name;
  mMenuPresetLoaded = LoadPresetFile(*this, path, name, kLoadNormal, &mMenuPresetError);
}

void PlendorV4::SavePresetFromMenu() {
  mMenuPresetSaved = false;
  mMenuPresetError.clear();
  const std::string path = PresetMenuPath();
  if (path.empty()) return;
  mMenuPresetSaved = SavePresetFile(*this, path, PresetNameFromPath(path), &mMenuPresetError);
}

void PlendorV4::SaveDefaultPreset() {
  mMenuPresetError.clear();
  mMenuPresetSaved = IXMLPreset::SaveDefaultPreset(*this, PresetFolder(), &mMenuPresetError);
}
