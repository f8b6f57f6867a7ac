// Counts the times the audio device ran dry, from the times at which it asks for buffers.
// A device that keeps playing asks for each buffer as the audio before it plays out, so the
// time of a request less the audio handed over before it stays level; a device that ran dry
// starts again later, and the level rises for good. A late request alone (the device still
// had audio) raises one request's level, not the lowest of a few: so the lowest level of
// each few requests is compared with the lowest of the few before, and a rise of more than
// a millisecond is one underrun. The slow drift between the device's clock and ours stays
// far below that. The first buffer fills the device before it plays: the level is taken
// from the second request on. Plain arithmetic: no allocation, no lock.
#pragma once

#include <cstdint>

class UnderrunCounter {
 public:
  explicit UnderrunCounter(double rate) : mRate(rate) {}

  // A request for `frames` frames at `seconds` on a steady clock.
  void Request(double seconds, unsigned frames);
  uint64_t Underruns() const { return mUnderruns; }

 private:
  static constexpr int kRequestsCompared = 4;
  static constexpr double kRise = 1e-3;  // seconds

  double mRate;
  int64_t mRequests = 0;
  double mStart = 0.0;  // seconds, at the second request
  double mHandedOver = 0.0;  // frames since then
  double mLowest = 0.0, mLowestBefore = 0.0;
  int mInGroup = 0;
  bool mHaveGroup = false;
  uint64_t mUnderruns = 0;
};
