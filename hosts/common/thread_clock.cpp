/*
 * Reads per-thread CPU time and estimates how much one clock read itself costs.
 */
#include "hosts/common/thread_clock.h"

#include <time.h>

#include <algorithm>

int64_t ThreadCpuNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t ThreadClockReadingCost() {
  int64_t least = INT64_MAX;
  // Keeping the minimum over 200 back-to-back pairs discards the pairs that a preemption or
  // interrupt inflated.
  for (int i = 0; i < 200; ++i) {
    const int64_t a = ThreadCpuNanoseconds();
    least = std::min(least, ThreadCpuNanoseconds() - a);
  }
  return least;
}
