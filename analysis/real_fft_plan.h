// A forward real FFT of one power-of-two length n on FFTW, planned once for one array of
// n + 2 doubles and run in place on it: the n real samples in [0 .. n-1] become n/2 + 1
// bins, bin k at [2k] (real) and [2k + 1] (imaginary), DC at [0] and Nyquist at [n].
// The kernel is e^(-2 pi i k t / n), the conjugate of RealFft's, so the magnitudes equal
// RealFft's (to rounding) at a fraction of its time.
//
// Prepare and the destructor plan and free under the FFTW planner lock (set-up code);
// Execute allocates nothing. Not copyable.
#pragma once

#include "platform/convolution/fftw_planner.h"

class RealFftPlan {
 public:
  RealFftPlan() = default;
  ~RealFftPlan();
  RealFftPlan(const RealFftPlan&) = delete;
  RealFftPlan& operator=(const RealFftPlan&) = delete;

  // Plans for `data` (n + 2 doubles, kept by the caller for as long as the plan is used).
  // False, and no plan, unless n is a power of two of at least 2.
  bool Prepare(double* data, int n);
  void Release();
  bool IsPrepared() const { return mPlan != nullptr; }
  // Transforms the array given to Prepare in place.
  void Execute() const;

 private:
  convkit::FftwPlannerUse mPlanner;
  void* mPlan = nullptr;  // fftw_plan
};
