// One-pole smoother of a band setting, in the linear or the log10 domain. It counts as
// active while its state is at least `threshold` from the target (in its domain).
#pragma once

#include <cmath>
#include <cstdint>

struct BandParamSmoother {
  enum Domain : std::int32_t { kLinear = 0, kLog10 = 1 };

  double coefficient = 0;
  double oneMinusCoefficient = 1;
  double state = 0;
  bool active = false;
  double threshold = 0;
  std::int32_t domain = kLinear;

  double ToDomain(double value) const { return domain == kLog10 ? std::log10(value) : value; }
  double FromDomain(double value) const { return domain == kLog10 ? std::pow(10.0, value) : value; }

  void SetCoefficient(double c) {
    coefficient = c;
    oneMinusCoefficient = 1 - c;
  }

  // One step toward target; returns the smoothed value.
  double Step(double target) {
    const double t = ToDomain(target);
    state = state * coefficient + oneMinusCoefficient * t;
    active = std::abs(state - t) >= threshold;
    return FromDomain(state);
  }
};
