/*
 * Wraps one pair of in-place FFTW complex plans of a single power-of-two size, made by Prepare and
 * run by Forward and Inverse on caller arrays.
 */
#include "platform/convolution/in_place_complex_fft.h"

#include <fftw3.h>

namespace convkit {

InPlaceComplexFft::~InPlaceComplexFft() { Release(); }

void InPlaceComplexFft::Release() {
  if (forward_) fftw_destroy_plan(static_cast<fftw_plan>(forward_));
  if (inverse_) fftw_destroy_plan(static_cast<fftw_plan>(inverse_));
  forward_ = inverse_ = nullptr;
  n_ = 0;
}

bool InPlaceComplexFft::Prepare(int n) {
  // Same size already planned: the existing plans are kept.
  if (n == n_ && forward_) return true;
  // Released before the size check, so a rejected size leaves no plan and Size() returns 0.
  Release();
  // n & (n - 1) clears the lowest set bit: 8 & 7 = 0 passes, 6 & 5 = 4 fails.
  if (n < 1 || (n & (n - 1)) != 0) return false;
  // Planned in place on a scratch array, unaligned, so that it runs on any
  // caller array in place.
  fftw_complex* scratch = fftw_alloc_complex(static_cast<size_t>(n));
  forward_ = fftw_plan_dft_1d(n, scratch, scratch, FFTW_FORWARD, FFTW_ESTIMATE | FFTW_UNALIGNED);
  inverse_ = fftw_plan_dft_1d(n, scratch, scratch, FFTW_BACKWARD, FFTW_ESTIMATE | FFTW_UNALIGNED);
  fftw_free(scratch);
  n_ = n;
  return true;
}

void InPlaceComplexFft::Forward(double* data) const {
  auto* d = reinterpret_cast<fftw_complex*>(data);
  fftw_execute_dft(static_cast<fftw_plan>(forward_), d, d);
}

void InPlaceComplexFft::Inverse(double* data) const {
  auto* d = reinterpret_cast<fftw_complex*>(data);
  fftw_execute_dft(static_cast<fftw_plan>(inverse_), d, d);
}

}  // namespace convkit
