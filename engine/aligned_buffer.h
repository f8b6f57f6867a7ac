// An owned, zero-initialised array of doubles whose start is 64-byte aligned, for buffers
// that vector code walks. Allocates only when made or resized.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

class AlignedBuffer {
 public:
  static constexpr std::size_t kAlignment = 64;

  AlignedBuffer() = default;
  explicit AlignedBuffer(std::size_t count) { Resize(count); }

  void Resize(std::size_t count) {
    mData.reset();
    mSize = 0;
    if (count == 0) return;
    const std::size_t bytes = (count * sizeof(double) + kAlignment - 1) / kAlignment * kAlignment;
    void* p = std::aligned_alloc(kAlignment, bytes);
    if (!p) throw std::bad_alloc();
    std::memset(p, 0, bytes);
    mData.reset(static_cast<double*>(p));
    mSize = count;
  }

  double* data() { return mData.get(); }
  const double* data() const { return mData.get(); }
  std::size_t size() const { return mSize; }

 private:
  struct Release {
    void operator()(double* p) const { std::free(p); }
  };
  std::unique_ptr<double, Release> mData;
  std::size_t mSize = 0;
};
