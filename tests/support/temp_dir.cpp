/*
 * Creates a uniquely named folder under /tmp with mkdtemp and removes it, with its contents, when
 * the object is destroyed. ScopedUserDataHome points XDG_DATA_HOME at such a folder and afterwards
 * restores the earlier value, or unsets the variable if there was none. The file helpers read and
 * write bytes with no newline translation.
 */
#include "tests/support/temp_dir.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

namespace testsupport {

TempDir::TempDir() {
  char pattern[] = "/tmp/plendor-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
  mPath = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(mPath, ec);
}

ScopedUserDataHome::ScopedUserDataHome() {
  if (const char* p = std::getenv("XDG_DATA_HOME")) {
    mPrevious = p;
    mHadPrevious = true;
  }
  setenv("XDG_DATA_HOME", mDir.Path().c_str(), 1);
}

ScopedUserDataHome::~ScopedUserDataHome() {
  if (mHadPrevious) setenv("XDG_DATA_HOME", mPrevious.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

void ScopedUserDataHome::WritePluginIni(const std::string& text) const {
  // A failed mkdir, for example when the folder already exists, is ignored; WriteFile throws if
  // the file still cannot be written.
  mkdir(ProductFolder().c_str(), 0777);
  WriteFile(ProductFolder() + "/plugin.ini", text);
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened copies nothing, so the result is "".
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> DirectoryEntries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  // readdir returns entries in no set order, so they are sorted to make results comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testsupport
