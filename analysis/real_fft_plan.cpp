/*
 * Owns one FFTW real-to-complex plan, created by Prepare and destroyed by Release or the
 * destructor.
 */
#include "analysis/real_fft_plan.h"

#include <fftw3.h>

RealFftPlan::~RealFftPlan() { Release(); }

void RealFftPlan::Release() {
  if (!mPlan) return;
  fftw_destroy_plan(static_cast<fftw_plan>(mPlan));
  mPlan = nullptr;
}

bool RealFftPlan::Prepare(double* data, int n) {
  // Releasing first means a refused size leaves no earlier plan behind.
  Release();
  if (!data || n < 2 || (n & (n - 1)) != 0) return false;
  // FFTW_ESTIMATE leaves the array as it is while planning.
  mPlan = fftw_plan_dft_r2c_1d(n, data, reinterpret_cast<fftw_complex*>(data), FFTW_ESTIMATE);
  return mPlan != nullptr;
}

void RealFftPlan::Execute() const {
  if (mPlan) fftw_execute(static_cast<fftw_plan>(mPlan));
}
