/*
 * Wraps a ReplacingFile with the hosts' replace rule and their error wording, turning every
 * failure into a std::runtime_error.
 */
#include "hosts/common/pending_file.h"

#include <sys/stat.h>

#include <stdexcept>


std::string ReplaceProblem(const std::string& path, const WrittenKind& written) {
  return ReplaceKindProblem(path, written.kind, written.ownState);
}

PendingFile::PendingFile(const std::string& path, const WrittenKind& writes, const std::string& what)
    : mPath(path), mWhat(what), mFile(path) {
  // A failure to create the temporary file is reported before the target is checked.
  if (!mFile.Error().empty()) Fail(mFile.Error());
  if (std::string why = ReplaceProblem(path, writes); !why.empty())
    Fail(why + "; it is left as it is (name another file)");
}

void PendingFile::Commit() {
  const std::string why = mFile.Commit();
  if (!why.empty()) Fail(why);
}

void PendingFile::Fail(const std::string& why) const {
  // With what "state file" and path a.st, the message reads: cannot write state file 'a.st': WHY.
  throw std::runtime_error("cannot write " + (mWhat.empty() ? "" : mWhat + " ") + "'" + mPath + "': " + why);
}
