#include "engine/listen_filter.h"

#include <cmath>

void ListenFilter::Setup(double processingRate) {
  const double m = width * 0.999 + 0.001;
  const double K = 1.0 / std::tan(M_PI * centre / processingRate);
  const double norm = (m + K) * K + 1.0;
  const double a1 = 2.0 * (1.0 - K * K) / norm;
  const double a2 = ((K - m) * K + 1.0) / norm;
  const double b0 = K * m / norm;
  const double gain = std::pow(10.0, gainDb / 20.0);
  for (auto& s : stages) {
    s.m = m;
    s.K = K;
    s.norm = norm;
    s.a1 = a1;
    s.a2 = a2;
    s.b0 = b0;
    s.gain = gain;
  }
}

void ListenFilter::ClearStages() {
  for (auto& s : stages) {
    s.w1 = s.w2 = 0.0;
    s.gain = 1.0;
    s.lastIntermediate = s.lastOutput = 0.0;
  }
}
