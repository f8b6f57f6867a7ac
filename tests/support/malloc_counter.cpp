/*
 * Every allocation path goes through CountOne, which adds to gOwn on the thread flagged by tOwner
 * and to gOther on any other, while gCounting is on. Without a sanitizer, the C allocation
 * functions are replaced and forward to glibc's own; under one, a malloc hook counts instead. The
 * constructor zeroes the counts before turning counting on, and the destructor turns it off before
 * clearing the flag.
 */
#include "tests/support/malloc_counter.h"

#include <errno.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<bool> gCounting{false};
std::atomic<std::size_t> gOwn{0}, gOther{0};
// The flag is per thread, so only the thread that made the counter is its owner.
thread_local bool tOwner = false;

void CountOne() {
  if (gCounting.load(std::memory_order_relaxed)) (tOwner ? gOwn : gOther).fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer's allocator owns malloc: it calls hooks for every allocation instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, std::size_t) { CountOne(); }
void OnFree(const volatile void*) {}
// The sanitizer keeps a few hooks for the process's life: install ours once.
void Install() { [[maybe_unused]] static const int installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree); }
}  // namespace
#else
// glibc's own entry points, which its malloc exports for replacements to call.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size) {
  CountOne();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  CountOne();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  // Each call counts once, whatever its size or pointer, including one that only shrinks a block.
  CountOne();
  return __libc_realloc(p, size);
}
void* memalign(std::size_t align, std::size_t size) {
  CountOne();
  return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
  CountOne();
  return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
  CountOne();
  // The alignment must be a power of two no smaller than a pointer: 24, or 4 on a 64-bit system,
  // gives EINVAL, though the call is already counted.
  if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
  void* p = __libc_memalign(align, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}
namespace {
void Install() {}
}  // namespace
#endif

namespace testsupport {

MallocCounter::MallocCounter() {
  Install();
  gOwn.store(0);
  gOther.store(0);
  tOwner = true;
  gCounting.store(true);
}

MallocCounter::~MallocCounter() {
  gCounting.store(false);
  tOwner = false;
}

std::size_t MallocCounter::OnThisThread() const { return gOwn.load(); }
std::size_t MallocCounter::OnOtherThreads() const { return gOther.load(); }

}  // namespace testsupport
