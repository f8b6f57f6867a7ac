#include "platform/files/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/files/link_chain.h"
#include "platform/files/path_rule.h"
#include "platform/files/unfinished_saves.h"

namespace {

// Why a target that is there but no regular file cannot take a save: a new file is renamed
// over it, which a pipe, a device or a terminal cannot be.
constexpr const char* kNotRegularFile = "it is not a regular file (a save renames a new file over it)";

// The mode a plain create gives a new file in the folder: the kernel applies the umask (or
// the folder's default ACL) to 0666, here on a file with no name, which no one else can
// open. The umask itself is never changed (that would change it for every thread a moment)
// nor read from /proc, which a sandbox may lack. False where the file system makes no
// nameless files.
bool NewFileMode(int folderFd, unsigned& mode) {
  const int probe = openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (probe < 0) return false;
  struct stat info {};
  const bool known = fstat(probe, &info) == 0;
  close(probe);
  mode = unsigned(info.st_mode & 07777);
  return known;
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path) {
  if (std::string problem = PathProblem(path); !problem.empty()) {
    Fail(problem);
    return;
  }
  // What the path finally names, magic links (/dev/stdout, /proc/self/fd/N) included,
  // which the link chain below cannot follow to a file name.
  struct stat named {};
  if (stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    Fail(S_ISDIR(named.st_mode) ? "it is a folder" : kNotRegularFile);
    return;
  }
  std::string why;
  const std::string target = FollowLinks(path, why);
  if (target.empty()) {
    Fail(why);
    return;
  }
  const FolderAndName parts = SplitFolderAndName(target);
  mName = parts.name;
  if (mName.empty() || mName == "." || mName == "..") {
    Fail("it is a folder");
    return;
  }
  mFolderFd = open(parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (mFolderFd < 0) {
    Fail(errno == ENOENT ? "the folder does not exist" : PlainReason(errno));
    return;
  }
  struct stat old {};
  if (fstatat(mFolderFd, mName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(old.st_mode)) {
      Fail("it is a folder");
      return;
    }
    if (!S_ISREG(old.st_mode)) {
      Fail(kNotRegularFile);
      return;
    }
    // A file the user may not write is not replaced behind their back.
    if (faccessat(mFolderFd, mName.c_str(), W_OK, AT_EACCESS) != 0) {
      const int error = errno;
      Fail(error == EACCES ? "permission denied: the file is write-protected" : PlainReason(error));
      return;
    }
    mExisted = true;
    mMode = unsigned(old.st_mode & 07777);
    mUid = unsigned(old.st_uid);
    mGid = unsigned(old.st_gid);
  }
  const bool modeKnown = mExisted || NewFileMode(mFolderFd, mMode);
  // A short name of its own, whatever the target's: it fits beside any valid name, and it
  // carries no extension a folder listing would pick up. It is listed for
  // RemoveUnfinishedSaves as it is made, with no signal handled on this thread in between.
  std::random_device seed;
  std::mt19937 random(seed());
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  const int claimed = ClaimUnfinishedSave();
  int error = 0;
  for (int attempt = 0; attempt < 64 && claimed >= 0 && mFd < 0; ++attempt) {
    char name[24];
    std::snprintf(name, sizeof name, ".save-%08x", unsigned(random()));
    mFd = openat(mFolderFd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modeKnown ? 0600 : 0666);
    error = errno;
    if (mFd >= 0) mTempName = name;
    else if (error != EEXIST) break;
  }
  if (mFd >= 0) {
    ListUnfinishedSave(claimed, mFolderFd, mTempName.c_str());
    mSlot = claimed;
  } else {
    DropUnfinishedSave(claimed);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  // No file is made that a signal could leave behind.
  if (claimed == kUnfinishedSavesEnding) {
    Fail("the program is ending");
    return;
  }
  if (claimed == kUnfinishedSavesFull) {
    Fail("too many files are being saved at once");
    return;
  }
  // Where only a named file tells the mode a create gives, it is read off the temporary
  // file, which is made private at once, before it holds anything.
  if (mFd >= 0 && !modeKnown) {
    struct stat made {};
    if (fstat(mFd, &made) != 0 || fchmod(mFd, 0600) != 0) {
      Fail(PlainReason(errno));
      return;
    }
    mMode = unsigned(made.st_mode & 07777);
  }
  if (mFd < 0) {
    // The file itself may be writable: say that the folder is what refuses.
    Fail(error == EACCES || error == EPERM
             ? std::string("permission denied in its folder") +
                   (mExisted ? " (a save writes a new file beside the old one and renames it over it)" : "")
             : PlainReason(error));
  }
}

ReplacingFile::~ReplacingFile() {
  if (mFd >= 0) close(mFd);
  RemoveTemporary();
  if (mFolderFd >= 0) close(mFolderFd);
}

// Unlisted only once the name is gone: a signal in between finds nothing to remove.
void ReplacingFile::RemoveTemporary() {
  if (!mTempName.empty()) unlinkat(mFolderFd, mTempName.c_str(), 0);
  mTempName.clear();
  DropUnfinishedSave(mSlot);
  mSlot = -1;
}

std::string ReplacingFile::Fail(const std::string& why) {
  if (mError.empty()) mError = why;
  return mError;
}

bool ReplacingFile::Write(const void* data, size_t size) {
  if (!mError.empty() || mFd < 0) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(mFd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(PlainReason(n < 0 ? errno : EIO));
      return false;
    }
    p += n;
    size -= size_t(n);
  }
  return true;
}

std::string ReplacingFile::Commit() {
  if (!mError.empty()) return mError;
  if (mTempName.empty() || mFd < 0) return Fail("nothing to save");
  if (mExisted) {
    // The owner first: changing it may clear set-id bits that the mode then restores. An
    // ordinary user may only set the group back; the mode is restored either way.
    struct stat now {};
    if (fstat(mFd, &now) == 0 && (unsigned(now.st_uid) != mUid || unsigned(now.st_gid) != mGid)) {
      const int ignored = fchown(mFd, mUid, mGid);
      (void)ignored;
    }
  }
  // The private file takes its lasting permissions only now that it is complete.
  if (fchmod(mFd, mMode) != 0) return Fail(PlainReason(errno));
  // Everything reaches the disk before the name does, whoever wrote the bytes.
  if (fsync(mFd) != 0) return Fail(PlainReason(errno));
  const int closed = close(mFd);
  mFd = -1;
  if (closed != 0) return Fail(PlainReason(errno));
  // Something else may have appeared under the name meanwhile.
  struct stat now {};
  if (fstatat(mFolderFd, mName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(now.st_mode))
    return Fail(S_ISDIR(now.st_mode) ? "it is a folder" : kNotRegularFile);
  if (renameat(mFolderFd, mTempName.c_str(), mFolderFd, mName.c_str()) != 0) return Fail(PlainReason(errno));
  mTempName.clear();
  DropUnfinishedSave(mSlot);
  mSlot = -1;
  fsync(mFolderFd);  // the rename itself reaches the disk; a failure here loses nothing
  return {};
}

std::string SaveByReplacing(const std::string& path, const void* data, size_t size) {
  ReplacingFile file(path);
  if (!file.Write(data, size)) return file.Error();
  return file.Commit();
}
