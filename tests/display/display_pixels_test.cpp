// The display through the plug-in, probed by its pixels: handles where their bands are,
// the summed response's peak, the reference curve, the spectrogram, and live spectra that
// rise where the input has energy. PNG copies go to $PLENDOR_DISPLAY_PNG_DIR when set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/band_rainbow.h"
#include "tests/display/display_rig.h"

using namespace displaytest;

namespace {

constexpr double kPi = 3.14159265358979323846;

void SavePng(const PlugRig& r, const char* name) {
  if (const char* dir = std::getenv("PLENDOR_DISPLAY_PNG_DIR"))
    testsupport::SaveSurfacePng(*r.g, std::string(dir) + "/" + name + ".png");
}

int R(uint32_t p) { return int((p >> 16) & 255u); }
int G(uint32_t p) { return int((p >> 8) & 255u); }
int B(uint32_t p) { return int(p & 255u); }
bool Near(uint32_t p, const IColor& c, int tolerance) {
  return std::abs(R(p) - c.R) <= tolerance && std::abs(G(p) - c.G) <= tolerance && std::abs(B(p) - c.B) <= tolerance;
}


// The topmost row in column x whose pixel is near `c`, or -1.
int TopOf(const PlugRig& r, int x, const IColor& c, int tolerance) {
  const IRECT& p = r.Plot();
  for (int y = int(p.T); y < int(p.B); ++y)
    if (Near(testsupport::PixelAt(*r.g, x, y), c, tolerance)) return y;
  return -1;
}

TEST(DisplayPixels, ABandsHandleSitsWhereItsFrequencyAndGainMap) {
  PlugRig r;
  r.Bell(6, 1000.0, 6.0, 1.0);
  r.Draw();
  SavePng(r, "handle");
  const float x = r.XOf(1000.f), y = r.YOfGain(6.f);
  EXPECT_NEAR(r.HandleX(6), x, 0.01f);
  EXPECT_NEAR(r.HandleY(6), y, 0.01f);
  // The disc's centre has the band's rainbow colour; a step beside the ring does not.
  const IColor band = RainbowColor(BandRainbowPosition(6, 12), 255);
  EXPECT_TRUE(Near(testsupport::PixelAt(*r.g, int(x), int(y)), band, 24));
  EXPECT_FALSE(Near(testsupport::PixelAt(*r.g, int(x) + 14, int(y) - 14), band, 24));
}

// The handle covers the very top of the curve: the peak's column is found as the middle,
// on the log axis, of the two columns where the curve crosses half its height.
TEST(DisplayPixels, TheSummedResponseOfOneBellPeaksAtItsFrequency) {
  for (double hz : {150.0, 1000.0, 6000.0}) {
    PlugRig r;
    r.Set(kShowAddEQCurves, 0);
    r.Bell(4, hz, 12.0, 2.0);
    r.Draw();
    SavePng(r, "bell");
    const IColor sum = r.control->Color(6);
    const IRECT& p = r.Plot();
    const float half = r.YOfGain(6.f);
    int left = -1, right = -1;
    for (int x = int(p.L) + 40; x < int(p.R) - 40; ++x) {
      const int y = TopOf(r, x, sum, 40);
      if (y < 0) continue;
      if (y <= half && left < 0) left = x;
      if (y <= half) right = x;
    }
    ASSERT_GE(left, 0) << hz;
    EXPECT_NEAR(0.5f * float(left + right), r.XOf(float(hz)), 1.5f) << hz;
    // Beside the handle the curve is lower than at its edge on either side.
    const float x0 = r.XOf(float(hz));
    EXPECT_GT(TopOf(r, int(x0) - 30, sum, 40), TopOf(r, int(x0) - 12, sum, 40)) << hz;
    EXPECT_GT(TopOf(r, int(x0) + 30, sum, 40), TopOf(r, int(x0) + 12, sum, 40)) << hz;
  }
}

// The row of column x where the reference's orange stands out most (R - B), or -1 where
// it shows nowhere.
int ReferenceRow(const PlugRig& r, int x) {
  const IRECT& p = r.Plot();
  int best = -1, bestScore = 60;
  for (int y = int(p.T); y < int(p.B) - 32; ++y) {
    const uint32_t px = testsupport::PixelAt(*r.g, x, y);
    const int score = R(px) - B(px);
    if (score > bestScore) {
      bestScore = score;
      best = y;
    }
  }
  return best;
}

TEST(DisplayPixels, TheReferenceCurveAppearsWhenShownAndNotOverTheSpectrogram) {
  PlugRig r;
  r.Set(kShowFilterResponse, 0);
  const int x = int(r.XOf(1000.f));
  r.Draw();
  EXPECT_LT(ReferenceRow(r, x), 0);
  r.Set(kShowReference, 1);
  r.Draw();
  SavePng(r, "reference");
  EXPECT_NEAR(ReferenceRow(r, x), r.YOfSpectrum(-18.f), 1.f);  // the default curve, no offset
  r.Set(kRefAGV, 12.0);
  r.Draw();
  EXPECT_NEAR(ReferenceRow(r, x), r.YOfSpectrum(-6.f), 1.f);
  r.Set(kSpectrumCurveType, 4);  // bars: the reference in bars too
  r.Draw();
  SavePng(r, "reference_bars");
  EXPECT_NEAR(ReferenceRow(r, x), r.YOfSpectrum(-6.f), 1.f);
  r.Set(kShowSpectrogram, 1);
  r.Draw();
  EXPECT_LT(ReferenceRow(r, x), 0);
}

// A sine through the plug-in: the frames reach the display on the idle ticks, and its
// live output curve is highest at the sine's frequency.
TEST(DisplayPixels, ALiveCurveRisesWhereTheInputHasEnergy) {
  for (double hz : {1000.0, 200.0}) {
    PlugRig r;
    r.Set(kShowFilterResponse, 0);
    r.Set(kPreFilterSpectrum, 0);
    r.Render([hz](int64_t n) { return 0.25 * std::sin(2.0 * kPi * hz * n / 48000.0); }, 48000);
    ASSERT_TRUE(r.control->Analyser().mNewData);
    r.Draw();
    SavePng(r, hz == 1000.0 ? "sine_1k" : "sine_200");
    // The stroke of the output curve: its highest point.
    const IColor out = r.control->Color(2);
    const auto& calls = r.graphics->calls;
    float bestX = 0.f, bestY = 1e9f;
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].name != "PathStroke" || calls[i].color != out) continue;
      for (size_t k = i; k-- > 0 && calls[k].name != "PathClear";) {
        const auto& c = calls[k];
        const size_t n = c.nums.size();
        if ((c.name == "PathLineTo" || c.name == "PathMoveTo" || c.name == "PathCubicBezierTo") && c.nums[n - 1] < bestY) {
          bestY = c.nums[n - 1];
          bestX = c.nums[n - 2];
        }
      }
    }
    EXPECT_NEAR(bestX, r.XOf(float(hz)), 4.f) << hz;
    // A sine of amplitude 0.25 reads a quarter's half (-18.06 dB) plus the analyser's
    // 10 dB at 4096 bins.
    EXPECT_NEAR(LevelAtY(r.control->LevelAxis(), r.Plot(), bestY), -8.06f, 1.5f) << hz;
    // And so do its pixels: the curve's blue-grey at the peak, not 60 px beside it.
    auto lit = [&](int x0) {
      for (int x = x0 - 2; x <= x0 + 2; ++x)
        for (int y = int(bestY) - 2; y <= int(bestY) + 4; ++y) {
          const uint32_t px = testsupport::PixelAt(*r.g, x, y);
          if (B(px) >= 70 && B(px) > G(px)) return true;
        }
      return false;
    };
    EXPECT_TRUE(lit(int(r.XOf(float(hz))))) << hz;
    EXPECT_FALSE(lit(int(r.XOf(float(hz))) - 60)) << hz;
  }
}

TEST(DisplayPixels, TheSpectrogramScrollsOneRowPerAnalysis) {
  PlugRig r;
  r.Set(kShowFilterResponse, 0);
  r.Set(kShowSpectrogram, 1);
  r.Set(kSpectrogramColorSet, 1);
  const int x = int(r.XOf(1000.f)), quiet = int(r.XOf(60.f));
  auto sine = [](int64_t n) { return 0.5 * std::sin(2.0 * kPi * 1000.0 * n / 48000.0); };
  for (int i = 0; i < 60; ++i) {
    r.Render(sine, 1024);
    r.Draw();
  }
  SavePng(r, "spectrogram");
  // Above the frequency strip's shade, the rows show the sine and nothing beside it.
  const int y = int(r.Plot().B) - 45;
  const uint32_t lit = testsupport::PixelAt(*r.g, x, y);
  EXPECT_GT(R(lit) + G(lit) + B(lit), 300);
  const uint32_t dark = testsupport::PixelAt(*r.g, quiet, y);
  EXPECT_LT(R(dark) + G(dark) + B(dark), 120);
  // Nothing above the rows written so far (60 of 336).
  const uint32_t empty = testsupport::PixelAt(*r.g, x, int(r.Plot().T) + 100);
  EXPECT_LT(R(empty) + G(empty) + B(empty), 120);

  // The image: a redraw without a new analysis adds no row; a new frame adds one.
  const SpectrogramImage& img = Probe(r.control).Spectrogram();
  const size_t stride = size_t(img.Width()) * 4;
  auto row = [&](int k) { return std::vector<uint8_t>(img.Pixels() + stride * size_t(k), img.Pixels() + stride * size_t(k + 1)); };
  const auto bottom = row(img.Height() - 1);
  r.Draw();
  EXPECT_EQ(row(img.Height() - 1), bottom);
  r.Render([](int64_t) { return 0.0; }, 1024);
  r.Draw();
  EXPECT_EQ(row(img.Height() - 2), bottom);
}

// Everything on at twice the pixel density: the handle still sits at its place, in
// device pixels.
TEST(DisplayPixels, AFullViewAtScaleTwo) {
  PlugRig r(872, 632, 2.f);
  r.Bell(3, 120.0, -9.0, 1.5);
  r.Bell(6, 1000.0, 6.0, 1.0);
  r.SetBand(kFilter_Source, 6, 1);
  r.SetBand(kFilter_Active, 0, 1);
  r.Set(kShowReference, 1);
  r.Set(kShowMax, 1);
  r.Set(kEQCheatSheet, 4);
  r.Set(kSpectrogramModeInplace, 1);
  r.Render([](int64_t n) {
    return 0.2 * std::sin(2.0 * kPi * 220.0 * double(n) / 48000.0) + 0.05 * std::sin(2.0 * kPi * 5000.0 * double(n) / 48000.0);
  }, 24000);
  r.Draw();
  const float x = r.HandleX(6), y = r.HandleY(6);
  r.Over(x, y);
  r.Press(x, y, Left(false, true, false));
  r.Draw();
  SavePng(r, "full_view_x2");
  const IColor band = RainbowColor(BandRainbowPosition(6, 12), 255);
  EXPECT_TRUE(Near(testsupport::PixelAt(*r.g, int(2.f * r.XOf(1000.f)), int(2.f * r.YOfGain(6.f))), band, 24));
  EXPECT_TRUE(AllFinite(*r.graphics));
  r.Release(x, y);
}

}  // namespace

// The spectrogram's layer follows the image row by row: a new analysis replaces the two
// layer rows it wrote and nothing else, and after the image has scrolled round more than
// once the picture is the one a layer made afresh from the whole image shows.
TEST(DisplayPixels, TheSpectrogramLayerTakesOnlyTheNewRow) {
  ControlRig r;
  r.ShowChannels(false, true);
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) {
    s.showSpectrogram = true;
    s.showResponse = false;
  });
  auto chirp = [](int, int64_t n) { return float(0.4 * std::sin(2.0 * kPi * (200.0 + double(n) * 0.02) * double(n) / 48000.0)); };
  r.Feed(chirp);
  r.Draw();
  const SpectrogramImage& img = Probe(r.control).Spectrogram();
  ASSERT_GT(img.Height(), 100);
  for (int i = 0; i < img.Height() + 40; ++i) {
    r.Feed(chirp);
    r.Draw();
    std::vector<std::vector<float>> replaced;
    for (const auto& c : r.graphics->calls) {
      if (c.name == "ReplaceLayerRows") replaced.push_back(c.nums);
      EXPECT_NE(c.name, "ReplaceLayerPixels");
    }
    ASSERT_EQ(replaced.size(), 2u) << i;
    EXPECT_EQ(replaced[0], (std::vector<float>{float(img.Width()), float(img.NewRow()), 1.f})) << i;
    EXPECT_EQ(replaced[1], (std::vector<float>{float(img.Width()), float(img.NewRowTwin()), 1.f})) << i;
  }
  const IRECT p = r.control->PlotRect();
  auto picture = [&] {
    std::vector<uint32_t> px;
    for (int y = int(p.T); y < int(p.B); y += 3)
      for (int x = int(p.L); x < int(p.R); x += 2) px.push_back(testsupport::PixelAt(*r.g, x, y));
    return px;
  };
  r.Draw();
  const std::vector<uint32_t> kept = picture();
  Probe(r.control).SpectrogramLayer().reset();  // a new layer takes the whole image
  r.Draw();
  EXPECT_EQ(picture(), kept);
}
