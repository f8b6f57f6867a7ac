// One level meter: one or two channels in, one level out, in linear amplitude.
//
// Setup()/SetMode() configure it and allocate (main thread, under the plug-in mutex);
// Process() takes one sample pair on the audio thread and never allocates. The level,
// the display scale, the display dB factor and the held peak are relaxed atomics, so the
// editor may read them without the lock: a value may be a block old, never torn.
//
// A display reads Level() x DisplayScale() (the mode's offset, e.g. +3 dB for RMS so that
// a sine reads its peak); UpdateHoldAndOver() feeds that value to the held peak and an
// over indicator after each Process().
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/delay_line.h"
#include "engine/k_weighting.h"
#include "engine/mean_square_window.h"
#include "engine/meter_modes.h"
#include "engine/peak_hold_envelope.h"
#include "engine/vu_ballistic.h"

class LevelMeter {
 public:
  // Type 0, no window, attack and release 0.3 s, no hold, offset 0 dB, 44100 Hz, no delay.
  LevelMeter();
  LevelMeter(const LevelMeter&) = delete;
  LevelMeter& operator=(const LevelMeter&) = delete;

  // type: LevelMeterType. Times in seconds; offset in dB (144 or more: display scale 0);
  // delay of both inputs in ms, at most one second. Clears the meter.
  void Setup(int32_t type, double windowSeconds, double attackSeconds, double holdSeconds,
             double releaseSeconds, double offsetDb, double sampleRate, double delayMs);
  // Maps a MeterMode (anything outside 1..4 is "Peak") onto Setup and resets the held
  // peak: it jumps to each new maximum, stays 3 s, then drops to the current value.
  // The last argument is not used.
  void SetMode(int32_t meterMode, double sampleRate, double unused);
  // Clears the levels, filters, windows, ballistics and held peak; keeps the settings.
  void Reset();

  // One sample pair; select is a MeterChannelSelect.
  void Process(int32_t select, double a, double b);
  // Held peak <- |level x scale|; over <- 1 when level x scale is above 1, else 0.
  void UpdateHoldAndOver(PeakHoldEnvelope& over);
  // Process and UpdateHoldAndOver for each of n sample pairs. The peak meter (no delay)
  // takes runs of samples in which the level only falls at once, within rounding of the
  // steps one by one: a meter is read once a block, and the per-sample dependency chain
  // of its ballistics costs more than the rest of a block without bands.
  void ProcessBlock(int32_t select, const double* a, const double* b, int n, PeakHoldEnvelope& over);

  double Level() const { return mLevel.load(std::memory_order_relaxed); }
  double DisplayScale() const { return mDisplayScale.load(std::memory_order_relaxed); }
  double DisplayDbFactor() const { return mDisplayDbFactor.load(std::memory_order_relaxed); }
  void SetDisplayDbFactor(double factor) {
    mDisplayDbFactor.store(factor, std::memory_order_relaxed);
  }
  const PeakHoldEnvelope& Hold() const { return mHold; }
  PeakHoldEnvelope& Hold() { return mHold; }

  int32_t Type() const { return mType; }
  const KWeighting& Weighting(int channel) const { return channel == 0 ? mWeightA : mWeightB; }
  const MeanSquareWindow& MainWindow() const { return mMainWindow; }

 private:
  // The followers and weighting filters back to rest (Setup configures the windows itself).
  void ClearFollowers();
  double WindowLevel() const;
  void PeakBlockStepwise(bool firstOnly, bool secondOnly, const double* a, const double* b, int n,
                         PeakHoldEnvelope& over, double& v, int32_t& state, int32_t& counter);

  // The peak level's release over a run of kRun samples that never rise: the level at the
  // end is mReleaseRunStart x v plus the sum of mReleaseRun[k] x h[k].
  static constexpr int kRun = 16;
  double mReleaseRun[kRun] = {};
  double mReleaseRunStart = 0.0;
  double mReleaseHalfRunStart = 0.0;  // the same for a run of kRun / 2

  // Ballistics of the level.
  double mAttack = 0.0;
  double mRelease = 0.0;
  int32_t mHoldLength = 0;
  int32_t mHoldCounter = 0;
  int32_t mBallisticState = 0;  // 0 after a rise, 1 holding, 2 releasing
  double mSmoothed = 0.0;
  std::atomic<double> mLevel{0.0};

  KWeighting mWeightA;
  KWeighting mWeightB;
  MeanSquareWindow mMainWindow;
  double mWindowLevel = 0.0;  // h of the last publication of the main window
  VuBallistic mVu;
  MeanSquareWindow mSecondWindow;
  double mAverageLevel = 0.0;
  VuBallistic mFastVu;

  double mLoudnessDbFactor = 8.685889638065037;  // 20/ln 10
  std::atomic<double> mDisplayScale{1.0};
  int32_t mType = kMeterTypeMeanSquare;
  DelayLine mDelayA;
  DelayLine mDelayB;
  std::atomic<double> mDisplayDbFactor{8.685889638065037};
  PeakHoldEnvelope mHold;
};
