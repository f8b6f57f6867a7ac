/*
 * Writes an output through a sibling temporary file made by mkstemp, so the real name appears only
 * when Commit closes the descriptor (unless ReleaseFd handed it on) and renames the file over the
 * path. The destructor closes and unlinks anything left uncommitted.
 */
#include "hosts/plendor_host/pending_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

PendingFile::PendingFile(const std::string& path) : mPath(path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) Fail("it is a folder");
  std::string pattern = path + ".partial-XXXXXX";
  mFd = mkstemp(pattern.data());
  if (mFd < 0) Fail(std::strerror(errno));
  mTempPath = pattern;
  // mkstemp makes the file private; give it the permissions a newly created file gets.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(mFd, 0666 & ~mask);
}

PendingFile::~PendingFile() {
  if (mFd >= 0) close(mFd);
  if (!mTempPath.empty()) unlink(mTempPath.c_str());
}

int PendingFile::ReleaseFd() {
  const int fd = mFd;
  mFd = -1;
  return fd;
}

void PendingFile::Commit() {
  if (mFd >= 0) {
    if (close(mFd) != 0) {
      // mFd is cleared before Fail throws, so the destructor does not close it a second time.
      mFd = -1;
      Fail(std::strerror(errno));
    }
    mFd = -1;
  }
  if (rename(mTempPath.c_str(), mPath.c_str()) != 0) Fail(std::strerror(errno));
  mTempPath.clear();
}

void PendingFile::Fail(const std::string& why) const {
  throw std::runtime_error("cannot write '" + mPath + "': " + why);
}
