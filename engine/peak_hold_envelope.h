// Held peak with attack, hold and release: the meters' peak hold and the over indicators.
//
// Update(x): a rise above the value follows x by the attack coefficient and restarts the
// hold; otherwise the value is held for `holdLength` samples after the last rise and then
// released toward x by the release coefficient each sample. Values below 1e-8 read 0.
// Update runs on the audio thread; Value() may be read from any thread (relaxed atomic).
#pragma once

#include <atomic>
#include <cstdint>

class PeakHoldEnvelope {
 public:
  enum State : int32_t { kIdle = 0, kHolding = 1, kReleasing = 4 };

  // Coefficients are per sample (BallisticCoefficient); clears value, counter and state.
  void Setup(double attackCoefficient, double releaseCoefficient, int32_t holdLength);
  void Clear();  // value and state 0; the configuration stays

  void Update(double x) {
    double value = mValue.load(std::memory_order_relaxed);
    if (x > value) {
      value = (value - x) * mAttack + x;
      mCounter = 0;
      mState = kHolding;
    } else if (mState == kReleasing) {
      value = (value - x) * mRelease + x;
    } else if (mState == kHolding) {
      if (mCounter++ >= mHoldLength) {
        mState = kReleasing;
        value = (value - x) * mRelease + x;
      }
    }
    if (value < 1e-8) value = 0.0;
    mValue.store(value, std::memory_order_relaxed);
  }

  // `count` Updates at once, for inputs that never rise: falling from `first` to `last`
  // (first not above the value). Within rounding of the Updates one by one (a release
  // over the run is one power of the coefficient). False, nothing changed, for what
  // only Update can tell: a release toward inputs that are not all 0 with a coefficient
  // other than 0, or one that crosses the 1e-8 floor.
  bool TakeFallingRun(double first, double last, int32_t count) {
    // The common cases first: holding with the hold's end beyond the run, or idle at 0
    // with inputs of 0.
    const double value = mValue.load(std::memory_order_relaxed);
    if (count > 0 && first <= value && last <= first && last >= 0.0 && value >= 1e-8) {
      if (mState == kHolding && mHoldLength - mCounter >= count) {
        mCounter += count;
        return true;
      }
    }
    if (mState == kIdle && value == 0.0 && first == 0.0 && last == 0.0) return true;
    return TakeFallingRunSlowly(first, last, count);
  }

  double Value() const { return mValue.load(std::memory_order_relaxed); }
  int32_t GetState() const { return mState; }
  int32_t HoldLength() const { return mHoldLength; }
  double AttackCoefficient() const { return mAttack; }
  double ReleaseCoefficient() const { return mRelease; }

 private:
  double mAttack = 0.0;
  double mRelease = 0.0;
  int32_t mHoldLength = 0;
  int32_t mCounter = 0;
  std::atomic<double> mValue{0.0};
  int32_t mState = kIdle;

  bool TakeFallingRunSlowly(double first, double last, int32_t count);
};
