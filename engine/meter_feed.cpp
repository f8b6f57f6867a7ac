/*
 * Routes sample pairs, one at a time or as a block, to meters A and B by the channel mode, each
 * Process followed by the hold and over update. The input functions act only on In modes and the
 * output functions only on Out modes. In/Out splits the meters, so the input call feeds A and the
 * output call feeds B, both with select Both. The block path hands left/right straight to
 * ProcessBlock and builds mid and side in 64-sample stack chunks.
 */
#include "engine/meter_feed.h"

#include "engine/meter_modes.h"

namespace {

// Process must come first: UpdateHoldAndOver reads the level it has just produced.
void Feed(LevelMeter& meter, PeakHoldEnvelope& over, int32_t select, double a, double b) {
  meter.Process(select, a, b);
  meter.UpdateHoldAndOver(over);
}

// The modes that meter one side only, as left/right or mid/side.
void FeedSide(const MeterBank& m, bool midSide, double a, double b) {
  // Both meters receive the same mid/side pair; the select tells each one which of the two to
  // meter.
  if (midSide) {
    const double mid = (a + b) * 0.5;
    const double side = (a - b) * 0.5;
    Feed(m.meterA, m.overA, kMeterSelectMid, mid, side);
    Feed(m.meterB, m.overB, kMeterSelectSide, mid, side);
  } else {
    Feed(m.meterA, m.overA, kMeterSelectLeft, a, b);
    Feed(m.meterB, m.overB, kMeterSelectRight, a, b);
  }
}

constexpr int kChunk = 64;

// Left/right or mid/side for a block, in chunks that live on the stack.
void FeedSideBlock(const MeterBank& m, bool midSide, const double* a, const double* b, int n) {
  // Left/right needs no conversion: each meter picks its channel from the same two arrays.
  if (!midSide) {
    m.meterA.ProcessBlock(kMeterSelectLeft, a, b, n, m.overA);
    m.meterB.ProcessBlock(kMeterSelectRight, a, b, n, m.overB);
    return;
  }
  double mid[kChunk], side[kChunk];
  for (int start = 0; start < n; start += kChunk) {
    // Example: n = 150 runs as chunks of 64, 64 and 22.
    const int count = n - start < kChunk ? n - start : kChunk;
    for (int i = 0; i < count; ++i) {
      mid[i] = (a[start + i] + b[start + i]) * 0.5;
      side[i] = (a[start + i] - b[start + i]) * 0.5;
    }
    // Sample by sample the two meters interleave; each meter's own sequence is what counts.
    m.meterA.ProcessBlock(kMeterSelectMid, mid, side, count, m.overA);
    m.meterB.ProcessBlock(kMeterSelectSide, mid, side, count, m.overB);
  }
}

}  // namespace

void FeedInputMetersBlock(const MeterBank& meters, int32_t channelMode, const double* a, const double* b, int n) {
  switch (channelMode) {
    case kMeterChannelsInOut: meters.meterA.ProcessBlock(kMeterSelectBoth, a, b, n, meters.overA); break;
    case kMeterChannelsInLR: FeedSideBlock(meters, false, a, b, n); break;
    case kMeterChannelsInMS: FeedSideBlock(meters, true, a, b, n); break;
    // Off and the Out modes land here, so an input call feeds nothing in them.
    default: break;
  }
}

void FeedOutputMetersBlock(const MeterBank& meters, int32_t channelMode, const double* a, const double* b, int n) {
  switch (channelMode) {
    case kMeterChannelsInOut: meters.meterB.ProcessBlock(kMeterSelectBoth, a, b, n, meters.overB); break;
    case kMeterChannelsOutLR: FeedSideBlock(meters, false, a, b, n); break;
    case kMeterChannelsOutMS: FeedSideBlock(meters, true, a, b, n); break;
    // Off and the In modes land here, so an output call feeds nothing in them.
    default: break;
  }
}

// The per-sample counterpart of FeedInputMetersBlock, with the same routing.
void FeedInputMeters(const MeterBank& meters, int32_t channelMode, double a, double b) {
  switch (channelMode) {
    case kMeterChannelsInOut: Feed(meters.meterA, meters.overA, kMeterSelectBoth, a, b); break;
    case kMeterChannelsInLR: FeedSide(meters, false, a, b); break;
    case kMeterChannelsInMS: FeedSide(meters, true, a, b); break;
    default: break;
  }
}

void FeedOutputMeters(const MeterBank& meters, int32_t channelMode, double a, double b) {
  switch (channelMode) {
    case kMeterChannelsInOut: Feed(meters.meterB, meters.overB, kMeterSelectBoth, a, b); break;
    case kMeterChannelsOutLR: FeedSide(meters, false, a, b); break;
    case kMeterChannelsOutMS: FeedSide(meters, true, a, b); break;
    default: break;
  }
}
