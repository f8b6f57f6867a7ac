// Automatic gain that keeps the output as loud as the input ("Levmatch Lite").
//
// Two one-pole energy followers (time T per tenfold change: 0.6 s "fast", 3 s "slow")
// track the power of the input, delayed by the plug-in's latency so that both line up,
// and of the processed output; the gain is their level difference clamped to +/- range
// dB. With matching off the manual gain applies instead.
//
// Setup() allocates (main thread, under the plug-in mutex); ComputeGain() runs per sample
// on the audio thread and never allocates. The mode, the manual gain and the matched
// difference are relaxed atomics, readable without the lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/delay_line.h"

enum LoudnessMatchMode : int32_t {
  kLoudnessMatchOff = 0,   // "Levmatch Lite off"
  kLoudnessMatchFast = 1,  // "Levmatch Lite fast"
  kLoudnessMatchSlow = 2,  // "Levmatch Lite slow"
};

// The range the plug-in hands to Setup(): the matched gain stays within +/- 12 dB.
constexpr double kLoudnessRangeDb = 12.0;

class LoudnessMatcher {
 public:
  LoudnessMatcher();
  LoudnessMatcher(const LoudnessMatcher&) = delete;
  LoudnessMatcher& operator=(const LoudnessMatcher&) = delete;

  // mode: LoudnessMatchMode; latency in samples (input delay); range in dB. Clears the
  // followers and the matched difference; switching matching on sets the manual gain to 0 dB.
  void Setup(int32_t mode, int32_t latency, double sampleRate, double range);

  // Linear gain for this sample pair (right values ignored when not stereo).
  double ComputeGain(bool stereo, double inL, double inR, double outL, double outR);

  int32_t Mode() const { return mode_.load(std::memory_order_relaxed); }
  double MatchedDifference() const { return matched_.load(std::memory_order_relaxed); }
  double ManualGain() const { return manualGain_.load(std::memory_order_relaxed); }
  void SetManualGain(double db) { manualGain_.store(db, std::memory_order_relaxed); }
  double Range() const { return range_; }
  int32_t InputDelay() const { return inputDelay_.Length(); }

 private:
  double inRise_ = 0.0, inFall_ = 0.0;
  double inEnergy_ = 0.0;
  double outRise_ = 0.0, outFall_ = 0.0;
  double outEnergy_ = 0.0;
  DelayLine inputDelay_;
  std::atomic<int32_t> mode_{kLoudnessMatchOff};
  std::atomic<double> matched_{0.0};
  std::atomic<double> manualGain_{0.0};
  double range_ = 12.0;
};
