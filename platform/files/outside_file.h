// Opening a file a user named (a prompt's answer, a drop, a state, preset, curve or
// recording file): one rule for every reader. The file is opened without blocking, so that
// a named pipe is refused instead of waited on; only a regular file is accepted, and only
// up to the reader's size limit. Every refusal comes with a reason a person can read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An open descriptor, closed with the object.
class OutsideFile {
 public:
  OutsideFile() = default;
  ~OutsideFile();
  OutsideFile(const OutsideFile&) = delete;
  OutsideFile& operator=(const OutsideFile&) = delete;

  // Opens `path` for reading. Empty on success; otherwise the reason ("no such file or
  // folder", "permission denied", "it is a folder", "it is not a regular file", "the file
  // is larger than 1048576 bytes", or a path-rule problem).
  std::string Open(const std::string& path, uint64_t maxBytes);
  int Fd() const { return mFd; }
  uint64_t Size() const { return mSize; }
  // Up to `most` bytes from the current offset into `bytes` (fewer at the end of the file);
  // empty on success, else "the file could not be read (...)".
  std::string Read(size_t most, std::string& bytes) const;

 private:
  int mFd = -1;
  uint64_t mSize = 0;
};

// The whole file into `bytes` (at most `maxBytes`); empty on success, else the reason as
// above, or "the file could not be read" / "the file changed while it was read".
std::string ReadOutsideFile(const std::string& path, size_t maxBytes, std::string& bytes);
