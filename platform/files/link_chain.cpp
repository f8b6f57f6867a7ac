#include "platform/files/link_chain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/path_rule.h"

namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows in one lookup

}  // namespace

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

bool SameFile(const std::string& a, const std::string& b) {
  // stat follows what the chain below cannot: magic links (/dev/stdout, /proc/self/fd/N).
  struct stat sa {}, sb {};
  const bool aThere = stat(a.c_str(), &sa) == 0, bThere = stat(b.c_str(), &sb) == 0;
  if (aThere || bThere) return aThere && bThere && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  std::string why;
  const std::string endA = FollowLinks(a, why), endB = FollowLinks(b, why);
  if (endA.empty() || endB.empty()) return a == b;
  const FolderAndName partsA = SplitFolderAndName(endA), partsB = SplitFolderAndName(endB);
  // Each folder is shorter than its path, and "." and "/" are there: this ends.
  return partsA.name == partsB.name && SameFile(partsA.folder, partsB.folder);
}
