// The display's axis windows from their percentages, and pixels both ways.
#include <gtest/gtest.h>

#include <cmath>

#include "display/axis_model.h"

namespace {

struct WindowCase {
  float scale, offset;
  float min, max;
};

TEST(AxisModel, GainWindowFromScaleAtTheFixedOffset) {
  // The span runs from 6 dB at scale 0 to 144 at 100, 75 halfway, and the expected ends keep 0 dB
  // at the same fraction of every window, 7/12 up from the bottom: 84 of 144, 3.5 of 6, 43.75 of
  // 75.
  const WindowCase cases[] = {
      {100.f, 41.666664f, -84.f, 60.f},
      {50.f, 41.666664f, -43.75f, 31.25f},
      {0.f, 41.666664f, -3.5f, 2.5f},
  };
  for (const WindowCase& c : cases) {
    AxisRange a = MakeGainAxis();
    ApplyWindow(a, c.scale, c.offset);
    EXPECT_NEAR(a.visMin, c.min, 1e-4) << c.scale;
    EXPECT_NEAR(a.visMax, c.max, 1e-4) << c.scale;
    EXPECT_NEAR(a.visSpan, c.max - c.min, 1e-4) << c.scale;
  }
}

TEST(AxisModel, LevelWindowOffsetZeroIsTheTopOfTheRange) {
  // Scale sets the span, from 12 dB at 0 to the full 156 at 100; offset places it in the room
  // left, measured down from the top. Example: scale 50 gives 84 dB with 72 of room, and offset 50
  // puts the top 36 below 12, at -24.
  const WindowCase cases[] = {
      {100.f, 0.f, -144.f, 12.f},
      {100.f, 100.f, -144.f, 12.f},  // the full span has nowhere to move
      {0.f, 0.f, 0.f, 12.f},
      {0.f, 100.f, -144.f, -132.f},
      {50.f, 50.f, -108.f, -24.f},   // span 84, centred in the 72 dB of room
  };
  for (const WindowCase& c : cases) {
    AxisRange a = MakeLevelAxis();
    ApplyWindow(a, c.scale, c.offset);
    EXPECT_NEAR(a.visMin, c.min, 1e-4) << c.scale << " " << c.offset;
    EXPECT_NEAR(a.visMax, c.max, 1e-4) << c.scale << " " << c.offset;
  }
}

TEST(AxisModel, FrequencyWindowInDecades) {
  // full is the whole axis in decades; m is the span at scale 0, whose ratio the last check pins.
  const double full = std::log10(24000.0 / 10.0);
  const double m = 0.2552724;
  struct Case { float scale, offset; double lo, hi; };
  // Unlike the level axis, offset 0 here sits at the bottom end. At 50/50 the span is m plus half
  // of full - m, and the low end rises by half the room left.
  const Case cases[] = {
      {100.f, 0.f, 10.0, 24000.0},
      {100.f, 73.f, 10.0, 24000.0},  // whatever the offset
      {0.f, 0.f, 10.0, 10.0 * std::pow(10.0, m)},
      {0.f, 100.f, 24000.0 / std::pow(10.0, m), 24000.0},
      {50.f, 50.f, std::pow(10.0, 1.0 + (full - ((full - m) * 0.5 + m)) * 0.5),
       std::pow(10.0, 1.0 + (full - ((full - m) * 0.5 + m)) * 0.5 + (full - m) * 0.5 + m)},
  };
  for (const Case& c : cases) {
    FrequencyAxis a = MakeDisplayFrequencyAxis();
    ApplyFrequencyWindow(a, c.scale, c.offset);
    EXPECT_NEAR(a.visMin / c.lo, 1.0, 1e-4) << c.scale << " " << c.offset;
    EXPECT_NEAR(a.visMax / c.hi, 1.0, 1e-4) << c.scale << " " << c.offset;
    EXPECT_NEAR(a.visLogSpan, std::log10(c.hi / c.lo), 1e-5);
  }
  FrequencyAxis a = MakeDisplayFrequencyAxis();
  ApplyFrequencyWindow(a, 0.f, 30.f);
  EXPECT_NEAR(a.visMax / a.visMin, 1.8, 1e-4);  // the narrowest window is a factor of 1.8
}

TEST(AxisModel, PixelsMapBothWays) {
  // Plot edges: left 96, top 88, right 786, bottom 424; a higher level maps to a smaller y.
  const IRECT plot(96.f, 88.f, 786.f, 424.f);
  FrequencyAxis f = MakeDisplayFrequencyAxis();
  ApplyFrequencyWindow(f, 40.f, 30.f);
  AxisRange g = MakeGainAxis();
  ApplyWindow(g, 25.f, 41.666664f);
  EXPECT_FLOAT_EQ(XOfFrequency(f, plot, f.visMin), plot.L);
  EXPECT_NEAR(XOfFrequency(f, plot, f.visMax), plot.R, 1e-3);
  EXPECT_FLOAT_EQ(YOfLevel(g, plot, g.visMin), plot.B);
  EXPECT_NEAR(YOfLevel(g, plot, g.visMax), plot.T, 1e-3);
  // Log-linear: the geometric mean of the window's ends sits in the middle.
  EXPECT_NEAR(XOfFrequency(f, plot, std::sqrt(f.visMin * f.visMax)), plot.MW(), 1e-2);
  // Pixel to value and back must land within a few thousandths of a pixel, edges included.
  for (float x : {96.f, 200.5f, 441.f, 785.f}) EXPECT_NEAR(XOfFrequency(f, plot, FrequencyAtX(f, plot, x)), x, 2e-3);
  for (float y : {88.f, 123.25f, 300.f, 424.f}) EXPECT_NEAR(YOfLevel(g, plot, LevelAtY(g, plot, y)), y, 2e-3);
  for (float db : {-12.f, 0.f, 7.5f}) EXPECT_NEAR(LevelAtY(g, plot, YOfLevel(g, plot, db)), db, 1e-4);
}

}  // namespace
