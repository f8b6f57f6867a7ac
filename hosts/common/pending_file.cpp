#include "hosts/common/pending_file.h"

#include <sys/stat.h>

#include <stdexcept>


std::string ReplaceProblem(const std::string& path, const WrittenKind& written) {
  // Nothing there (or nothing reachable) holds anything to lose; the writer says why it
  // cannot write where that is so.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  std::string head;
  if (std::string why = ReadFileStart(path, head); !why.empty())
    return S_ISREG(info.st_mode) ? "it cannot be read to tell what it is (" + why + ")" : why;
  const FileKind found = KindOfBytes(head.data(), head.size(), written.ownState);
  if (found == FileKind::Empty || found == written.kind) return {};
  return "it " + IsNotText(found, KindText(written.kind));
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
