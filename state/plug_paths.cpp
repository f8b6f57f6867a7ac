/*
 * Finds the user's data folder from the environment, creates the product folder and the preset
 * folder beneath it, and reads integer settings from plugin.ini in the product folder.
 * CreateFolders must run before ReadIniInt, because it fills mDataFolder. The reader builds the
 * settings path on that folder and returns defaults while it is empty, which is the case when no
 * data folder can be found.
 */
#include "state/plug_paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/outside_file.h"

namespace {

constexpr const char* kProductFolderName = "PlendorV4";
constexpr const char* kPresetFolderName = "AU";
constexpr int kIniLineLimit = 2048;
// The size limit handed to OutsideFile::Open for the settings file: 1 << 20 = 1048576 bytes.
constexpr uint64_t kMaxIniBytes = 1u << 20;

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// mkdir -p: each missing component gets 0777 & ~umask.
void MakeFolderWithParents(const std::string& path) {
  if (path.empty() || Exists(path)) return;
  // The search starts at index 1 so the leading '/' of an absolute path gives no empty parent. For
  // "/a/b/c" the parents "/a" and "/a/b" are made here, then the full path below.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    // A failed mkdir is ignored. The folder then stays missing and later opens in it fail.
    if (!Exists(parent)) mkdir(parent.c_str(), 0777);
  }
  mkdir(path.c_str(), 0777);
}

}  // namespace

std::string UserDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute value is taken; a relative or empty XDG_DATA_HOME falls through to HOME.
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    // This is reached when HOME is unset or empty; the password database entry of the real user id
    // supplies the home folder.
    const passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!home || !home[0]) return {};
  return std::string(home) + "/.local/share";
}

void IMPlugPaths::CreateFolders() {
  mDataFolder.clear();
  mPresetFolder.clear();
  const std::string base = UserDataFolder();
  if (base.empty()) return;
  mDataFolder = base + "/" + kProductFolderName;
  MakeFolderWithParents(mDataFolder);
  mPresetFolder = mDataFolder + "/" + kPresetFolderName;
  MakeFolderWithParents(mPresetFolder);
}

int IMPlugPaths::ReadIniInt(const char* section, const char* key, int defaultValue) const {
  (void)section;
  int result = defaultValue;
  if (mDataFolder.empty()) return result;  // no user folder: never the file system's root
  // Opened as every outside file is: a named pipe under that name must not hang the start.
  OutsideFile ini;
  // Open returns an empty string on success. Any message means the file is missing, unreadable or
  // too large, and the default is returned.
  if (!ini.Open(mDataFolder + "/plugin.ini", kMaxIniBytes).empty()) return result;
  // The descriptor is duplicated so that fclose below closes only the copy and leaves the original
  // descriptor with ini.
  FILE* file = fdopen(dup(ini.Fd()), "rb");
  if (!file) return result;
  const size_t keyLen = std::strlen(key);
  char line[kIniLineLimit];
  while (std::fgets(line, sizeof line, file)) {
    // Checking line[keyLen] rules out keys that only share a prefix: for key "Scale", "Scale=2"
    // counts but "Scaled=2" does not. Every accepted line overwrites result, so the last one wins.
    if (std::strncmp(line, key, keyLen) != 0 || line[keyLen] != '=') continue;
    // The integer as the C library's "%d" reads it: optional blanks and sign, digits.
    const char* digits = line + keyLen + 1;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits, &end, 10);
    // Text with no digits leaves end at digits, and an out-of-range number sets errno; either case
    // keeps the earlier result. Trailing characters are not checked, so "key=12abc" yields 12.
    if (end != digits && errno == 0 && value >= INT32_MIN && value <= INT32_MAX) result = int(value);
  }
  std::fclose(file);
  return result;
}
