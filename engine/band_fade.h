// BandFade: the on/off crossfade of one band, a one-pole smoother towards 0 or 1.
#pragma once

#include <cmath>

// How long a band takes to fade in or out when switched (the whole 20 dB).
constexpr double kBandFadeSeconds = 0.05;

struct BandFade {
  enum Mode { kOff = 0, kOn = 1, kFading = 2 };
  static constexpr double kSnap = 1e-12;

  double coefficient = 0.0;
  double state = 0.0;
  int mode = kOff;
  double offValue = 0.0;
  double onValue = 1.0;
  double current = 0.0;

  // The fade covers 20 dB (a factor of 10) in `seconds` at `rate` steps per second.
  void Reset(double rate, double seconds) {
    coefficient = std::pow(10.0, -1.0 / (rate * seconds));
    state = 0.0;
    mode = kOff;
    offValue = 0.0;
    onValue = 1.0;
    current = 0.0;
  }

  void Step(double target) {
    state = (state - target) * coefficient + target;
    // The smoother never lands on its target by itself: on the way to 0 it would end in
    // denormals, and near 1 it stalls an ulp short. Land it once it is inaudibly close.
    if (std::fabs(state - target) < kSnap) state = target;
    current = state;
    if (std::fabs(state - offValue) < 1e-4) mode = kOff;
    else if (std::fabs(state - onValue) < 1e-4) mode = kOn;
    else mode = kFading;
  }
};
