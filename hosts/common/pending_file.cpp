#include "hosts/common/pending_file.h"

#include <stdexcept>

PendingFile::PendingFile(const std::string& path, const std::string& what)
    : mPath(path), mWhat(what), mFile(path) {
  if (!mFile.Error().empty()) Fail(mFile.Error());
}

void PendingFile::Commit() {
  const std::string why = mFile.Commit();
  if (!why.empty()) Fail(why);
}

void PendingFile::Fail(const std::string& why) const {
  throw std::runtime_error("cannot write " + (mWhat.empty() ? "" : mWhat + " ") + "'" + mPath + "': " + why);
}
