// A file held in memory (memfd) under a path that stdio can open, for fuzz targets whose
// code under test reads or writes files by name. Nothing touches the disk; reopening the
// path with "wb" truncates the same memory file.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

class MemoryFile {
 public:
  explicit MemoryFile(const char* name) : mFd(memfd_create(name, 0)) {
    if (mFd < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    mPath = "/proc/self/fd/" + std::to_string(mFd);
  }
  ~MemoryFile() { close(mFd); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Replaces the contents; false when the memory file cannot take them.
  bool Assign(const uint8_t* data, size_t size) {
    if (ftruncate(mFd, 0) != 0) return false;
    size_t done = 0;
    while (done < size) {
      const ssize_t n = pwrite(mFd, data + done, size - done, off_t(done));
      if (n <= 0) return false;
      done += size_t(n);
    }
    return true;
  }

  const char* Path() const { return mPath.c_str(); }

 private:
  int mFd;
  std::string mPath;
};

// Stops the run as a crash, so that libFuzzer keeps the input that broke a property.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz property failed: %s\n", what);
  std::abort();
}

}  // namespace fuzzsupport
