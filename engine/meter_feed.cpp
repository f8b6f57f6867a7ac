#include "engine/meter_feed.h"

#include "engine/meter_modes.h"

namespace {

void Feed(LevelMeter& meter, PeakHoldEnvelope& over, int32_t select, double a, double b) {
  meter.Process(select, a, b);
  meter.UpdateHoldAndOver(over);
}

// The modes that meter one side only, as left/right or mid/side.
void FeedSide(const MeterBank& m, bool midSide, double a, double b) {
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

}  // namespace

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
