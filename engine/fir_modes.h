// The FIR filter modes: the combined response of the bands as two finite impulse
// responses per stage (left/right and mid/side), run by two convolution engines.
//
// "MinimumPhase" keeps the bands' own phase: the impulses are the bands run on a unit
// impulse at the processing rate, cut to N samples by the falling half of a squared
// Hann window of 2N points. "LinearPhase" keeps their magnitude with zero phase,
// centred at N/2. Each stage delays by N, so the modes' latency is 2N (minimum phase)
// or 3N (linear phase) samples at the processing rate.
//
// The two stages run as one: the left/right stage, the conversion to mid/side, the
// mid/side stage and the conversion back are linear, so they are one 2 x 2 set of paths
// of 2N taps (each path an impulse of the first stage convolved with the sum or the
// difference of the second's, halved) run by one convolution engine with the latency
// of both, 2N. One FFT per channel and direction per partition instead of one per
// stage; the result differs from running the stages one after the other only by
// rounding.
//
// Threads: SetLength, SetMaxBlockSize, Build, Stage and ReleaseRetired are set-up
// operations on the main thread that may run while the audio thread is inside Process:
// they allocate and plan FFTs but touch nothing Process reads. Commit and ClearHistory
// change what Process runs; they never allocate or transform and run under the plug-in
// mutex. Process runs on the audio thread and never allocates or locks.
#pragma once

#include <memory>
#include <vector>

#include "platform/convolution/partitioned_convolver.h"

class EqBand;

// "Filter Mode" values: 0 "Zero Latency", 1..3 "MinimumPhase Eco/High/Max",
// 4..6 "LinearPhase Eco/High/Max".
constexpr int kFilterModeZeroLatency = 0;
constexpr int kFilterModeCount = 7;

// N = factor x 2048, 4096 or 16384 for the Eco, High and Max modes; 0 for mode 0
// or an unknown mode.
int FirLength(int filterMode, int oversamplingFactor);
bool IsLinearPhaseFilterMode(int filterMode);

// One band's cached settings, as the impulses need them. routing: 0 "All",
// 1 "Left", 2 "Right", 3 "Mid", 4 "Side".
struct FirBandSettings {
  bool active = false;
  int type = 0;
  int routing = 0;
  int slope = 0;
  double gain = 0.0;
  double frequency = 1000.0;
  double q = 0.7071;
  bool solo = false;
};

// Replaces an impulse of n samples by a linear-phase impulse of the same length with
// the same magnitude response (zero phase, then a circular shift by n/2). For the
// power-of-two lengths used it is exactly symmetric: x[n/2 + d] = x[n/2 - d].
void MakeLinearPhaseImpulse(double* impulse, int n);

// The two helpers below are offered for work on impulses and their buffers outside the
// modes, which call neither; nothing in the plug-in does.

// type 0: times the falling half of a 2n-point
// squared Hann window; 1: times an n-point Hann window; 2: the first half times the
// second half of an n-point Hann window and the second half times its first half;
// other types: unchanged.
void ApplyHalfWindow(double* values, int n, int type);

// Circular shift: item i moves to (i + shift) mod
// count (negative shifts wrap).
void RotatePointerArray(void** items, int count, int shift);

class FirModes {
 public:
  static constexpr int kInitialLength = 2048;

  FirModes() { SetLength(kInitialLength); }
  FirModes(const FirModes&) = delete;
  FirModes& operator=(const FirModes&) = delete;

  // Sets N and makes the four impulses N samples long (zeros).
  void SetLength(int n);
  int Length() const { return mLength; }

  // Largest block Process is expected to get (host block x oversampling factor),
  // which sizes the engine's output room; larger blocks are run in pieces. Takes
  // effect at the next Stage, which then starts the engine afresh.
  void SetMaxBlockSize(int frames);

  // Computes the four impulses from the bands. designLeft/designRight: the design
  // band banks (count bands each), borrowed at hostRate x factor and set back to
  // 2 x hostRate before returning (their memory cleared).
  void Build(EqBand* designLeft, EqBand* designRight, const FirBandSettings* bands, int count,
             double hostRate, int factor, int filterMode);

  // Hands the impulses to the engine (FFT size 2N) and updates the latency, in three
  // steps so that the audio path waits for none of the work:
  // - Stage computes the engine's new set-up aside. A load that keeps the length, the
  //   latency and the block room (a band edit: reset and force off) gets new spectra for
  //   the running engine, which keeps its history and plays on without a gap, fading
  //   from the old impulses' output to the new ones' over one partition (min(N, 16384)
  //   samples); a load during that fade replaces its target. Any other load gets a new
  //   engine, primed with 2N zeros on inputChannels channels so that it has a full block
  //   of output from its first block on.
  // - Commit swaps the staged set-up in (under the mutex). It returns true when the
  //   latency changed or force was set: the caller then sets its dry delay lines to
  //   Latency(). Without a staged set-up it does nothing and returns false.
  // - ReleaseRetired frees what Commit replaced or set aside (after the mutex is released).
  // Latency() is the latency of the last staged set-up.
  void Stage(int filterMode, bool reset, bool force, int inputChannels);
  bool Commit();
  void ReleaseRetired();
  // The three steps at once, for callers that own the engine alone.
  bool Load(int filterMode, bool reset, bool force, int inputChannels);
  int Latency() const { return mLatency; }
  // Forgets the audio in the engine (its input history, pending output and any fade):
  // Process then plays silence for the latency and after it, sample for sample, what a
  // load that primes plays for the same input; impulses committed before its first
  // partition take over without a fade. An engine that heard silence first plays the same
  // within rounding, less than 1e-14 of the output's peak (about 1e-15), and bit for bit
  // only when that silence was a whole number of partitions: the FFTs cut the input at
  // partition boundaries counted from the last clear or load. Never allocates or
  // transforms; runs under the plug-in mutex.
  void ClearHistory();
  // Sets the latency a load for this mode will have, ahead of the impulses (a replay of
  // every parameter builds them once, at its end). Returns true, as Load would, when it
  // changed or force is set; the next Stage then primes a new engine.
  bool SetLatencyAhead(int filterMode, bool force);

  // Both convolution stages over one block at the processing rate: in (nIn channels)
  // through the left/right stage, then with two outputs through mid/side and back; a
  // single output takes its first input through the left and then the mid impulse.
  // in and out may be the same buffers. Output the engine does not yet have is silence
  // at the start of the block.
  void Process(const double* const* in, int nIn, double* const* out, int nOut, int frames);

  const std::vector<double>& LeftImpulse() const { return mLeft; }
  const std::vector<double>& RightImpulse() const { return mRight; }
  const std::vector<double>& MidImpulse() const { return mMid; }
  const std::vector<double>& SideImpulse() const { return mSide; }

  // The engine's partitions are at most this long: one step of its work (an FFT of
  // twice this) stays a small part of a host block at 4x.
  static constexpr int kMaxPartition = 16384;

 private:
  // The 2 x 2 paths of both stages, 2N taps each; the cross paths are null when the
  // mid and side impulses are equal (no band on mid or side alone).
  struct StagePaths {
    std::vector<double> path[2][2];
    convkit::PartitionedConvolver::Paths Pointers() const;
  };
  // What Stage prepared for Commit: new spectra for the running engine, or a new engine.
  struct Staged {
    bool pending = false;
    bool primed = false;
    std::unique_ptr<convkit::PartitionedConvolver> engine;
  };

  StagePaths CombineStages() const;
  int Partition() const { return mLength < kMaxPartition ? mLength : kMaxPartition; }
  int LatencyFor(int filterMode) const { return (IsLinearPhaseFilterMode(filterMode) ? 3 : 2) * mLength; }

  int mLength = 0;
  int mLatency = 0;
  bool mPrimeAhead = false;  // SetLatencyAhead moved the latency; the next Stage primes
  int mMaxBlock = convkit::PartitionedConvolver::kDefaultMaxBlockSize;
  std::vector<double> mLeft, mRight, mMid, mSide;
  std::unique_ptr<convkit::PartitionedConvolver> mEngine;  // the audio path's
  Staged mStaged;
  std::unique_ptr<convkit::PartitionedConvolver> mRetired;
};
