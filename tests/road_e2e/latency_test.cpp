// With every band off, an impulse comes out once, exactly at the latency the plug-in
// reported to the host: plain in zero latency, scaled by the FIR window's end value in
// the FIR modes, and as a symmetric band-limited pulse through the oversampler.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/fir_modes.h"
#include "engine/window.h"
#include "tests/road_e2e/road_harness.h"

namespace {

using namespace roadtest;

struct LatencyCase {
  int filterMode;
  int osMode;  // 0 off, 1 2x, 2 4x
  double rate;
  int block;
};

std::string Name(const LatencyCase& c) {
  return "mode " + std::to_string(c.filterMode) + " os " + std::to_string(c.osMode) + " rate " +
         std::to_string(int(c.rate)) + " block " + std::to_string(c.block);
}

// The FIR impulses' value at their first tap: the falling half of a squared Hann window of
// 2N points, once in each of the two stages.
double FirScale(int filterMode, int factor) {
  if (filterMode == 0) return 1.0;
  const int n = FirLength(filterMode, factor);
  std::unique_ptr<double[]> w(MakeWindow(2 * n, kWindow_HannSquared, false));
  return w[size_t(n)] * w[size_t(n)];
}

// One instance goes through the modes in turn, as a user switches them while the host
// plays silence; each switch must bring its own latency.
void CheckImpulseAtLatency(Road& road, const LatencyCase& c) {
  SCOPED_TRACE(Name(c));
  // The factor first: switching the mode then builds the long impulses only once.
  road.Set(kos_mode, c.osMode);
  road.Set(kFilterMode, c.filterMode);
  const int latency = road.HostLatency();
  EXPECT_EQ(latency, road.Plug().ComputedLatency());
  const int factor = 1 << c.osMode;
  if (c.filterMode > 0) {
    EXPECT_GE(latency, 2 * FirLength(c.filterMode, factor) / factor);
  }
  if (c.filterMode == 0 && c.osMode == 0) {
    EXPECT_EQ(latency, 0);
  }

  const int tail = 1200;  // covers the resampler's pulse on both sides
  const int preRoll = std::max(2 * c.block, tail) + 17;  // the impulse sits inside a block
  const int length = preRoll + latency + tail;
  road.refusedBlocks = 0;
  const Channels out = road.Render({Impulse(length, preRoll, 1.0), Impulse(length, preRoll, -0.5)});
  ASSERT_EQ(road.refusedBlocks, 0);
  const size_t at = size_t(preRoll + latency);
  const double scale = FirScale(c.filterMode, factor);

  if (c.osMode == 0) {
    // Float output: the scale is resolved to a few units in the last place.
    EXPECT_NEAR(out[0][at], scale, 2e-7);
    EXPECT_NEAR(out[1][at], -0.5 * scale, 1e-7);
    for (int ch = 0; ch < 2; ++ch) {
      Signal rest = out[size_t(ch)];
      rest[at] = 0.0;
      EXPECT_LT(MaxAbs(rest), 1e-6) << "channel " << ch << " has more than one impulse";
    }
    return;
  }

  // Through the oversampler: one symmetric pulse whose peak is at the latency.
  for (int ch = 0; ch < 2; ++ch) {
    SCOPED_TRACE("channel " + std::to_string(ch));
    const Signal& y = out[size_t(ch)];
    const double gain = ch == 0 ? 1.0 : -0.5;
    EXPECT_EQ(PeakIndex(y), at);
    EXPECT_GT(y[at] * gain, 0.5 * gain * gain);
    double asymmetry = 0.0, sum = 0.0;
    for (int j = 1; j < tail; ++j) asymmetry = std::max(asymmetry, std::fabs(y[at - size_t(j)] - y[at + size_t(j)]));
    for (double v : y) sum += v;
    EXPECT_LT(asymmetry, 1e-5 * std::fabs(gain)) << "the pulse is not symmetric around the latency";
    EXPECT_NEAR(sum, gain * scale, 1e-4) << "the pulse's area (gain at DC)";
    EXPECT_LT(MaxAbs(y, 0, at - size_t(tail)), 1e-6) << "output before the pulse";
  }
}

TEST(RoadLatency, EveryModeAndFactorAt48kWithOddBlocks) {
  Road road({48000.0, 333, 2, "Reaper", true, true});
  for (int mode = 0; mode < kFilterModeCount; ++mode) {
    for (int os = 0; os <= 2; ++os) {
      // The Max modes have 16384 x factor taps: they run once each, here.
      CheckImpulseAtLatency(road, {mode, os, 48000.0, 333});
    }
  }
  EXPECT_GT(road.host.latencyNotifications, 0);
  EXPECT_EQ(road.allocations, 0u);
}

TEST(RoadLatency, EveryRateAndBlockSizeForTheShorterModes) {
  const struct {
    int filterMode, osMode;
  } modes[] = {{0, 0}, {0, 1}, {0, 2}, {4, 1}};
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    for (int block : {64, 333, 1000}) {
      Road road({rate, block, 2, "Reaper", true, true});
      for (const auto& m : modes) CheckImpulseAtLatency(road, {m.filterMode, m.osMode, rate, block});
    }
  }
}

}  // namespace
