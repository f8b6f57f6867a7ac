// A file that appears under its name only once it is complete, saved by the rule of
// platform/files/replacing_file.h (a temporary file in the same folder renamed over the
// target, a symbolic link followed, the old file's permissions kept), and removed if the
// object dies uncommitted. The constructor creates the temporary file, so an output that
// cannot be written is found before any work is done. Errors throw std::runtime_error
// naming the file and the reason.
#pragma once

#include <string>

#include "platform/files/replacing_file.h"

class PendingFile {
 public:
  // `what` names the file in messages ("state file"); empty for none.
  explicit PendingFile(const std::string& path, const std::string& what = "");
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& Path() const { return mPath; }
  // The temporary file's descriptor; -1 once ReleaseFd handed it on.
  int Fd() const { return mFile.Fd(); }
  // The caller takes over closing the descriptor (a library that writes through it).
  int ReleaseFd() { return mFile.ReleaseFd(); }
  // Renames the finished temporary file into place.
  void Commit();
  [[noreturn]] void Fail(const std::string& why) const;

 private:
  std::string mPath;
  std::string mWhat;
  ReplacingFile mFile;
};
