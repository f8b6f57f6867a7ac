// The curve renderer, style by style, through the recording context.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/display/display_rig.h"

using namespace displaytest;
using testsupport::DrawCall;

namespace {

constexpr int kBins = 4096;
constexpr float kRate = 48000.f;
const float kBinHz = kRate * 0.5f / float(kBins - 1);

// A rig on the full windows (level -144 .. +12 dB, gain -84 .. +60 dB, 10 Hz .. 24 kHz).
struct Renderer : ControlRig {
  Renderer() {
    SetLinked(kFScale, 100.0);
    SetLinked(kGScale, 100.0);
    SetLinked(kGOffset, 0.0);
    SetLinked(kEQScale, 100.0);
    graphics->Clear();
  }
  void Curve(std::vector<float>& bins, int style, bool fill, int n = 4, float slope = 0.f, float offset = 0.f,
             int channel = 0, float** points = nullptr, int numPoints = 0) {
    float* data[3] = {bins.data(), bins.data(), bins.data()};
    control->DrawCurve(*graphics, data, int(bins.size()), points, numPoints, slope, offset, 3.f, IColor(255, 10, 20, 30),
                       channel, style, fill, n, false, 0, -1);
  }
  size_t Count(const char* name) const { return graphics->Named(name).size(); }
  float L() const { return control->PlotRect().L; }
  float B() const { return control->PlotRect().B; }
  float W() const { return control->PlotRect().W(); }
  float H() const { return control->PlotRect().H(); }
  float YLevel(float db) const { return B() - H() * (db + 144.f) / 156.f; }
  float YGain(float db) const { return B() - H() * (db + 84.f) / 144.f; }
  float X(float hz) const { return XOfFrequency(control->FreqAxis(), control->PlotRect(), hz); }
};

TEST(CurveRenderer, StylesOutsideTheTableOnlyClip) {
  Renderer r;
  std::vector<float> bins(kBins, 1.f);
  for (int style : {15, -1, 1000}) {
    r.graphics->Clear();
    r.Curve(bins, style, true);
    ASSERT_EQ(r.graphics->calls.size(), 1u) << style;
    EXPECT_EQ(r.graphics->calls[0].name, "PathClipRegion");
    EXPECT_EQ(r.graphics->calls[0].nums, (std::vector<float>{96.f, 88.f, 786.f, 424.f}));
  }
}

TEST(CurveRenderer, RawBinsDrawEveryVisibleBinUntilted) {
  Renderer r;
  std::vector<float> bins(kBins, 1.f);
  bins[100] = 0.f;  // a bin of 0 drops to -758.5956 dB
  r.Curve(bins, kCurveRawBins, false, 4, 3.f, 12.f);
  const auto moves = r.graphics->Named("PathMoveTo");
  const auto lines = r.graphics->Named("PathLineTo");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_NEAR(double(lines.size()), 4093.0, 1.0);  // bins 1 .. 4094 (or 4093, by the float at the top)
  EXPECT_NEAR(moves[0].nums[0], r.X(kBinHz), 1e-3);  // bin 1, left of the 10 Hz window
  EXPECT_LT(moves[0].nums[0], r.L());
  EXPECT_NEAR(moves[0].nums[1], r.YLevel(0.f), 1e-3);  // no tilt, no offset
  EXPECT_NEAR(lines[98].nums[1], r.YLevel(-758.5956f), 0.05f);
  EXPECT_EQ(r.Count("PathStroke"), 1u);
  const auto stroke = r.graphics->Named("PathStroke")[0].nums;
  EXPECT_EQ(stroke[stroke.size() - 2], 1.f);  // the control's line thickness
}

TEST(CurveRenderer, TiltPivotsAtOneKilohertzForTheLevelStyles) {
  for (int style : {kCurvePeakPixels, kCurveSmoothed, kCurveBars}) {
    for (float slope : {3.f, 0.005f}) {
      Renderer r;
      std::vector<float> bins(kBins, 1.f);
      r.Curve(bins, style, false, style == kCurveBars ? 79 : 2, slope);
      // The point nearest each frequency, from the path or the bar tops.
      auto yAt = [&](float hz) {
        const float x = r.X(hz);
        float best = 1e9f, y = 0.f;
        for (const DrawCall& c : r.graphics->calls) {
          float cx, cy;
          if (c.name == "PathLineTo" || c.name == "PathMoveTo") {
            cx = c.nums[0];
            cy = c.nums[1];
          } else if (c.name == "PathCubicBezierTo") {
            cx = c.nums[4];
            cy = c.nums[5];
          } else if (c.name == "DrawHorizontalLine") {
            cx = 0.5f * (c.nums[1] + c.nums[2]);
            cy = c.nums[0];
          } else {
            continue;
          }
          if (std::fabs(cx - x) < best) {
            best = std::fabs(cx - x);
            y = cy;
          }
        }
        return LevelAtY(r.control->LevelAxis(), r.control->PlotRect(), y);
      };
      const float tilt = slope >= 0.01f ? slope : 0.f;
      // A bucket or bar holds the level of its highest frequency.
      const float tol = style == kCurveBars ? 0.5f : style == kCurveSmoothed ? 0.15f : 0.05f;
      EXPECT_NEAR(yAt(1000.f), 0.f, tol + 0.05f) << style << " " << slope;
      EXPECT_NEAR(yAt(2000.f) - yAt(500.f), 2.f * tilt, 2.f * tol + 0.1f) << style << " " << slope;
    }
  }
}

TEST(CurveRenderer, PeakPixelsTakeTheColumnMaximum) {
  Renderer r;
  std::vector<float> bins(kBins, 0.001f);
  const int k = int(std::lround(1000.f / kBinHz));
  bins[size_t(k)] = 1.f;
  r.Curve(bins, kCurvePeakPixels, true);
  const auto lines = r.graphics->Named("PathLineTo");
  // Fill: the path, down to -200 dB and back to the left edge; then the stroke's path.
  ASSERT_EQ(r.Count("PathFill"), 1u);
  const DrawCall fill = r.graphics->Named("PathFill")[0];
  EXPECT_EQ(r.Count("PathStroke"), 1u);
  float top = 1e9f, topX = 0.f;
  for (const DrawCall& c : lines)
    if (c.nums[1] < top) {
      top = c.nums[1];
      topX = c.nums[0];
    }
  EXPECT_NEAR(top, r.YLevel(0.f), 1e-3);
  EXPECT_NEAR(topX, std::floor(r.X(float(k) * kBinHz) - r.L()) + r.L(), 1e-3);
  // Every column right of the first holds a point: bins are denser than pixels up there.
  float lastX = 0.f;
  for (const DrawCall& c : lines) lastX = std::max(lastX, c.nums[0]);
  EXPECT_EQ(lastX, r.L() + 689.f);
}

TEST(CurveRenderer, SmoothedBucketsAreJoinedByBeziers) {
  Renderer r;
  std::vector<float> bins(kBins, 0.01f);
  r.Curve(bins, kCurveSmoothed, false, 2);
  const auto moves = r.graphics->Named("PathMoveTo");
  const auto curves = r.graphics->Named("PathCubicBezierTo");
  ASSERT_EQ(moves.size(), 1u);
  // 345 buckets of 2 px (346 with the last edge); the lowest ones get no bin.
  EXPECT_GT(curves.size(), 200u);
  EXPECT_LE(curves.size(), 345u);
  // A flat spectrum: every control point on the line (the quarter rule keeps them there).
  for (const DrawCall& c : curves) {
    EXPECT_NEAR(c.nums[1], r.YLevel(-40.f), 1e-3);
    EXPECT_NEAR(c.nums[3], r.YLevel(-40.f), 1e-3);
  }
  // More pixels per bucket than the plot has: one bucket, a single point.
  r.graphics->Clear();
  r.Curve(bins, kCurveSmoothed, false, 2000);
  EXPECT_EQ(r.Count("PathMoveTo"), 1u);
  EXPECT_EQ(r.Count("PathCubicBezierTo"), 0u);
}

TEST(CurveRenderer, BarsAreCentredOnTheirSteps) {
  Renderer r;
  std::vector<float> bins(kBins, 0.1f);
  r.Curve(bins, kCurveBars, true, 19);
  const auto tops = r.graphics->Named("DrawHorizontalLine");
  ASSERT_EQ(tops.size(), 20u);
  EXPECT_EQ(r.Count("PathRect"), 20u);
  EXPECT_EQ(r.Count("PathFill"), 20u);
  const float s = 690.f / 19.f;
  EXPECT_NEAR(tops[0].nums[1], r.L() - (s - 1.f) / 2.f, 1e-3);  // bar 0 centred on the left edge
  EXPECT_NEAR(tops[19].nums[2], r.L() + 690.f + (s - 1.f) / 2.f, 1e-3);
  EXPECT_NEAR(tops[5].nums[2] - tops[5].nums[1], s - 1.f, 1e-3);
  EXPECT_NEAR(tops[5].nums[0], r.YLevel(-20.f), 1e-3);
  // Unfilled: the tops alone.
  r.graphics->Clear();
  r.Curve(bins, kCurveBars, false, 19);
  EXPECT_EQ(r.Count("PathRect"), 0u);
  EXPECT_EQ(r.Count("DrawHorizontalLine"), 20u);
}

TEST(CurveRenderer, GainWindowBarsRiseFromZeroDbWithoutFill) {
  Renderer r;
  std::vector<float> bins(kBins, 2.f);  // +6 dB
  r.Curve(bins, kCurveEqBars, false, 9);
  const auto bodies = r.graphics->Named("DrawLine");
  ASSERT_EQ(bodies.size(), 10u);
  EXPECT_NEAR(bodies[3].nums[1], r.YGain(6.0206f), 1e-2);
  EXPECT_NEAR(bodies[3].nums[3], r.YGain(0.f), 1e-3);
  EXPECT_NEAR(bodies[3].nums[4], 690.f / 9.f - 1.f, 1e-3);  // s - 1 thick
  EXPECT_EQ(bodies[3].color.A, 255 - 128);
  EXPECT_EQ(r.Count("DrawHorizontalLine"), 10u);
  EXPECT_EQ(r.Count("PathFill"), 0u);

  // Point bars take the minimum, starting from 1.0 (0 dB).
  std::vector<float> hz = {1000.f, 1001.f}, values = {4.f, 2.f};
  float* points[2] = {hz.data(), values.data()};
  r.graphics->Clear();
  r.Curve(bins, kCurveEqBarsPoints, true, 9, 0.f, 0.f, 0, points, 2);
  for (const DrawCall& c : r.graphics->Named("DrawHorizontalLine")) EXPECT_NEAR(c.nums[0], r.YGain(0.f), 1e-3);
}

TEST(CurveRenderer, PointStylesNeedPoints) {
  Renderer r;
  std::vector<float> bins(kBins, 1.f);
  for (int style : {kCurveEqRawPoints, kCurveEqPeakPixelsPoints, kCurveEqSmoothedPoints, kCurveEqBarsPoints}) {
    r.graphics->Clear();
    r.Curve(bins, style, true, 4);
    EXPECT_EQ(r.graphics->calls.size(), 1u) << style;
  }
  // Raw points: point 0 first, then the visible ones.
  std::vector<float> hz(101), values(101, 0.5f);
  for (int i = 0; i <= 100; ++i) hz[size_t(i)] = 240.f * float(i);
  float* points[2] = {hz.data(), values.data()};
  r.graphics->Clear();
  r.Curve(bins, kCurveEqRawPoints, false, 4, 0.f, 0.f, 0, points, 101);
  EXPECT_EQ(r.Count("PathMoveTo"), 1u);
  EXPECT_EQ(r.Count("PathLineTo"), 101u);
}

TEST(CurveRenderer, TheReferenceComesFromItsCallbackAndAnEmptyOneDrawsNothing) {
  Renderer r;
  int calls = 0, zeroCalls = 0;
  Probe(r.control).ReferenceFunc() = [&](IPlugAU*, int i, float& f, float& v) {
    ++calls;
    if (i == 0) ++zeroCalls;
    if (i >= 0 && i < int(r.refHz.size())) {
      f = r.refHz[size_t(i)];
      v = r.refValue[size_t(i)];
    }
    return int(r.refHz.size());
  };
  std::vector<float> bins(kBins, 1.f);
  r.Curve(bins, kCurveReference, true);
  r.Curve(bins, kCurveReferenceBars, true, 39);
  EXPECT_EQ(zeroCalls, 0);
  EXPECT_EQ(r.Count("PathStroke") + r.Count("PathFill") + r.Count("DrawHorizontalLine"), 0u);

  r.refHz = {5.f, 100.f, 1000.f, 30000.f};
  r.refValue = {1.f, 1.f, 0.5f, 1.f};
  calls = 0;
  r.graphics->Clear();
  r.Curve(bins, kCurveReference, true, 4, 0.f, -6.f);
  EXPECT_EQ(calls, 2 * (1 + 4));  // the count and every point, for the fill and the stroke
  const auto lines = r.graphics->Named("PathLineTo");
  EXPECT_NEAR(lines[1].nums[0], r.X(1000.f), 1e-3);
  EXPECT_NEAR(lines[1].nums[1], r.YLevel(-6.f - 6.0206f), 1e-2);
  // Bars: points outside the window keep their own frequency in the end bars.
  r.graphics->Clear();
  r.Curve(bins, kCurveReferenceBars, false, 39, 3.f, 0.f);
  const auto tops = r.graphics->Named("DrawHorizontalLine");
  ASSERT_EQ(tops.size(), 40u);
  EXPECT_NEAR(tops[0].nums[0], r.YLevel(3.f * (std::log2(5.f) - std::log2(1000.f))), 1e-2);
}

TEST(CurveRenderer, TheResponseIsSampledOncePerColumnAfterAPrepareCall) {
  Renderer r;
  std::vector<std::pair<float, int>> asked;
  r.response = [&](float hz, int channel, int band) {
    asked.push_back({hz, band});
    EXPECT_EQ(channel, 3);
    return hz > 900.f && hz < 1100.f ? 6.f : 0.f;
  };
  float* none[1] = {nullptr};
  r.control->DrawCurve(*r.graphics, none, 0, nullptr, 0, 0.f, 0.f, 3.f, IColor(255, 1, 2, 3), 0, kCurveEqResponse, true,
                       1, false, 3, 5);
  ASSERT_EQ(asked.size(), size_t(1 + 2 * 690));
  EXPECT_EQ(asked[0].first, -1.f);
  EXPECT_EQ(asked[0].second, 5);  // the prepare names what the curve reads: the band
  EXPECT_EQ(asked[1].second, 5);
  EXPECT_NEAR(asked[1].first, 10.f, 1e-3);
  const auto fills = r.graphics->Named("PathFill");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].color, IColor(32, 1, 2, 3));
  const auto strokes = r.graphics->Named("PathStroke");
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].nums[strokes[0].nums.size() - 2], 3.f);  // width x the line thickness
  asked.clear();
  r.control->DrawCurve(*r.graphics, none, 0, nullptr, 0, 0.f, 0.f, 1.f, IColor(255, 1, 2, 3), 0, kCurveEqResponse,
                       false, 1, false, 3, -1);
  ASSERT_EQ(asked.size(), size_t(1 + 690));
  EXPECT_EQ(asked[0].first, -1.f);
  EXPECT_EQ(asked[0].second, -1);  // or the sum
}

TEST(CurveRenderer, LevelFillsShadeDownAndGainFillsTintToZeroDb) {
  Renderer r;
  std::vector<float> bins(kBins, 0.1f);
  r.Curve(bins, kCurvePeakPixels, true);
  const DrawCall level = r.graphics->Named("PathFill")[0];
  // A vertical gradient over the plot: alpha 31 at the top, 0 at the bottom.
  EXPECT_EQ(level.color, IColor(31, 10, 20, 30));
  r.graphics->Clear();
  r.Curve(bins, kCurveEqPeakPixels, true);
  const auto lines = r.graphics->Named("PathLineTo");
  ASSERT_GE(lines.size(), 2u);
  // The fill's path closes along 0 dB before its fill.
  bool closesAtZero = false;
  for (const DrawCall& c : lines)
    if (std::fabs(c.nums[0] - r.L()) < 1e-3f && std::fabs(c.nums[1] - r.YGain(0.f)) < 1e-3f) closesAtZero = true;
  EXPECT_TRUE(closesAtZero);
  EXPECT_EQ(r.graphics->Named("PathFill")[0].color, IColor(32, 10, 20, 30));
}

struct InplaceCase {
  int mode;
  float db;
  IColor expected;
};

TEST(CurveRenderer, InPlaceSpectrogramBands) {
  const InplaceCase cases[] = {
      {1, -105.f, IColor(128, 0, 0, 255)},   // a quarter of the full level window: blue
      {1, -66.f, IColor(128, 255, 255, 0)},  // half: yellow
      {1, -27.f, IColor(128, 0, 255, 0)},    // three quarters: green
      {1, 12.f, IColor(128, 255, 0, 0)},
      {1, -144.f, IColor(0, 0, 0, 0)},
      {2, -20.f, IColor(128, 255, 0, 0)},    // heat map: the peak level is red
  };
  for (const InplaceCase& c : cases) {
    Renderer r;
    ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.inplaceMode = c.mode; });
    std::vector<float> bins(kBins, std::pow(10.f, c.db / 20.f));
    r.Curve(bins, kCurvePeakPixels, false, 4, 0.f, 0.f, 2);
    const auto lines = r.graphics->Named("DrawLine");
    ASSERT_EQ(lines.size(), 690u);
    const DrawCall& mid = lines[400];
    EXPECT_EQ(mid.nums[1], r.B() - 48.f);
    EXPECT_EQ(mid.nums[3], r.B() - 32.f);
    EXPECT_NEAR(mid.color.R, c.expected.R, 1) << c.db;
    EXPECT_NEAR(mid.color.G, c.expected.G, 1) << c.db;
    EXPECT_NEAR(mid.color.B, c.expected.B, 1) << c.db;
    EXPECT_NEAR(mid.color.A, c.expected.A, 1) << c.db;
    const auto texts = r.graphics->Named("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "OUT");
  }
}

TEST(CurveRenderer, InPlaceHeatMapAndChannels) {
  Renderer r;
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.inplaceMode = 2; });
  std::vector<float> bins(kBins, std::pow(10.f, -100.f / 20.f));
  const int k = int(std::lround(1000.f / kBinHz));
  bins[size_t(k)] = 1.f;
  r.Curve(bins, kCurveSmoothed, false, 2, 0.f, 0.f, 0);
  const auto lines = r.graphics->Named("DrawLine");
  ASSERT_EQ(lines.size(), 690u);
  EXPECT_EQ(lines[0].nums[1], r.B() - 68.f);
  const int column = int(r.X(float(k) * kBinHz) - r.L());
  EXPECT_EQ(lines[size_t(column)].color, IColor(128, 255, 0, 0));
  // 100 dB below the peak, beyond the 156 dB window? No: 100 < 156, so not black.
  EXPECT_GT(lines[10].color.A, 0);
  EXPECT_EQ(r.graphics->Named("DrawText")[0].text, "IN");
  // Channel 1 draws neither band nor label.
  r.graphics->Clear();
  r.Curve(bins, kCurveBars, false, 19, 0.f, 0.f, 1);
  EXPECT_EQ(r.Count("DrawLine"), 0u);
  EXPECT_EQ(r.Count("DrawText"), 0u);
}

// The bins' grouping on the plot is kept from one curve to the next; after the window,
// the plot's width or the sample rate changed, a curve draws as on a renderer that never
// saw the old ones.
TEST(CurveRenderer, AKeptGroupingOfTheBinsDrawsAsAFreshOne) {
  struct Change {
    const char* what;
    std::function<void(Renderer&)> apply;
  };
  const Change changes[] = {
      {"zoomed in", [](Renderer& r) { r.SetLinked(kFScale, 40.0); }},
      {"panned", [](Renderer& r) {
         r.SetLinked(kFScale, 40.0);
         r.SetLinked(kFOffset, 70.0);
       }},
      {"narrower", [](Renderer& r) {
         r.control->SetTargetAndDrawRECTs(IRECT(92.f, 84.f, 600.f, 428.f));
         r.control->OnResize();
       }},
      {"a new rate", [](Renderer& r) { r.Feed([](int, int64_t) { return 0.f; }, 1, 44100.f); }},
  };
  std::vector<float> bins(kBins);
  for (size_t j = 0; j < bins.size(); ++j) bins[j] = std::pow(10.f, -float(j % 97) / 10.f);
  for (const Change& c : changes) {
    for (int style : {kCurvePeakPixels, kCurveSmoothed, kCurveBars}) {
      const int n = style == kCurveBars ? 39 : 2;
      Renderer lived, fresh;
      for (Renderer* r : {&lived, &fresh}) {
        ChangeSettings(r->control, [](SpectrumDisplaySettings& s) { s.inplaceMode = 1; });
        r->Feed([](int, int64_t) { return 0.f; }, 1, 48000.f);
      }
      lived.Curve(bins, style, true, n);
      for (Renderer* r : {&lived, &fresh}) {
        c.apply(*r);
        r->graphics->Clear();
        r->Curve(bins, style, true, n);
      }
      ASSERT_EQ(lived.graphics->calls.size(), fresh.graphics->calls.size()) << c.what << ", style " << style;
      for (size_t i = 0; i < lived.graphics->calls.size(); ++i) {
        const DrawCall &a = lived.graphics->calls[i], &b = fresh.graphics->calls[i];
        ASSERT_TRUE(a.name == b.name && a.nums == b.nums && a.color == b.color)
            << c.what << ", style " << style << ", call " << i << " " << a.name;
      }
    }
  }
}

}  // namespace
