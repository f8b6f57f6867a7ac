/*
 * Replaces the global operator new and delete for the whole test binary, so every allocation made
 * through them passes through one counter and one failure switch. While an AllocationGuard lives,
 * the calling thread's allocations are counted; guards nest, and only the outermost one resets the
 * count. While a ProcessAllocationGuard lives, allocations on all threads are counted together.
 * While an AllocationFailure lives, the calling thread's allocations after the first `first` throw
 * std::bad_alloc, and the nothrow forms return null instead. Every delete form calls std::free,
 * which matches because both allocators here get their memory from malloc or aligned_alloc.
 */
#include "tests/support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Nesting depth of live AllocationGuards on this thread; counting happens only while it is above
// zero.
thread_local int tCounting = 0;
thread_local std::size_t tCount = 0;
thread_local bool tFailing = false;
thread_local std::size_t tAllowed = 0;
thread_local std::size_t tRefused = 0;
std::atomic<bool> gCountingAll{false};
std::atomic<std::size_t> gCountAll{0};

void Count() {
  if (tCounting > 0) ++tCount;
  if (gCountingAll.load(std::memory_order_relaxed)) gCountAll.fetch_add(1, std::memory_order_relaxed);
}

void RefuseWhenFailing() {
  if (!tFailing) return;
  // The first tAllowed allocations still succeed, so a test can let setup allocate and then fail a
  // chosen later one.
  if (tAllowed > 0) {
    --tAllowed;
    return;
  }
  ++tRefused;
  throw std::bad_alloc();
}

void* CountedAlloc(std::size_t size) {
  Count();
  RefuseWhenFailing();
  // A zero-byte request still gets a distinct non-null pointer, as operator new requires.
  if (size == 0) size = 1;
  // Standard operator new loop: when malloc fails, the installed new handler runs and the
  // allocation is retried; with no handler, bad_alloc is thrown.
  for (;;) {
    if (void* p = std::malloc(size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* CountedAlignedAlloc(std::size_t size, std::size_t align) {
  Count();
  RefuseWhenFailing();
  if (size == 0) size = 1;
  // aligned_alloc needs a size that is a multiple of the alignment; for example, size 10 with
  // alignment 16 becomes 16.
  size = (size + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, size)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace testsupport {

AllocationGuard::AllocationGuard() {
  // Only the outermost guard zeroes the count, so an inner guard reads a running total that
  // includes the outer guard's allocations.
  if (tCounting++ == 0) tCount = 0;
}
AllocationGuard::~AllocationGuard() { --tCounting; }
std::size_t AllocationGuard::Count() const { return tCount; }

ProcessAllocationGuard::ProcessAllocationGuard() {
  // Zeroed before counting is switched on, so no stale total is read once the flag is set.
  gCountAll.store(0);
  gCountingAll.store(true);
}
ProcessAllocationGuard::~ProcessAllocationGuard() { gCountingAll.store(false); }
std::size_t ProcessAllocationGuard::Count() const { return gCountAll.load(); }

AllocationFailure::AllocationFailure(std::size_t first) {
  tFailing = true;
  tAllowed = first;
  tRefused = 0;
}
AllocationFailure::~AllocationFailure() { tFailing = false; }
std::size_t AllocationFailure::Refused() const { return tRefused; }

}  // namespace testsupport

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try { return CountedAlloc(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try { return CountedAlloc(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t a) {
  return CountedAlignedAlloc(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return CountedAlignedAlloc(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
