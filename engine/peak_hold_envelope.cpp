/*
 * Configures the envelope and replays, in closed form, the falling runs that TakeFallingRun's
 * inline cases leave over, or refuses them unchanged.
 */
#include "engine/peak_hold_envelope.h"

#include <cmath>

void PeakHoldEnvelope::Setup(double attackCoefficient, double releaseCoefficient,
                             int32_t holdLength) {
  mAttack = attackCoefficient;
  mRelease = releaseCoefficient;
  mHoldLength = holdLength;
  mCounter = 0;
  Clear();
}

void PeakHoldEnvelope::Clear() {
  mValue.store(0.0, std::memory_order_relaxed);
  mState = kIdle;
}

bool PeakHoldEnvelope::TakeFallingRunSlowly(double first, double last, int32_t count) {
  double value = mValue.load(std::memory_order_relaxed);
  if (count <= 0 || !(first <= value) || last > first) return false;
  // Samples before the one that ends the hold, and the release steps after it.
  int32_t held = 0, released = 0;
  if (mState == kHolding) {
    // With hold 10, counter 7 and count 5, three samples stay held and two release.
    held = mHoldLength > mCounter ? mHoldLength - mCounter : 0;
    if (held >= count) {
      held = count;
    } else {
      released = count - held;
    }
  } else if (mState == kReleasing) {
    released = count;
  }
  if (released > 0) {
    if (first == 0.0) {
      // With every input 0, each release step multiplies by the coefficient, so n steps are one
      // power.
      if (value != 0.0) value *= std::pow(mRelease, released);
    } else if (mRelease == 0.0 && last >= 1e-8) {
      value = last;
    } else {
      return false;
    }
  }
  if (mState == kHolding) {
    // The sample that ends the hold also advances the counter, hence held + 1: 7 becomes 11 in
    // that example.
    mCounter += released > 0 ? held + 1 : held;
    if (released > 0) mState = kReleasing;
  }
  if (value < 1e-8) value = 0.0;
  mValue.store(value, std::memory_order_relaxed);
  return true;
}
