/*
 * Converts interleaved (re, im) pairs to (magnitude, phase) and back. Each pair's two values are
 * read into locals before its slots are written, so src may be dst.
 */
#include "engine/spectrum_polar.h"

#include <cmath>

void RectToPolar(const double* src, double* dst, int pairs) {
  for (int k = pairs - 1; k >= 0; --k) {
    const double re = src[2 * k], im = src[2 * k + 1];
    dst[2 * k] = std::sqrt(re * re + im * im);
    dst[2 * k + 1] = std::atan2(im, re);
  }
}

void PolarToRect(const double* src, double* dst, int pairs) {
  for (int k = pairs - 1; k >= 0; --k) {
    const double mag = src[2 * k], phase = src[2 * k + 1];
    dst[2 * k] = mag * std::cos(phase);
    dst[2 * k + 1] = mag * std::sin(phase);
  }
}
