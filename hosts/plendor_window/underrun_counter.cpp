/*
 * Request works out each request's level and compares the lowest of each group of four with the
 * group before.
 */
#include "hosts/plendor_window/underrun_counter.h"

#include <algorithm>

void UnderrunCounter::Request(double seconds, unsigned frames) {
  // The first request only fills the device: neither its time nor its frames count.
  if (mRequests++ == 0) return;
  if (mRequests == 2) mStart = seconds;
  const double level = seconds - mStart - mHandedOver / mRate;
  mHandedOver += frames;
  mLowest = mInGroup == 0 ? level : std::min(mLowest, level);
  if (++mInGroup < kRequestsCompared) return;
  if (mHaveGroup && mLowest > mLowestBefore + kRise) ++mUnderruns;
  mLowestBefore = mLowest;
  mHaveGroup = true;
  mInGroup = 0;
}
