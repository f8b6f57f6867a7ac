// In-place complex FFT of a power-of-two length on FFTW, unscaled both ways:
// Inverse(Forward(x)) = n x. Data are n interleaved (real, imaginary) pairs.
//
// Forward computes X[k] = sum_t x[t] e^(-2 pi i k t / n), Inverse the conjugate
// kernel; both keep the natural bin order.
//
// Prepare plans (set-up code only: it allocates and takes FFTW's planner lock);
// Forward and Inverse then run on any caller array of that length, without
// allocating or locking. Not copyable.
#pragma once

#include "platform/convolution/fftw_planner.h"

namespace convkit {

class InPlaceComplexFft {
 public:
  InPlaceComplexFft() = default;
  explicit InPlaceComplexFft(int n) { Prepare(n); }
  ~InPlaceComplexFft();
  InPlaceComplexFft(const InPlaceComplexFft&) = delete;
  InPlaceComplexFft& operator=(const InPlaceComplexFft&) = delete;

  // Returns false (and keeps no plan) unless n is a power of two >= 1.
  bool Prepare(int n);
  int Size() const { return n_; }

  void Forward(double* data) const;  // 2n doubles
  void Inverse(double* data) const;

 private:
  void Release();
  FftwPlannerUse planner_;
  int n_ = 0;
  void* forward_ = nullptr;  // fftw_plan
  void* inverse_ = nullptr;
};

}  // namespace convkit
