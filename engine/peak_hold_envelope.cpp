#include "engine/peak_hold_envelope.h"

#include <cmath>

void PeakHoldEnvelope::Setup(double attackCoefficient, double releaseCoefficient,
                             int32_t holdLength) {
  attack_ = attackCoefficient;
  release_ = releaseCoefficient;
  holdLength_ = holdLength;
  counter_ = 0;
  Clear();
}

void PeakHoldEnvelope::Clear() {
  value_.store(0.0, std::memory_order_relaxed);
  state_ = kIdle;
}

bool PeakHoldEnvelope::TakeFallingRunSlowly(double first, double last, int32_t count) {
  double value = value_.load(std::memory_order_relaxed);
  if (count <= 0 || !(first <= value) || last > first) return false;
  // Samples before the one that ends the hold, and the release steps after it.
  int32_t held = 0, released = 0;
  if (state_ == kHolding) {
    held = holdLength_ > counter_ ? holdLength_ - counter_ : 0;
    if (held >= count) {
      held = count;
    } else {
      released = count - held;
    }
  } else if (state_ == kReleasing) {
    released = count;
  }
  if (released > 0) {
    if (first == 0.0) {
      if (value != 0.0) value *= std::pow(release_, released);
    } else if (release_ == 0.0 && last >= 1e-8) {
      value = last;
    } else {
      return false;
    }
  }
  if (state_ == kHolding) {
    counter_ += released > 0 ? held + 1 : held;
    if (released > 0) state_ = kReleasing;
  }
  if (value < 1e-8) value = 0.0;
  value_.store(value, std::memory_order_relaxed);
  return true;
}
