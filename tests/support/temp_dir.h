// A temporary folder for one test, removed with everything in it when the object dies.
// ScopedUserDataHome also points XDG_DATA_HOME at it, so that the plug-in's folders and
// settings never touch the real user's.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return mPath; }
  std::string operator/(const std::string& name) const { return mPath + "/" + name; }

 private:
  std::string mPath;
};

class ScopedUserDataHome {
 public:
  ScopedUserDataHome();
  ~ScopedUserDataHome();
  const std::string& Path() const { return mDir.Path(); }
  std::string ProductFolder() const { return mDir.Path() + "/PlendorV4"; }
  // Writes PlendorV4/plugin.ini (making the folder) with the given text.
  void WritePluginIni(const std::string& text) const;

 private:
  TempDir mDir;
  std::string mPrevious;
  bool mHadPrevious = false;
};

void WriteFile(const std::string& path, const std::string& text);
// The file's bytes; "" for a file that cannot be read.
std::string ReadFile(const std::string& path);

// The names in a folder (without "." and ".."), sorted.
std::vector<std::string> DirectoryEntries(const std::string& dir);

}  // namespace testsupport
