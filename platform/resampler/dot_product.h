// Dot products in one fixed summation order: sixteen running sums over the elements modulo 16,
// added in a fixed tree, then the remainder in sequence. The SSE2 and the AVX versions keep
// the same sums, so a result never depends on the processor it ran on.
#pragma once

namespace resampler {

using DotProductFunction = double (*)(const double* a, const double* b, int n);

double DotProductSse2(const double* a, const double* b, int n);
double DotProductAvx(const double* a, const double* b, int n);
// The fastest version this processor runs.
DotProductFunction SelectDotProduct();

}  // namespace resampler
