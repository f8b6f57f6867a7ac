// Per-sample coefficient of the one-pole smoothers and ballistics.
//
// c = 10^(-1/(T x fs)): stepping v = (v - target) x c + target shrinks the distance to
// the target tenfold (20 dB) in T seconds. T = 0 (or less) gives 0, an instant response.
#pragma once

#include <cmath>

inline double BallisticCoefficient(double seconds, double sampleRate) {
  const double samples = seconds * sampleRate;
  if (!(samples > 0.0)) return 0.0;
  return std::pow(10.0, -1.0 / samples);
}
