#include "engine/peak_hold_envelope.h"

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
