// Second-order stages from a digital layout, their response and their direct-form-II run.
#include <cmath>

#include "platform/filterkit/filterkit.h"

namespace filterkit {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The poles and zeros become the real coefficients of (z - z0)(z - z1) over (z - p0)(z - p1), with
// a0 = 1: a1 and b1 are minus the sum and a2 and b2 the product. A single stage leaves a2 and b2
// at 0.
Stage StageFromPair(const PoleZeroPair& pair) {
  Stage stage;
  if (pair.single) {
    stage.a1 = -pair.pole[0].real();
    stage.b1 = -pair.zero[0].real();
  } else {
    stage.a1 = -(pair.pole[0] + pair.pole[1]).real();
    stage.a2 = (pair.pole[0] * pair.pole[1]).real();
    stage.b1 = -(pair.zero[0] + pair.zero[1]).real();
    stage.b2 = (pair.zero[0] * pair.zero[1]).real();
  }
  return stage;
}

void ScaleNumerator(Stage& stage, double scale) {
  stage.b0 *= scale;
  stage.b1 *= scale;
  stage.b2 *= scale;
}

// A zero or non-finite magnitude would make the scale infinite or NaN, so such a stage is left
// unscaled.
bool Usable(double magnitude) { return magnitude > 0 && std::isfinite(magnitude); }

}  // namespace

Complex Stage::Response(double w) const {
  const Complex zi = std::polar(1.0, -w);
  const Complex numerator = b0 + (b1 + b2 * zi) * zi;
  const Complex denominator = 1.0 + (a1 + a2 * zi) * zi;
  return numerator / denominator;
}

void Cascade::SetLayout(const Layout& digital) {
  count_ = digital.PairCount();
  for (int i = 0; i < count_; ++i) {
    Stage stage = StageFromPair(digital[i]);
    // Each stage is first brought to gain 1 at normalW.
    const double magnitude = std::abs(stage.Response(digital.normalW));
    if (Usable(magnitude)) ScaleNumerator(stage, 1.0 / magnitude);
    stages_[i] = stage;
  }
  if (count_ == 0) return;
  // Response takes a fraction of the sample rate, hence normalW / (2 pi); the remaining correction
  // to normalGain goes into the first stage only.
  const double magnitude = std::abs(Response(digital.normalW / (2 * kPi)));
  if (Usable(magnitude)) ScaleNumerator(stages_[0], digital.normalGain / magnitude);
}

Complex Cascade::Response(double normalizedFrequency) const {
  const double w = 2 * kPi * normalizedFrequency;
  Complex response = 1.0;
  for (int i = 0; i < count_; ++i) response *= stages_[i].Response(w);
  return response;
}

void CascadeState::Reset() { stages_.fill(StageState{}); }

double CascadeState::ProcessSample(const Cascade& cascade, double x) {
  double v = x;
  const int count = cascade.StageCount();
  for (int i = 0; i < count; ++i) {
    const Stage& s = cascade[i];
    StageState& m = stages_[i];
    // Direct form II: w is the input minus the feedback from the stored w values, with
    // kDenormalOffset added to every stage's input.
    const double w = v + kDenormalOffset - s.a1 * m.w1 - s.a2 * m.w2;
    v = s.b0 * w + s.b1 * m.w1 + s.b2 * m.w2;
    // The delay line shifts only after the output has used the old values.
    m.w2 = m.w1;
    m.w1 = w;
  }
  return v;
}

}  // namespace filterkit
