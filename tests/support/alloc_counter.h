// Counts heap allocations while a guard is alive, to prove that a code path
// (the audio thread above all) never allocates. The replaced global operator new
// lives in alloc_counter.cpp and is linked into every test executable.
#pragma once

#include <cstddef>

namespace testsupport {

class AllocationGuard {
 public:
  AllocationGuard();
  ~AllocationGuard();
  AllocationGuard(const AllocationGuard&) = delete;
  AllocationGuard& operator=(const AllocationGuard&) = delete;
  std::size_t Count() const;  // allocations on this thread since construction
};

}  // namespace testsupport
