// The audio-thread calls of the meters and the loudness matcher never allocate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/ballistic_coefficient.h"
#include "engine/level_meter.h"
#include "engine/loudness_matcher.h"
#include "engine/meter_feed.h"
#include "tests/support/alloc_counter.h"

namespace {

TEST(MetersRealTime, FeedingEveryModeAllocatesNothing) {
  const double fs = 44100.0;
  // The loops assume the mode and channel constants are contiguous from first to last.
  for (int32_t mode = kMeterModePeak; mode <= kMeterModeVu; ++mode) {
    for (int32_t channels = kMeterChannelsInOut; channels <= kMeterChannelsOff; ++channels) {
      LevelMeter meterA, meterB;
      meterA.SetMode(mode, fs, 100);
      meterB.SetMode(mode, fs, 100);
      PeakHoldEnvelope overA, overB;
      overA.Setup(0.0, BallisticCoefficient(0.1, fs), static_cast<int32_t>(3.0 * fs));
      overB.Setup(0.0, BallisticCoefficient(0.1, fs), static_cast<int32_t>(3.0 * fs));
      const MeterBank bank{meterA, meterB, overA, overB};
      // Setup before the guard is not counted; only the per-sample feeding is.
      testsupport::AllocationGuard guard;
      for (int i = 0; i < 20000; ++i) {
        const double x = std::sin(0.01 * i);
        FeedInputMeters(bank, channels, x, 0.5 * x);
        // The 1.2 × x output exceeds full scale, so the over path runs too.
        FeedOutputMeters(bank, channels, 1.2 * x, -x);
      }
      EXPECT_EQ(guard.Count(), 0u) << "mode " << mode << " channels " << channels;
    }
  }
}

TEST(MetersRealTime, EngineTypesAllocateNothing) {
  for (int32_t type = kMeterTypeMeanSquare; type <= kMeterTypeFastVu; ++type) {
    LevelMeter meter;
    // Nonzero ballistic arguments and a 1 ms input delay make each engine type exercise its
    // filters and its delay line.
    meter.Setup(type, 0.3, 0.1, 0.5, 0.2, 0.0, 48000.0, 1.0);
    testsupport::AllocationGuard guard;
    for (int i = 0; i < 20000; ++i) meter.Process(kMeterSelectBoth, std::sin(0.01 * i), 0.3);
    EXPECT_EQ(guard.Count(), 0u) << "type " << type;
  }
}

TEST(MetersRealTime, LoudnessMatcherAllocatesNothing) {
  for (int32_t mode = kLoudnessMatchOff; mode <= kLoudnessMatchSlow; ++mode) {
    LoudnessMatcher matcher;
    // A 512-sample input delay makes the matcher's delay lines run during the counted calls.
    matcher.Setup(mode, 512, 48000.0, 12.0);
    testsupport::AllocationGuard guard;
    double sum = 0.0;
    for (int i = 0; i < 20000; ++i) {
      const double x = std::sin(0.01 * i);
      sum += matcher.ComputeGain(true, x, x, 2.0 * x, 2.0 * x);
    }
    EXPECT_EQ(guard.Count(), 0u) << "mode " << mode;
    // Using the sum keeps each ComputeGain result live, and it checks that the gains come out
    // positive overall.
    EXPECT_GT(sum, 0.0);
  }
}

}  // namespace
