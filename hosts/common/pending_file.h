// A file that appears under its name only once it is complete, saved by the rule of
// platform/files/replacing_file.h (a temporary file in the same folder, flushed to the disk
// and renamed over the target, a symbolic link followed, the old file's permissions kept),
// and removed if the object dies uncommitted. Every host writer puts its bytes through
// Write, so that each failure says why and Commit flushes all of them. The constructor
// creates the temporary file, so an output that cannot be written is found before any work
// is done. Errors throw std::runtime_error naming the file and the reason.
#pragma once

#include <cstddef>
#include <string>

#include "platform/files/replacing_file.h"

class PendingFile {
 public:
  // `what` names the file in messages ("state file"); empty for none.
  explicit PendingFile(const std::string& path, const std::string& what = "");
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& Path() const { return mPath; }
  // The temporary file's descriptor, for a writer that seeks or reads back; it stays this
  // object's.
  int Fd() const { return mFile.Fd(); }
  // All of `size` bytes at the descriptor's offset; false and Error() set on failure (it
  // throws nothing, so that a C library's callback may call it).
  bool Write(const void* data, size_t size) { return mFile.Write(data, size); }
  // Flushes the file and renames it into place.
  void Commit();
  [[noreturn]] void Fail(const std::string& why) const;
  // Why a Write failed; empty while none did.
  const std::string& Error() const { return mFile.Error(); }

 private:
  std::string mPath;
  std::string mWhat;
  ReplacingFile mFile;
};
