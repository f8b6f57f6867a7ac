// A growable block of bytes: the form in which the framework passes saved states and
// preset data. Reads are bounds-checked and report the new position, or -1 when the
// bytes asked for are not there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class IByteChunk {
 public:
  IByteChunk() = default;
  IByteChunk(const void* data, size_t size) { PutBytes(data, size); }

  // Appends and returns the new size.
  size_t PutBytes(const void* data, size_t size) {
    const size_t old = mBytes.size();
    mBytes.resize(old + size);
    if (size) std::memcpy(mBytes.data() + old, data, size);
    return mBytes.size();
  }
  template <class T>
  size_t Put(const T& value) { return PutBytes(&value, sizeof value); }

  // Copies `size` bytes from `pos`; returns pos + size, or -1 when they are not all there.
  int64_t GetBytes(void* out, size_t size, int64_t pos) const {
    if (pos < 0 || uint64_t(pos) > mBytes.size() || size > mBytes.size() - size_t(pos)) return -1;
    if (size) std::memcpy(out, mBytes.data() + pos, size);
    return pos + int64_t(size);
  }
  template <class T>
  int64_t Get(T* value, int64_t pos) const { return GetBytes(value, sizeof *value, pos); }

  const uint8_t* Data() const { return mBytes.data(); }
  uint8_t* Data() { return mBytes.data(); }
  size_t Size() const { return mBytes.size(); }
  void Resize(size_t size) { mBytes.resize(size); }
  void Clear() { mBytes.clear(); }

 private:
  std::vector<uint8_t> mBytes;
};
