// This layer's FFTW is a copy of its own, linked from the static archives with its symbols
// kept inside the plug-in: a host that plans with a libfftw3 of its own shares no planner,
// wisdom or symbol with it. Within the copy, executing a plan is thread-safe and planning
// (creating and destroying plans) is not, while instances of the plug-in may plan on
// several host threads at once: FFTW's planner lock is switched on before the first plan.
// Every plan is made and destroyed in set-up code only, never on the audio path.
//
// The planner keeps tables (its solvers, the wisdom of every size planned) that destroying
// plans never frees. Whatever makes plans holds an FftwPlannerUse from before its first
// plan until after its last is destroyed. When the library is unloaded (or a program that
// links this layer ends) with no use held, the copy's planner is freed, so that a host
// that loads and unloads the plug-in again and again does not grow; with a use still held
// (an instance the host never closed) it is kept, as that instance's plans need it. The
// host's own FFTW, if any, is never touched.
#pragma once

namespace convkit {

class FftwPlannerUse {
 public:
  FftwPlannerUse();  // also switches the planner lock on, the first time
  ~FftwPlannerUse();
  FftwPlannerUse(const FftwPlannerUse&) = delete;
  FftwPlannerUse& operator=(const FftwPlannerUse&) = delete;
};

}  // namespace convkit
