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
  // Makes room for an input delay of `latency` samples now, so that no later Setup up to
  // it allocates (Setup runs under the audio thread's lock).
  void ReserveDelay(int32_t latency) { mInputDelay.Reserve(latency); }

  // Forgets the input it delays, which it has not measured yet. The followers, and so the
  // matched gain, stay: the level does not jump when a host moves its play position.
  // Never allocates.
  void ClearHistory() { mInputDelay.ClearHistory(); }

  // Linear gain for this sample pair (right values ignored when not stereo).
  double ComputeGain(bool stereo, double inL, double inR, double outL, double outR);

  int32_t Mode() const { return mMode.load(std::memory_order_relaxed); }
  double MatchedDifference() const { return mMatched.load(std::memory_order_relaxed); }
  double ManualGain() const { return mManualGain.load(std::memory_order_relaxed); }
  void SetManualGain(double db) { mManualGain.store(db, std::memory_order_relaxed); }
  double Range() const { return mRange; }
  int32_t InputDelay() const { return mInputDelay.Length(); }

 private:
  double mInRise = 0.0, mInFall = 0.0;
  double mInEnergy = 0.0;
  double mOutRise = 0.0, mOutFall = 0.0;
  double mOutEnergy = 0.0;
  DelayLine mInputDelay;
  std::atomic<int32_t> mMode{kLoudnessMatchOff};
  std::atomic<double> mMatched{0.0};
  std::atomic<double> mManualGain{0.0};
  double mRange = 12.0;
};
