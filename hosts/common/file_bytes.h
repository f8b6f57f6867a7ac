// Reading the fields of a file's header and chunks: whole byte ranges at a place, and
// numbers in either byte order.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

// All `size` bytes at `at`, or false (the file ends first, or a read failed).
inline bool ReadAt(int fd, uint64_t at, void* data, size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = pread(fd, bytes, size, off_t(at));
    if (n <= 0) return false;
    bytes += n;
    at += uint64_t(n);
    size -= size_t(n);
  }
  return true;
}

inline uint32_t Number32(const unsigned char* b, bool bigEndian) {
  return bigEndian ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
                   : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
}

inline uint32_t Number16(const unsigned char* b, bool bigEndian) {
  return bigEndian ? uint32_t(b[0]) << 8 | b[1] : uint32_t(b[1]) << 8 | b[0];
}
