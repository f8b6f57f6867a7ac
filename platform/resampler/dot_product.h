// Dot product in a fixed summation order (eight lanes, then a fixed reduction), written so
// that the compiler maps it onto whatever vector registers the target has; the result does
// not depend on them.
#pragma once

#include <cstring>

namespace resampler {

inline double DotProduct(const double* a, const double* b, int n) {
  typedef double Lanes __attribute__((vector_size(32)));
  Lanes s0 = {0.0, 0.0, 0.0, 0.0};
  Lanes s1 = s0;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    Lanes a0, a1, b0, b1;
    std::memcpy(&a0, a + i, sizeof a0);
    std::memcpy(&a1, a + i + 4, sizeof a1);
    std::memcpy(&b0, b + i, sizeof b0);
    std::memcpy(&b1, b + i + 4, sizeof b1);
    s0 += a0 * b0;
    s1 += a1 * b1;
  }
  s0 += s1;
  double sum = (s0[0] + s0[1]) + (s0[2] + s0[3]);
  for (; i < n; ++i) sum += a[i] * b[i];
  return sum;
}

}  // namespace resampler
