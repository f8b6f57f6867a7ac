/*
 * Radix-2 transforms done in place. ComplexFft reorders the interleaved values by bit reversal,
 * then runs butterflies of doubling span with twiddles from a recurrence. RealFft runs a
 * half-length ComplexFft on the samples read as complex pairs and separates the two interleaved
 * spectra; the inverse runs the same steps backwards.
 */
#include "engine/fft.h"

#include <cmath>
#include <utility>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void ComplexFft(double* data, int n, int sign) {
  // Bit-reversal reordering of the complex elements.
  for (int i = 0, j = 0; i < n; ++i) {
    if (j > i) {
      std::swap(data[2 * i], data[2 * j]);
      std::swap(data[2 * i + 1], data[2 * j + 1]);
    }
    int bit = n >> 1;
    // Adds one to j in bit-reversed order by clearing the leading ones and setting the first zero;
    // with n = 8, j runs 0, 4, 2, 6, 1, 5, 3, 7.
    while (bit >= 1 && (j & bit)) {
      j ^= bit;
      bit >>= 1;
    }
    j |= bit;
  }
  // Butterflies; twiddles by the trigonometric recurrence (w *= e^(i t), written with
  // 1 - 2 sin^2(t/2) so that the rounding does not accumulate).
  for (int span = 2; span <= n; span <<= 1) {
    const double t = sign * 2.0 * kPi / span;
    const double s = std::sin(t / 2.0);
    const double wpr = -2.0 * s * s;
    const double wpi = std::sin(t);
    double wr = 1.0, wi = 0.0;
    const int half = span >> 1;
    for (int m = 0; m < half; ++m) {
      for (int i = m; i < n; i += span) {
        const int j = i + half;
        const double tr = wr * data[2 * j] - wi * data[2 * j + 1];
        const double ti = wr * data[2 * j + 1] + wi * data[2 * j];
        data[2 * j] = data[2 * i] - tr;
        data[2 * j + 1] = data[2 * i + 1] - ti;
        data[2 * i] += tr;
        data[2 * i + 1] += ti;
      }
      const double old = wr;
      wr = wr * wpr - wi * wpi + wr;
      wi = wi * wpr + old * wpi + wi;
    }
  }
  if (sign < 0) {
    const double scale = 1.0 / n;
    for (int i = 0; i < 2 * n; ++i) data[i] *= scale;
  }
}

void RealFft(double* data, int n, int sign) {
  const int half = n / 2;
  double theta = kPi / half;
  double c2;
  if (sign > 0) {
    ComplexFft(data, half, +1);
    // The sign of c2 chooses between splitting the spectra (forward, -0.5) and merging them
    // (inverse, +0.5) in the loop below.
    c2 = -0.5;
  } else {
    // Nyquist back into the slot of the packed half-length transform.
    data[1] = data[n];
    c2 = 0.5;
    theta = -theta;
  }
  const double c1 = 0.5;
  const double s = std::sin(0.5 * theta);
  const double wpr = -2.0 * s * s;
  const double wpi = std::sin(theta);
  // The twiddle starts at cos θ and sin θ for k = 1.
  double wr = 1.0 + wpr;
  double wi = wpi;
  // Pairs (k, n/2 - k) of the two interleaved half-length spectra.
  for (int k = 1; k < n / 4; ++k) {
    const int i1 = 2 * k, i2 = i1 + 1;
    const int i3 = n - i1, i4 = i3 + 1;
    const double h1r = c1 * (data[i1] + data[i3]);
    const double h1i = c1 * (data[i2] - data[i4]);
    const double h2r = -c2 * (data[i2] + data[i4]);
    const double h2i = c2 * (data[i1] - data[i3]);
    data[i1] = h1r + wr * h2r - wi * h2i;
    data[i2] = h1i + wr * h2i + wi * h2r;
    data[i3] = h1r - wr * h2r + wi * h2i;
    data[i4] = -h1i + wr * h2i + wi * h2r;
    const double old = wr;
    wr = wr * wpr - wi * wpi + wr;
    wi = wi * wpr + old * wpi + wi;
  }
  if (sign > 0) {
    const double re0 = data[0], im0 = data[1];
    // Slot 0 holds the sum of the even samples and the sum of the odd samples; re0 = 3 and im0 = 1
    // give DC 4 and Nyquist 2.
    data[0] = re0 + im0;
    data[n] = re0 - im0;
    data[1] = 0.0;
    data[n + 1] = 0.0;
  } else {
    const double dc = data[0], nyquist = data[1];
    // Rebuilds the packed slot from half the sum and half the difference of DC and Nyquist,
    // reversing the forward step.
    data[0] = c1 * (dc + nyquist);
    data[1] = c1 * (dc - nyquist);
    data[n] = 0.0;
    data[n + 1] = 0.0;
    ComplexFft(data, half, -1);
  }
}
