// Counts the C heap's allocations (malloc, calloc, realloc and the aligned forms) in every
// thread of the test program while a counter is alive, those of Cairo and pixman included,
// and tells the counting thread's own from the other threads'. Linking it into a test
// program replaces malloc there; under a sanitizer its allocator reports them instead.
// One counter at a time.
#pragma once

#include <cstddef>

namespace testsupport {

class MallocCounter {
 public:
  MallocCounter();
  ~MallocCounter();
  MallocCounter(const MallocCounter&) = delete;
  MallocCounter& operator=(const MallocCounter&) = delete;
  // Allocations since construction on the thread that made the counter, and on any other.
  std::size_t OnThisThread() const;
  std::size_t OnOtherThreads() const;
};

}  // namespace testsupport
