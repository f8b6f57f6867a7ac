#include "platform/convolution/fftw_planner.h"

#include <fftw3.h>

#include <atomic>

namespace convkit {

namespace {

std::atomic<int> gUses{0};

// Destroyed when the library is unloaded: no call into it is in flight then, so nothing
// plans while the planner is freed.
struct PlannerRelease {
  PlannerRelease() = default;
  PlannerRelease(const PlannerRelease&) = delete;
  PlannerRelease& operator=(const PlannerRelease&) = delete;
  ~PlannerRelease() {
    if (gUses.load() == 0) fftw_cleanup_threads();
  }
};
PlannerRelease gRelease;

}  // namespace

FftwPlannerUse::FftwPlannerUse() {
  gUses.fetch_add(1);
  static const bool made = (fftw_make_planner_thread_safe(), true);
  (void)made;
}

FftwPlannerUse::~FftwPlannerUse() { gUses.fetch_sub(1); }

}  // namespace convkit
