// One bad sample from the host (NaN, +inf, -inf) in one channel must cost nothing but
// that sample: the road takes it as 0 before anything keeps it, so the whole output is,
// bit for bit, the output for the same input with 0 in its place, and finite throughout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/fir_modes.h"
#include "tests/road_e2e/road_harness.h"
#include "tests/support/recording_graphics.h"

namespace {

using namespace roadtest;

struct Rendered {
  Channels out;
  double levelA, levelB, matched;
};

// A bell on the channel the bad samples do not reach, a shelf on the side signal and
// the loudness matcher on: each would carry a bad sample across or keep it for ever.
Rendered RenderWith(int filterMode, int osMode, int badChannel, const Channels& in) {
  Road road({48000.0, 512, 2, "REAPER", true, true});
  std::vector<testsupport::ShownMessageBox> shown;
  EXPECT_TRUE(testsupport::OpenEditorWithRecordingGraphics(road.Plug(), shown));  // the analyser feed runs
  road.Set(kFilterMode, filterMode);
  road.Set(kos_mode, osMode);
  road.Set(kLevmatchLiteMode, 1);
  road.SetBand(0, 0, 0, 1000.0, 9.0, 2.0, badChannel == 0 ? 2 : 1);
  road.SetBand(1, 4, 1, 3000.0, -6.0, 0.7, 4);
  const Channels out = road.RenderDouble(in);
  return {out, road.Plug().MeterA().Level(), road.Plug().MeterB().Level(), road.Plug().Matcher().MatchedDifference()};
}

TEST(NonFiniteInput, ABadSampleIsTakenAsZeroInEveryModeAndFactor) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  const int at[] = {1000, 1733, 2400};
  for (int mode = 0; mode < kFilterModeCount; ++mode) {
    for (int os = 0; os <= 2; ++os) {
      const int factor = 1 << os;
      const int latency = 200 + (mode > 0 ? (IsLinearPhaseFilterMode(mode) ? 3 : 2) * FirLength(mode, factor) / factor : 0);
      const int length = at[2] + latency + 2048;
      const Channels clean = {PinkNoise(length, 3), PinkNoise(length, 4)};
      for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE("filter mode " + std::to_string(mode) + ", OS mode " + std::to_string(os) + ", channel " +
                     std::to_string(channel));
        Channels zeroed = clean, damaged = clean;
        for (int k = 0; k < 3; ++k) {
          zeroed[size_t(channel)][size_t(at[k])] = 0.0;
          damaged[size_t(channel)][size_t(at[k])] = bad[k];
        }
        const Rendered expected = RenderWith(mode, os, channel, zeroed);
        const Rendered got = RenderWith(mode, os, channel, damaged);
        for (int c = 0; c < 2; ++c) {
          ASSERT_TRUE(AllFinite(got.out[size_t(c)])) << "output channel " << c;
          ASSERT_EQ(got.out[size_t(c)], expected.out[size_t(c)]) << "output channel " << c;
        }
        EXPECT_EQ(got.levelA, expected.levelA);
        EXPECT_EQ(got.levelB, expected.levelB);
        EXPECT_EQ(got.matched, expected.matched);
      }
    }
  }
}

}  // namespace
