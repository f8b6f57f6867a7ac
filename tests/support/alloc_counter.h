// Counts heap allocations while a guard is alive, to prove that a code path
// (the audio thread above all) never allocates, and makes them fail on demand, to prove
// that running out of memory is survived. The replaced global operator new lives in
// alloc_counter.cpp and is linked into every test executable; a plug-in library loaded
// into it allocates through it too.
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

// While alive, counts operator new in every thread of the process, for code that hands
// work to threads of its own. One at a time.
class ProcessAllocationGuard {
 public:
  ProcessAllocationGuard();
  ~ProcessAllocationGuard();
  ProcessAllocationGuard(const ProcessAllocationGuard&) = delete;
  ProcessAllocationGuard& operator=(const ProcessAllocationGuard&) = delete;
  std::size_t Count() const;  // allocations in any thread since construction
};

// While alive, operator new on this thread succeeds `first` more times and then throws
// std::bad_alloc (the nothrow forms return null).
class AllocationFailure {
 public:
  explicit AllocationFailure(std::size_t first);
  ~AllocationFailure();
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;
  std::size_t Refused() const;  // allocations refused so far
};

}  // namespace testsupport
