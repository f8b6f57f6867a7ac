// FFTW's planner (plan creation and destruction) is one per process, shared with the host
// and every other plug-in that loads libfftw3; executing a plan is thread-safe, planning
// is not. A lock of this layer's own could not keep the others off it, so FFTW's own
// planner lock is switched on once, when the library loads (and, should a plan come
// first, before it). Every plan of this layer is made and destroyed in set-up code only,
// never on the audio path.
#pragma once

namespace convkit {

// Idempotent and cheap after the first call.
void MakeFftwPlannerThreadSafe();

}  // namespace convkit
