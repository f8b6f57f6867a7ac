// FFTW's planner (plan creation and destruction) is not thread-safe; executing a
// plan is. Every plan in this layer is made and destroyed while holding this lock,
// and only in set-up code, never on the audio path.
#pragma once

#include <mutex>

namespace convkit {

std::mutex& FftwPlannerMutex();

}  // namespace convkit
