// In-place radix-2 FFTs on caller-owned double arrays (n a power of two).
//
// Sign convention: the forward transform (sign +1) computes
//   X[k] = sum over t of x[t] e^(+2 pi i k t/n)   (unscaled; the conjugate of numpy's),
// the inverse (sign -1) uses e^(-2 pi i k t/n) and divides by n, so forward then inverse
// restores the input.
//
// ComplexFft: n complex values interleaved (element k at [2k], [2k + 1]).
// RealFft: n real samples in an array of n + 2 doubles. Forward output: [0] DC, [1] 0,
// [2k], [2k + 1] bin k for k = 1..n/2 - 1, [n] Nyquist, [n + 1] 0; the inverse takes the
// same layout and leaves the n samples in [0..n-1] and zeros in [n], [n + 1].
#pragma once

void ComplexFft(double* data, int n, int sign);
void RealFft(double* data, int n, int sign);
