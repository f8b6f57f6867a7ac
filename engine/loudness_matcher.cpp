/*
 * Runs the automatic loudness match. Setup picks one follower coefficient from the mode and resets
 * the followers, the delay length and the matched difference. ComputeGain delays the input power
 * by the latency, follows the input and output energies, and turns their dB difference, clamped to
 * the range, into a linear gain. With matching off it uses the manual gain instead.
 */
#include "engine/loudness_matcher.h"

#include <algorithm>
#include <cmath>

#include "engine/ballistic_coefficient.h"
#include "engine/db_gain.h"

namespace {

// Levels floor at -144 dB.
double PowerToDb(double power) {
  const double amplitude = std::sqrt(power);
  // Amplitudes at or below the threshold give -144 dB instead of the log of a tiny value or of
  // zero.
  return amplitude <= 6.309e-8 ? -144.0 : 20.0 * std::log10(amplitude);
}

double Follow(double state, double p, double rise, double fall) {
  // Moves state toward p with the rise coefficient when below p and the fall coefficient
  // otherwise. Setup gives both the same value.
  return (state - p) * (state < p ? rise : fall) + p;
}

}  // namespace

LoudnessMatcher::LoudnessMatcher() { Setup(kLoudnessMatchOff, 0, 44100.0, 12.0); }

void LoudnessMatcher::Setup(int32_t mode, int32_t latency, double sampleRate, double range) {
  mMode.store(mode, std::memory_order_relaxed);
  const double seconds = mode == kLoudnessMatchSlow ? 3.0 : mode == kLoudnessMatchFast ? 0.6 : 0.3;
  const double c = BallisticCoefficient(seconds, sampleRate);
  mInRise = mInFall = mOutRise = mOutFall = c;
  mInEnergy = mOutEnergy = 0.0;
  // Switching matching on zeroes the manual gain, so turning it off again later starts from 0 dB.
  if (mode != kLoudnessMatchOff) mManualGain.store(0.0, std::memory_order_relaxed);
  // A mode or latency change runs under the audio thread's lock: the delay keeps its memory.
  mInputDelay.Reuse(std::max<int32_t>(1, latency), latency);
  mMatched.store(0.0, std::memory_order_relaxed);
  mRange = range;
}

double LoudnessMatcher::ComputeGain(bool stereo, double inL, double inR, double outL,
                                    double outR) {
  double e;
  if (mMode.load(std::memory_order_relaxed) == kLoudnessMatchOff) {
    e = mManualGain.load(std::memory_order_relaxed);
  } else {
    // Mono zeroes the right values, so only the left channel counts in both powers.
    if (!stereo) inR = outR = 0.0;
    const double p = std::fabs(mInputDelay.Step(inL * inL + inR * inR));
    const double q = std::fabs(outL * outL + outR * outR);
    mInEnergy = Follow(mInEnergy, p, mInRise, mInFall);
    mOutEnergy = Follow(mOutEnergy, q, mOutRise, mOutFall);
    // Example: input energy 1e-2 (-20 dB) against output 1e-4 (-40 dB) gives +20 dB, clamped to
    // +12 with range 12.
    e = std::clamp(PowerToDb(mInEnergy) - PowerToDb(mOutEnergy), -mRange, mRange);
    mMatched.store(e, std::memory_order_relaxed);
  }
  return DbToGain(e);
}
