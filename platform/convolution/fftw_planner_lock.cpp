/*
 * Supplies one process-wide mutex, built on first use, for FFTW planning.
 */
#include "platform/convolution/fftw_planner_lock.h"

namespace convkit {

std::mutex& FftwPlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace convkit
