// Dot products in one fixed summation order: sixteen running sums over the elements (or the
// folded pairs) modulo 16, added in a fixed tree, then the remainder in sequence. The SSE2 and the AVX versions keep
// the same sums, so a result never depends on the processor it ran on.
#pragma once

namespace resampler {

struct DotProduct {
  // Sum of a[i] b[i], i < n.
  double (*plain)(const double* a, const double* b, int n);
  // For taps symmetric around the middle of b[0 .. n): a holds the first `pairs` taps and,
  // when n is odd, the middle one; the sum is a[k] (b[k] + b[n - 1 - k]) over k < pairs,
  // plus the middle tap's product.
  double (*folded)(const double* a, const double* b, int n, int pairs);
};

double DotProductSse2(const double* a, const double* b, int n);
double DotProductAvx(const double* a, const double* b, int n);
double FoldedDotProductSse2(const double* a, const double* b, int n, int pairs);
double FoldedDotProductAvx(const double* a, const double* b, int n, int pairs);
// The fastest versions this processor runs.
DotProduct SelectDotProduct();

}  // namespace resampler
