// A value that one thread writes and another reads without a lock: every store and load
// is whole (never torn) and unordered. A reader may see a value one block old, never a
// mixed one.
#pragma once

#include <atomic>

template <class T>
class RelaxedAtomic {
 public:
  RelaxedAtomic(T value = T()) : mValue(value) {}
  RelaxedAtomic(const RelaxedAtomic&) = delete;
  RelaxedAtomic& operator=(const RelaxedAtomic&) = delete;

  operator T() const { return mValue.load(std::memory_order_relaxed); }
  T Load() const { return mValue.load(std::memory_order_relaxed); }
  RelaxedAtomic& operator=(T value) {
    mValue.store(value, std::memory_order_relaxed);
    return *this;
  }

 private:
  static_assert(std::atomic<T>::is_always_lock_free, "must be lock-free on the audio thread");
  std::atomic<T> mValue;
};
