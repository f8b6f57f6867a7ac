// The bands' magnitude response for the display, from the left design bank.
#include "core/plendor_v4.h"

double PlendorV4::EqResponseDb(int command, int channel, int band, double frequency) {
  if (command != kSpectrumResponseMagnitude) return 0.0;
  // The left design bank is read at twice the cached sample rate.
  const double rate = 2.0 * mCachedSampleRate;
  if (band >= 0 && band < kNumBands) {
    const double db = mDesignL[band].ResponseDb(frequency, rate);
    // A negative frequency only takes the band's snapshots and answers 0.
    return frequency < 0.0 ? 0.0 : db;
  }
  // Only band -1 asks for the sum; any other index out of range gives 0.
  if (band != -1) return 0.0;
  bool anySolo = false;
  for (int b = 0; b < kNumBands; ++b) anySolo = anySolo || mCache.bandSolo[b] != 0;
  double sum = 0.0;
  for (int b = 0; b < kNumBands; ++b) {
    if (!BandOn(b, anySolo)) continue;
    if (frequency < 0.0) {
      // All enabled bands take their snapshots with one call.
      mDesignL[b].ResponseDb(frequency, rate);
      continue;
    }
    const int routing = mCache.bandRouting[b];
    // Routing 0 adds on every channel; any other routing adds only on its own channel.
    if (routing == channel || routing == 0) sum += mDesignL[b].ResponseDb(frequency, rate);
  }
  return frequency < 0.0 ? 0.0 : sum;
}
