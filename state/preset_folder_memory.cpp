/*
 * Builds the stamp a rescan compares to decide whether a preset file changed since it was last
 * read, and matches preset file names by extension.
 */
#include "state/preset_folder_memory.h"

#include "platform/files/extension_match.h"

// The nanosecond parts of st_mtim and st_ctim are kept so that two writes within one second still
// differ.
PresetFileStamp PresetFileStamp::Of(const struct stat& info, bool namedOnly) {
  PresetFileStamp s;
  s.device = uint64_t(info.st_dev);
  s.inode = uint64_t(info.st_ino);
  s.size = int64_t(info.st_size);
  s.modifiedSec = int64_t(info.st_mtim.tv_sec);
  s.modifiedNsec = int64_t(info.st_mtim.tv_nsec);
  s.changedSec = int64_t(info.st_ctim.tv_sec);
  s.changedNsec = int64_t(info.st_ctim.tv_nsec);
  s.namedOnly = namedOnly;
  return s;
}

// Every field must match, namedOnly included, so changing the library's named-only flag makes
// every file be read again.
bool PresetFileStamp::operator==(const PresetFileStamp& o) const {
  return device == o.device && inode == o.inode && size == o.size && modifiedSec == o.modifiedSec &&
         modifiedNsec == o.modifiedNsec && changedSec == o.changedSec && changedNsec == o.changedNsec &&
         namedOnly == o.namedOnly;
}

bool HasPresetExtension(const std::string& name, const std::string& extension) {
  return EndsWithExtension(name, extension);
}
