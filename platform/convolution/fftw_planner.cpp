#include "platform/convolution/fftw_planner.h"

#include <fftw3.h>

namespace convkit {

void MakeFftwPlannerThreadSafe() {
  static const bool made = (fftw_make_planner_thread_safe(), true);
  (void)made;
}

namespace {

// At load time, before any thread of the host can be inside a plan of ours.
__attribute__((constructor)) void MakeThreadSafeAtLoad() { MakeFftwPlannerThreadSafe(); }

}  // namespace

}  // namespace convkit
