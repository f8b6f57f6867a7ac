// What a curve leaves on the plot: a change wholly below the plot keeps the key, a change
// that a shown segment, a Bezier bulge or a bar top carries onto the plot does not.
#include "display/drawn_curve_key.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/display/display_rig.h"

namespace {

constexpr float kHidden = 106.f;  // the plot's bottom at 100, room for the stroke below
constexpr int kCount = 8;

struct Path {
  std::vector<float> x, y;
};

// A path of eight points, 20 px apart, at the given heights.
Path At(std::vector<float> y) {
  Path p;
  for (int i = 0; i < kCount; ++i) p.x.push_back(10.f + 20.f * float(i));
  p.y = std::move(y);
  return p;
}

CurveKey PathKey(const Path& p, bool bezier) {
  CurveKey k;
  AddPathKey(k, p.x.data(), p.y.data(), int(p.y.size()), bezier, kHidden);
  return k;
}

TEST(DrawnCurveKey, ChangesBelowThePlotKeepThePathsKey) {
  struct Case {
    const char* what;
    bool bezier;
    std::vector<float> before, after;
    bool same;
  };
  const Case cases[] = {
      {"all of a polyline falls on below", false, {300, 310, 320, 330, 340, 350, 360, 370},
       {900, 910, 920, 930, 940, 950, 960, 970}, true},
      {"a polyline's hidden run between shown points", false, {50, 60, 300, 320, 340, 300, 60, 50},
       {50, 60, 300, 900, 340, 300, 60, 50}, true},
      {"the hidden end of a shown segment", false, {50, 60, 300, 320, 340, 300, 60, 50},
       {50, 60, 400, 320, 340, 300, 60, 50}, false},
      {"a shown point", false, {50, 60, 300, 320, 340, 300, 60, 50}, {50, 61, 300, 320, 340, 300, 60, 50}, false},
      {"a point just below the bottom, within the stroke's room", false,
       {300, 310, 320, 103, 340, 350, 360, 370}, {300, 310, 320, 104, 340, 350, 360, 370}, false},
      {"a lone shown point closes the fill", false, {50}, {51}, false},
      {"all of a Bezier falls on below", true, {300, 310, 320, 330, 340, 350, 360, 370},
       {400, 410, 420, 430, 440, 450, 460, 470}, true},
      // Point 0 far below lifts the first control point of segment 2 onto the plot
      // (120 + (120 - 1200) / 4 = -150): that segment bulges up through the plot.
      {"a hidden point whose neighbours' segment bulges onto the plot", true,
       {1200, 120, 120, 120, 120, 120, 120, 120}, {1300, 120, 120, 120, 120, 120, 120, 120}, false},
      {"the same points a little lower: no bulge reaches the plot", true, {140, 120, 120, 120, 120, 120, 120, 120},
       {150, 120, 120, 120, 120, 120, 120, 120}, true},
  };
  for (const Case& c : cases) {
    Path a = At(c.before), b = At(c.after);
    a.x.resize(c.before.size());
    b.x.resize(c.after.size());
    EXPECT_EQ(PathKey(a, c.bezier) == PathKey(b, c.bezier), c.same) << c.what;
  }
}

TEST(DrawnCurveKey, BarsAndColumnsKeepTheirKeyOnlyForWhatDrawsNothing) {
  const uint8_t all[4] = {1, 1, 1, 1}, firstMissing[4] = {0, 1, 1, 1};
  auto bars = [](const std::vector<float>& y, const uint8_t* drawn) {
    CurveKey k;
    AddBarsKey(k, y.data(), drawn, int(y.size()), kHidden);
    return k;
  };
  EXPECT_EQ(bars({200, 300, 50, 60}, all), bars({250, 900, 50, 60}, all));
  EXPECT_NE(bars({200, 300, 50, 60}, all), bars({200, 300, 51, 60}, all));
  EXPECT_NE(bars({200, 300, 50, 60}, all), bars({200, 300, 50, 60}, firstMissing));

  auto columns = [](const std::vector<IColor>& c, const uint8_t* drawn) {
    CurveKey k;
    AddColumnsKey(k, c.data(), drawn, int(c.size()));
    return k;
  };
  // A column without alpha draws nothing, whatever its colour.
  EXPECT_EQ(columns({IColor(0, 0, 0, 1), IColor(128, 9, 9, 9)}, all),
            columns({IColor(0, 0, 0, 0), IColor(128, 9, 9, 9)}, all));
  EXPECT_NE(columns({IColor(1, 0, 0, 0), IColor(128, 9, 9, 9)}, all),
            columns({IColor(0, 0, 0, 0), IColor(128, 9, 9, 9)}, all));
  EXPECT_EQ(columns({IColor(128, 1, 2, 3), IColor(128, 9, 9, 9)}, firstMissing),
            columns({IColor(128, 4, 5, 6), IColor(128, 9, 9, 9)}, firstMissing));
}

// Two spectra whose curves have one key draw one picture. Each case changes a spectrum
// at its hidden parts, or just where a hidden point starts to show: the stroke's miter at
// a sharp peak just below the plot, a Bezier bulge lifted by a point far below.
TEST(DrawnCurveKey, SpectraWithOneKeyDrawOnePicture) {
  displaytest::ControlRig r;
  r.Feed([](int, int64_t) { return 0.f; }, 1);  // the sample rate
  const IRECT& p = r.control->PlotRect();
  const AxisRange& level = r.control->LevelAxis();
  const FrequencyAxis& freq = r.control->FreqAxis();
  // The linear value drawn at a height below the plot.
  const auto below = [&](float px) { return std::pow(10.f, (level.visMin - px / p.H() * level.visSpan) / 20.f); };
  // The bins of the pixel column around 5 kHz, kept off its edges.
  const float peakColumn = std::floor(XOfFrequency(freq, p, 5000.f) - p.L);
  const auto inPeakColumn = [&](float hz) {
    const float at = XOfFrequency(freq, p, hz) - p.L - peakColumn;
    return at > 0.2f && at < 0.8f;
  };
  using Levels = std::function<float(float hz)>;
  // A peak one column wide whose neighbours lie 9.5 px lower: its miter reaches 4.8 px up.
  const auto peak = [&](float px) -> Levels {
    return [&, px](float hz) { return below(inPeakColumn(hz) ? px : px + 9.5f); };
  };
  // The bins below 1 kHz far below the plot, but the one at 100 Hz at `atHundred`.
  const auto low = [&](float px, float atHundred) -> Levels {
    return [&, px, atHundred](float hz) {
      if (hz > 95.f && hz < 105.f) return atHundred;
      return below(hz < 1000.f ? px : 400.f);
    };
  };
  struct Case {
    const char* what;
    int style, resolution;
    Levels before, after;
    bool sameKey;
  };
  const Case cases[] = {
      {"a sharp peak 2 px below the plot moves a pixel", kCurvePeakPixels, 1, peak(2.f), peak(3.f), false},
      {"a sharp peak 20 px below the plot moves a pixel", kCurvePeakPixels, 1, peak(20.f), peak(21.f), true},
      // A silent bin beside bins just below the plot: the Bezier through them bulges up.
      {"a silent bucket beside quiet ones", kCurveSmoothed, 2, low(20.f, 0.f), low(20.f, 1e-35f), false},
      {"the same far below the plot", kCurveSmoothed, 2, low(200.f, 1e-15f), low(230.f, 1e-16f), true},
      {"bars far below the plot", kCurveBars, 39, low(100.f, 0.f), low(130.f, 0.f), true},
      {"a bar's top half a line below the plot", kCurveBars, 39, peak(0.2f), peak(0.4f), false},
  };
  SpectrumControlProbe probe{*r.control};
  const float binHz = probe.SampleRate() * 0.5f / 4095.f;
  for (const Case& c : cases) {
    std::vector<CurveKey> keys;
    std::vector<std::vector<uint8_t>> pictures;
    for (const Levels& levels : {c.before, c.after}) {
      std::vector<float> bins(4096);
      for (size_t j = 0; j < bins.size(); ++j) bins[j] = levels(float(j) * binHz);
      r.g->FillRect(COLOR_BLACK, r.g->GetBounds());
      keys.push_back(probe.DrawKeyed(*r.g, bins, c.style, c.resolution, COLOR_WHITE));
      const ISurfaceInfo s = r.g->GetSurface();
      pictures.emplace_back(s.pixels, s.pixels + size_t(s.stride) * size_t(s.height));
    }
    EXPECT_EQ(keys[0] == keys[1], c.sameKey) << c.what;
    if (keys[0] == keys[1]) {
      EXPECT_TRUE(pictures[0] == pictures[1]) << c.what;
    } else {
      EXPECT_TRUE(pictures[0] != pictures[1]) << c.what << ": the case shows nothing of what it means to";
    }
  }
}

}  // namespace
