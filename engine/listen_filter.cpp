/*
 * Computes the band-pass coefficients once and copies them into all four listen stages. Start
 * clears every stage's memory before computing, so a new listen begins from rest; ClearStages also
 * sets each stage's gain back to 1.
 */
#include "engine/listen_filter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMaxListenCentre = 22000.0;
}  // namespace

void ListenFilter::Setup(double processingRate) {
  // Maps width 0..1 onto bandwidth 0.001..1, so a width of 0 still gives a band rather than a zero
  // bandwidth.
  const double m = width * 0.999 + 0.001;
  const double fc = std::min({centre, kMaxListenCentre, 0.499 * processingRate});
  // Bilinear prewarp: K is the cotangent of pi x fc / rate. For example, fc at a quarter of the
  // rate gives K = 1.
  const double K = 1.0 / std::tan(M_PI * fc / processingRate);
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
  ClearHistory();
  for (auto& s : stages) s.gain = 1.0;
}

void ListenFilter::ClearHistory() {
  for (auto& s : stages) {
    s.w1 = s.w2 = 0.0;
    s.lastIntermediate = s.lastOutput = 0.0;
  }
}

void ListenFilter::Start(double processingRate) {
  ClearHistory();
  Setup(processingRate);
  listening = true;
}
