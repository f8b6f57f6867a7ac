// Meter configuration, reset, channel selects and the routing of the two meters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/ballistic_coefficient.h"
#include "engine/delay_line.h"
#include "engine/level_meter.h"
#include "engine/meter_feed.h"

namespace {

// A constant through the VU ballistic: 3 pi/4 x 201/301.
constexpr double kVuDcGain = 0.75 * 3.14159265358979323846 * 201.0 / 301.0;

// Setup's sixth argument is the offset, and the scale is 10^(-offset/20). For example, -3 dB gives
// 10^0.15 ≈ 1.413 and +20 dB gives 0.1. An offset of 143.9 dB is still nonzero, while 144 dB and
// above give exactly 0.
TEST(LevelMeter, DisplayScaleFollowsTheOffset) {
  struct Row {
    double offsetDb;
    double scale;
  } rows[] = {{0.0, 1.0}, {-3.0, std::pow(10.0, 0.15)}, {-18.0, std::pow(10.0, 0.9)},
              {20.0, 0.1}, {143.9, std::pow(10.0, -143.9 / 20.0)}, {144.0, 0.0}, {200.0, 0.0}};
  LevelMeter meter;
  for (const Row& row : rows) {
    meter.Setup(kMeterTypePeak, 0.0, 0.0, 0.0, 0.0, row.offsetDb, 48000.0, 0.0);
    EXPECT_DOUBLE_EQ(meter.DisplayScale(), row.scale) << row.offsetDb;
  }
  // 20 / ln 10 ≈ 8.6859 turns a natural log of amplitude into dB.
  EXPECT_EQ(meter.DisplayDbFactor(), 8.685889638065037);
}

TEST(LevelMeter, ModesOutsideTheListArePeak) {
  LevelMeter meter;
  // Each of these values falls back to peak, with unity scale and a 144000-sample hold, which is 3
  // s at 48 kHz.
  for (const int32_t mode : {-1, 0, 5, 99}) {
    meter.SetMode(mode, 48000.0, 100);
    EXPECT_EQ(meter.Type(), kMeterTypePeak) << mode;
    EXPECT_EQ(meter.DisplayScale(), 1.0);
    EXPECT_EQ(meter.Hold().HoldLength(), 144000);
  }
}

// Each select reads only its own input; the other input carries a louder signal.
TEST(LevelMeter, ChannelSelectPicksTheInputs) {
  // In each row the selected input carries the smaller value, so reading the other input would
  // show. Mid reads only a, Side only b, and an unknown select such as 7 behaves like Both.
  struct Row {
    int32_t mode;
    int32_t select;
    double a, b;
    double expected;
  } rows[] = {
      {kMeterModePeak, kMeterSelectRight, 0.9, 0.25, 0.25},
      {kMeterModePeak, kMeterSelectSide, 0.9, 0.25, 0.25},
      {kMeterModePeak, kMeterSelectLeft, 0.25, 0.9, 0.25},
      {kMeterModePeak, kMeterSelectMid, 0.25, 0.9, 0.25},
      {kMeterModePeak, kMeterSelectBoth, 0.25, 0.9, 0.9},
      {kMeterModePeak, 7, 0.25, 0.9, 0.9},
      // RMS meters one input as if it fed both: a constant reads itself.
      {kMeterModeRms, kMeterSelectLeft, 0.25, 0.9, 0.25},
      {kMeterModeRms, kMeterSelectRight, 0.9, 0.25, 0.25},
      {kMeterModeRms, kMeterSelectBoth, 0.3, 0.4, std::sqrt((0.09 + 0.16) / 2.0)},
      {kMeterModeVu, kMeterSelectRight, 0.9, 0.25, 0.25 * kVuDcGain},
      {kMeterModeVu, kMeterSelectLeft, 0.25, 0.9, 0.25 * kVuDcGain},
  };
  for (const Row& row : rows) {
    LevelMeter meter;
    meter.SetMode(row.mode, 48000.0, 100);
    // 96000 samples, two seconds, let the averaging meters settle on the constant.
    for (int i = 0; i < 96000; ++i) meter.Process(row.select, row.a, row.b);
    EXPECT_NEAR(meter.Level(), row.expected, 1e-9) << "mode " << row.mode << " select " << row.select;
  }
}

TEST(LevelMeter, LoudnessSelectWeighsOneInput) {
  // One input alone carries half the energy of the same signal on both: -3.01 LU.
  const double fs = 48000.0;
  // On the Both side, sqrt((0.09 + 0.16) / 2) = sqrt(0.125) ≈ 0.3536 for the RMS row. kVuDcGain ≈
  // 1.5734 for the VU rows.
  double both = 0.0, one = 0.0;
  for (const int32_t select : {kMeterSelectBoth, kMeterSelectRight}) {
    LevelMeter meter;
    meter.SetMode(kMeterModeEbuMomentary, fs, 100);
    for (int i = 0; i < 48000; ++i) {
      const double x = 0.3 * std::sin(0.07 * i);
      // Under the Right select, the first input carries a louder 0.9 sine that must not count.
      meter.Process(select, select == kMeterSelectRight ? 0.9 * std::sin(0.2 * i) : x, x);
    }
    (select == kMeterSelectBoth ? both : one) = 20.0 * std::log10(meter.Level());
  }
  // Metering one input alone halves the energy: 10 log10 2 ≈ 3.0103 LU.
  EXPECT_NEAR(both - one, 10.0 * std::log10(2.0), 1e-6);
}

TEST(LevelMeter, ResetClearsTheReadingsAndKeepsTheMode) {
  LevelMeter meter;
  meter.SetMode(kMeterModeRms, 48000.0, 100);
  PeakHoldEnvelope over;
  for (int i = 0; i < 10000; ++i) {
    meter.Process(kMeterSelectBoth, 0.5, 0.5);
    meter.UpdateHoldAndOver(over);
  }
  ASSERT_GT(meter.Level(), 0.0);
  ASSERT_GT(meter.Hold().Value(), 0.0);
  meter.Reset();
  EXPECT_EQ(meter.Level(), 0.0);
  EXPECT_EQ(meter.Hold().Value(), 0.0);
  EXPECT_EQ(meter.Type(), kMeterTypeRms);
  // Reset keeps the RMS type and its 10^0.15 scale, which is that of a -3 dB offset.
  EXPECT_DOUBLE_EQ(meter.DisplayScale(), std::pow(10.0, 0.15));
  // The window starts empty again: one sample of 0.5 over 0.6 s.
  meter.Process(kMeterSelectBoth, 0.5, 0.5);
  // A 0.6 s window is 28800 samples, so one sample of 0.5 reads sqrt(0.25 / 28800) ≈ 0.002946.
  EXPECT_NEAR(meter.Level(), std::sqrt(0.25 / 28800.0), 1e-15);
}

TEST(LevelMeter, InputDelayHoldsTheSignalBack) {
  LevelMeter meter;
  // A 10 ms delay is 480 samples at 48 kHz, so the 481st call is the first to see 1.0.
  meter.Setup(kMeterTypePeak, 0.0, 0.0, 0.0, 0.0, 0.0, 48000.0, 10.0);  // 480 samples
  for (int i = 0; i < 480; ++i) {
    meter.Process(kMeterSelectBoth, 1.0, 1.0);
    ASSERT_EQ(meter.Level(), 0.0) << i;
  }
  meter.Process(kMeterSelectBoth, 1.0, 1.0);
  EXPECT_EQ(meter.Level(), 1.0);
  // Longer than the one-second capacity: cut to it.
  meter.Setup(kMeterTypePeak, 0.0, 0.0, 0.0, 0.0, 0.0, 48000.0, 5000.0);
  for (int i = 0; i < 48000; ++i) meter.Process(kMeterSelectBoth, 1.0, 1.0);
  EXPECT_EQ(meter.Level(), 0.0);
  meter.Process(kMeterSelectBoth, 1.0, 1.0);
  EXPECT_EQ(meter.Level(), 1.0);
}

TEST(DelayLine, DelaysByItsLengthAndPassesAtZero) {
  DelayLine delay;
  delay.Allocate(8);
  EXPECT_EQ(delay.Length(), 8);
  delay.SetLength(3);
  // With length 3, Step returns the value from three calls earlier, or zero until then.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(delay.Step(i), i > 3 ? i - 3 : 0) << i;
  delay.SetLength(0);
  EXPECT_EQ(delay.Step(42.0), 42.0);
  delay.SetLength(100);
  // SetLength clamps into [0, capacity]: 100 becomes 8 and -5 becomes 0.
  EXPECT_EQ(delay.Length(), 8);
  delay.SetLength(-5);
  EXPECT_EQ(delay.Length(), 0);
}

// Which meter sees which signal for every channel mode: the input pair is (1, 0.5) and
// the output pair (0.25, 0.125), so each reading names its source.
TEST(MeterFeed, RoutesByTheChannelMode) {
  // With inputs (1, 0.5), mid is (1 + 0.5) / 2 = 0.75 and side is (1 - 0.5) / 2 = 0.25. With
  // outputs (0.25, 0.125), mid is 0.1875 and side is 0.0625.
  struct Row {
    int32_t channelMode;
    double a, b;  // peak readings of meters A and B
  } rows[] = {
      {kMeterChannelsInOut, 1.0, 0.25},    {kMeterChannelsInLR, 1.0, 0.5},
      {kMeterChannelsOutLR, 0.25, 0.125},  {kMeterChannelsInMS, 0.75, 0.25},
      {kMeterChannelsOutMS, 0.1875, 0.0625}, {kMeterChannelsOff, 0.0, 0.0},
  };
  for (const Row& row : rows) {
    LevelMeter meterA, meterB;
    meterA.SetMode(kMeterModePeak, 48000.0, 100);
    meterB.SetMode(kMeterModePeak, 48000.0, 100);
    PeakHoldEnvelope overA, overB;
    overA.Setup(0.0, BallisticCoefficient(0.1, 48000.0), 144000);
    overB.Setup(0.0, BallisticCoefficient(0.1, 48000.0), 144000);
    const MeterBank bank{meterA, meterB, overA, overB};
    FeedInputMeters(bank, row.channelMode, 1.0, 0.5);
    FeedOutputMeters(bank, row.channelMode, 0.25, 0.125);
    // After a single sample, the peak reading and the held peak both equal that sample's
    // magnitude.
    EXPECT_EQ(meterA.Level(), row.a) << row.channelMode;
    EXPECT_EQ(meterB.Level(), row.b) << row.channelMode;
    EXPECT_EQ(meterA.Hold().Value(), row.a) << row.channelMode;
    // No value reaches full scale, so the over indicator stays 0.
    EXPECT_EQ(overA.Value(), 0.0);
  }
}

TEST(MeterFeed, OverLightsForTheMeterAboveFullScale) {
  LevelMeter meterA, meterB;
  meterA.SetMode(kMeterModePeak, 48000.0, 100);
  meterB.SetMode(kMeterModePeak, 48000.0, 100);
  PeakHoldEnvelope overA, overB;
  overA.Setup(0.0, BallisticCoefficient(0.1, 48000.0), 144000);
  overB.Setup(0.0, BallisticCoefficient(0.1, 48000.0), 144000);
  const MeterBank bank{meterA, meterB, overA, overB};
  // Only the second input's -1.5 exceeds full scale, so only overB lights, at 1.0.
  FeedInputMeters(bank, kMeterChannelsInLR, 0.5, -1.5);
  EXPECT_EQ(overA.Value(), 0.0);
  EXPECT_EQ(overB.Value(), 1.0);
}

}  // namespace
