// What the rescan of the user's preset folder remembers between two rescans: for each file
// it read, the stamp the file had then (its identity, size and times). A file whose stamp
// is unchanged is not read again: its record is taken over, or it stays refused.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct PresetFileStamp {
  uint64_t device = 0, inode = 0;
  int64_t size = 0;
  int64_t modifiedSec = 0, modifiedNsec = 0;
  int64_t changedSec = 0, changedNsec = 0;
  bool namedOnly = false;  // the records differ with the library's named-only flag

  static PresetFileStamp Of(const struct stat& info, bool namedOnly);
  bool operator==(const PresetFileStamp& o) const;
};

struct PresetFolderMemory {
  // One entry per record of the library's folder list, in the same order: file name and stamp.
  std::vector<std::pair<std::string, PresetFileStamp>> listed;
  // Files read and refused (not a preset of ours), by file name.
  std::unordered_map<std::string, PresetFileStamp> refused;
};

// True when a folder entry's name is a preset file name: it ends in `extension` (".qvp") in
// any letter case, as the save prompt keeps a typed "Caps.QVP".
bool HasPresetExtension(const std::string& name, const std::string& extension);
