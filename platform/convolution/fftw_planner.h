// This layer's FFTW is a copy of its own, linked from the static archives with its symbols
// kept inside the plug-in: a host that plans with a libfftw3 of its own shares no planner,
// wisdom or symbol with it. Within the copy, executing a plan is thread-safe and planning
// (creating and destroying plans) is not, while instances of the plug-in may plan on
// several host threads at once: FFTW's planner lock is switched on before the first plan.
// Every plan is made and destroyed in set-up code only, never on the audio path.
#pragma once

namespace convkit {

// Call before making a plan. Idempotent and cheap after the first call.
void MakeFftwPlannerThreadSafe();

}  // namespace convkit
