#include "platform/files/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/files/path_rule.h"

namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows in one lookup

// Why a target that is there but no regular file cannot take a save: a new file is renamed
// over it, which a pipe, a device or a terminal cannot be.
constexpr const char* kNotRegularFile = "it is not a regular file (a save renames a new file over it)";

// The file a chain of symbolic links ends at (the path itself when it is none); "" and
// `why` set when the chain cannot be followed.
std::string FollowLinks(std::string path, std::string& why) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(size_t(kMaxPathBytes) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0) {
      why = PlainReason(errno);
      return {};
    }
    if (size_t(n) >= target.size()) {
      why = "the path is too long";
      return {};
    }
    target.resize(size_t(n));
    const size_t slash = path.rfind('/');
    if (!target.empty() && target[0] != '/' && slash != std::string::npos) target = path.substr(0, slash + 1) + target;
    path = target;
  }
  why = PlainReason(ELOOP);
  return {};
}

// The mode a file created with 0666 gets in this process: 0666 less the umask, read without
// changing it (umask() would change it for every thread a moment).
unsigned NewFileMode() {
  unsigned mask = 022;
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    std::fclose(status);
  }
  return 0666u & ~mask;
}

// The temporary files of the saves under way, for RemoveUnfinishedSaves, which a signal
// handler calls: fixed slots, each claimed before its file is made and published once the
// file has its name. A handler on another thread waits out a claim, which the claiming
// thread holds with its signals blocked for one open; so a file is never made unseen. A save
// that finds no free slot still saves; only its temporary file is not removed by a signal.
enum : int { kSlotFree, kSlotClaimed, kSlotActive };
struct UnfinishedSave {
  std::atomic<int> state{kSlotFree};
  int folderFd = -1;
  char name[24] = {};
};
constexpr int kUnfinishedSlots = 32;
UnfinishedSave gUnfinished[kUnfinishedSlots];

int ClaimSlot() {
  for (int i = 0; i < kUnfinishedSlots; ++i) {
    int expected = kSlotFree;
    if (gUnfinished[i].state.compare_exchange_strong(expected, kSlotClaimed, std::memory_order_acquire)) return i;
  }
  return -1;
}

void PublishSlot(int slot, int folderFd, const std::string& name) {
  gUnfinished[slot].folderFd = folderFd;
  std::snprintf(gUnfinished[slot].name, sizeof gUnfinished[slot].name, "%s", name.c_str());
  gUnfinished[slot].state.store(kSlotActive, std::memory_order_release);
}

void FreeSlot(int slot) {
  if (slot >= 0) gUnfinished[slot].state.store(kSlotFree, std::memory_order_release);
}

}  // namespace

void RemoveUnfinishedSaves() {
  for (UnfinishedSave& save : gUnfinished) {
    int state;
    while ((state = save.state.load(std::memory_order_acquire)) == kSlotClaimed) {
    }
    if (state == kSlotActive) unlinkat(save.folderFd, save.name, 0);
  }
}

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
  // A short name of its own, whatever the target's: it fits beside any valid name, and it
  // carries no extension a folder listing would pick up. It is listed for
  // RemoveUnfinishedSaves as it is made, with no signal handled on this thread in between.
  std::random_device seed;
  std::mt19937 random(seed());
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  mSlot = ClaimSlot();
  for (int attempt = 0; attempt < 64 && mFd < 0; ++attempt) {
    char name[24];
    std::snprintf(name, sizeof name, ".save-%08x", unsigned(random()));
    mFd = openat(mFolderFd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (mFd >= 0) mTempName = name;
    else if (errno != EEXIST) break;
  }
  const int error = errno;
  if (mFd >= 0 && mSlot >= 0) {
    PublishSlot(mSlot, mFolderFd, mTempName);
  } else {
    FreeSlot(mSlot);
    mSlot = -1;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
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
  FreeSlot(mSlot);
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
  if (fchmod(mFd, mExisted ? mMode : NewFileMode()) != 0) return Fail(PlainReason(errno));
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
  FreeSlot(mSlot);
  mSlot = -1;
  fsync(mFolderFd);  // the rename itself reaches the disk; a failure here loses nothing
  return {};
}

std::string SaveByReplacing(const std::string& path, const void* data, size_t size) {
  ReplacingFile file(path);
  if (!file.Write(data, size)) return file.Error();
  return file.Commit();
}
