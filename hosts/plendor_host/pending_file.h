// A file that appears under its name only once it is complete: it is written to a temporary
// file in the same folder, renamed into place by Commit, and removed if the object dies
// uncommitted. The constructor creates the temporary file, so an output that cannot be
// written is found before any work is done. Errors throw std::runtime_error naming the file.
#pragma once

#include <string>

class PendingFile {
 public:
  explicit PendingFile(const std::string& path);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& Path() const { return mPath; }
  // The temporary file's descriptor; -1 once ReleaseFd handed it on.
  int Fd() const { return mFd; }
  // The caller takes over closing the descriptor (a library that writes through it).
  int ReleaseFd();
  // Renames the finished temporary file into place.
  void Commit();
  [[noreturn]] void Fail(const std::string& why) const;

 private:
  std::string mPath;
  std::string mTempPath;
  int mFd = -1;
};
