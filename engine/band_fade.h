// The processing road's two crossfades, one-pole smoothers towards 0 or 1 stepped on the
// audio thread: BandFade switches one band on or off; BypassFade moves between the
// processed and the dry signal when the filter or the host bypasses the plug-in.
#pragma once

#include <cmath>

// How long a band takes to fade in or out when switched (the whole 20 dB).
constexpr double kBandFadeSeconds = 0.05;

// A fade's factor per step: 20 dB (a factor of 10) in `seconds` at `rate` steps per second.
inline double FadeCoefficient(double rate, double seconds) { return std::pow(10.0, -1.0 / (rate * seconds)); }

struct BandFade {
  enum Mode { kOff = 0, kOn = 1, kFading = 2 };
  static constexpr double kSnap = 1e-12;

  double coefficient = 0.0;
  double state = 0.0;
  int mode = kOff;
  double offValue = 0.0;
  double onValue = 1.0;
  double current = 0.0;

  void Reset(double rate, double seconds) {
    coefficient = FadeCoefficient(rate, seconds);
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
    Publish();
  }

  // At the target (0 or 1) at once, as a fade that finished long ago: no fade is heard.
  void Settle(double target) {
    state = target;
    Publish();
  }

 private:
  void Publish() {
    current = state;
    if (std::fabs(state - offValue) < 1e-4) mode = kOff;
    else if (std::fabs(state - onValue) < 1e-4) mode = kOn;
    else mode = kFading;
  }
};

struct BypassFade {
  // Within these of its ends the fade counts as over.
  static constexpr double kLow = 1e-4;
  static constexpr double kHigh = 0.9999;

  double coefficient = 0.0;
  double state = 0.0;  // the dry share: 0 processed, 1 dry

  void Reset(double rate, double seconds) {
    coefficient = FadeCoefficient(rate, seconds);
    state = 0.0;
  }

  // One step towards `target` (0 or 1). Once past its end the state lands on the target:
  // by multiplication alone it would sink into subnormals and never reach 0 (nor the fast
  // routes that wait for it), and every sample would step subnormals.
  void Step(double target) {
    state = (state - target) * coefficient + target;
    if (target == 0.0 ? state <= kLow : state >= kHigh) state = target;
  }

  // At the target (0 or 1) at once.
  void Settle(double target) { state = target; }

  bool Fading() const { return state > kLow && state < kHigh; }
  // Only the processed signal is heard, though the state may not have landed yet.
  bool ProcessedOnly() const { return state <= kLow; }
  double Mix(double dry, double processed) const { return dry * state + (1.0 - state) * processed; }
};
