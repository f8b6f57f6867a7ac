#include "platform/convolution/fftw_planner.h"

#include <fftw3.h>

namespace convkit {

void MakeFftwPlannerThreadSafe() {
  static const bool made = (fftw_make_planner_thread_safe(), true);
  (void)made;
}

}  // namespace convkit
