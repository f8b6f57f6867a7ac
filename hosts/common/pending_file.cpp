#include "hosts/common/pending_file.h"

#include <sys/stat.h>

#include <stdexcept>

#include "platform/files/path_rule.h"

std::string ReplaceProblem(const std::string& path, const WrittenKind& written) {
  return ReplaceKindProblem(path, written.kind, written.ownState);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  const bool aThere = stat(a.c_str(), &sa) == 0, bThere = stat(b.c_str(), &sb) == 0;
  if (aThere || bThere) return aThere && bThere && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  const FolderAndName partsA = SplitFolderAndName(a), partsB = SplitFolderAndName(b);
  return partsA.name == partsB.name && SameFile(partsA.folder, partsB.folder);
}

PendingFile::PendingFile(const std::string& path, const WrittenKind& writes, const std::string& what)
    : mPath(path), mWhat(what), mFile(path) {
  if (!mFile.Error().empty()) Fail(mFile.Error());
  if (std::string why = ReplaceProblem(path, writes); !why.empty())
    Fail(why + "; it is left as it is (name another file)");
}

void PendingFile::Commit() {
  const std::string why = mFile.Commit();
  if (!why.empty()) Fail(why);
}

void PendingFile::Fail(const std::string& why) const {
  throw std::runtime_error("cannot write " + (mWhat.empty() ? "" : mWhat + " ") + "'" + mPath + "': " + why);
}
