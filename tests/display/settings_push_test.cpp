// The plug-in's settings push into the display, parameter by parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>

#include "tests/display/display_rig.h"

using namespace displaytest;

namespace {

TEST(SettingsPush, ColoursAndChannels) {
  PlugRig r;
  SpectrumDisplayControl& c = *r.control;
  // Colours 0 to 2 have full alpha; colours 3 and 5 repeat 0 and 2 at alpha 127.
  EXPECT_EQ(c.Color(0), IColor(255, 70, 70, 70));
  EXPECT_EQ(c.Color(1), IColor(255, 100, 127, 100));
  EXPECT_EQ(c.Color(2), IColor(255, 100, 100, 127));
  EXPECT_EQ(c.Color(3), IColor(127, 70, 70, 70));
  EXPECT_EQ(c.Color(5), IColor(127, 100, 100, 127));
  // By default channels 0 and 2 are shown and channel 1 is not.
  EXPECT_TRUE(c.Settings().showChannel[0] && !c.Settings().showChannel[1] && c.Settings().showChannel[2]);
  // Turning the pre-filter spectrum off hides channel 0 and switches analyser channels 0 and 1
  // off, while channel 2 stays on.
  r.Set(kPreFilterSpectrum, 0);
  EXPECT_FALSE(c.Settings().showChannel[0]);
  EXPECT_FALSE(c.Analyser().mChannelOn[0]);
  EXPECT_FALSE(c.Analyser().mChannelOn[1]);
  EXPECT_TRUE(c.Analyser().mChannelOn[2]);
  EXPECT_FALSE(c.Settings().showDelta);
}

TEST(SettingsPush, FlagsAndValues) {
  PlugRig r;
  SpectrumDisplayControl& c = *r.control;
  r.Set(kShowFilterResponse, 0);
  EXPECT_FALSE(c.Settings().showResponse);
  r.Set(kShowCurveMid, 1);
  EXPECT_TRUE(c.Settings().showSum[3]);
  r.Set(kShowAddEQCurves, 0);
  EXPECT_FALSE(c.Settings().showBandCurves);
  r.Set(kShowEQInfo, 0);
  EXPECT_FALSE(c.Settings().showBandInfo);
  r.Set(kShowReference, 1);
  EXPECT_TRUE(c.Settings().showReference);
  r.Set(kRefAGV, -7.26);
  EXPECT_FLOAT_EQ(c.Settings().referenceOffset, -7.3f);  // the cache keeps one decimal
  r.Set(kAnalyzerSlope, 4.5);
  EXPECT_FLOAT_EQ(c.Settings().slope, 4.5f);
  r.Set(kShowMax, 1);
  EXPECT_TRUE(c.Settings().showMax);
  r.Set(kSpectrogramModeInplace, 2);
  EXPECT_EQ(c.Settings().inplaceMode, 2);
  r.Set(kSpectrogramColorSet, 5);
  EXPECT_EQ(c.Settings().spectrogramColorSet, 5);
  r.Set(kSpectrogramColorInverted, 1);
  EXPECT_TRUE(c.Settings().spectrogramInverted);
  r.Set(kShowAnalyzerGrid, 0);
  EXPECT_FALSE(c.Settings().showGrid);
  r.Set(kEQCheatSheet, 14);
  EXPECT_EQ(c.Settings().cheatSheetIndex, 14);
  // The current filter number becomes the band view's selected band.
  r.Set(kCurrentFilterNr, 9);
  EXPECT_EQ(c.BandView().selectedBand, 9);
}

TEST(SettingsPush, CurveTypes) {
  struct Case { int value, code, resolution; };
  // Values 0 to 2 map straight to a style with resolution 12; values 3 to 7 share style 3 and
  // differ only in resolution, from 6 up to 48.
  const Case cases[] = {{0, 0, 12}, {1, 1, 12}, {2, 2, 12}, {3, 3, 6}, {4, 3, 12}, {5, 3, 24}, {6, 3, 36}, {7, 3, 48}};
  PlugRig r;
  for (const Case& k : cases) {
    r.Set(kSpectrumCurveType, k.value);
    EXPECT_EQ(r.control->Settings().curveStyle, k.code) << k.value;
    EXPECT_EQ(r.control->Settings().curveResolution, k.resolution) << k.value;
  }
}

// "Analyzer Update Speed" sets the release; the spectrogram runs at 0 ms attack and
// 1 ms release whichever way it is reached.
TEST(SettingsPush, ReleaseTimesAndTheSpectrogramsTimes) {
  const float releases[] = {10.f, 40.f, 80.f, 150.f, 250.f, 10000.f};
  PlugRig r;
  const SpectrumAnalyser& a = r.control->Analyser();
  for (int speed = 0; speed < 6; ++speed) {
    r.Set(kAnalyzerUpdateSpeed, speed);
    // The release reaches both the settings and the analyser, while the attack stays at 5 ms for
    // every speed.
    EXPECT_EQ(r.control->Settings().releaseMs, releases[speed]);
    EXPECT_EQ(a.mReleaseMs, releases[speed]);
    EXPECT_EQ(a.mAttackMs, 5.f);
    // Worked example for speed 0: 10 ms at 48 kHz is 480 samples, and 480 × 0.02 × 0.5 = 4.8, so
    // the coefficient is 10^(−1/4.8) ≈ 0.619.
    EXPECT_FLOAT_EQ(a.mReleaseCoeff, std::pow(10.f, -1.f / (releases[speed] / 1000.f * 48000.f * 0.02f * 0.5f)));
  }
  // Showing the spectrogram overrides the times with a 0 ms attack, a zero attack coefficient and
  // a 1 ms release.
  r.Set(kShowSpectrogram, 1);
  EXPECT_EQ(a.mAttackMs, 0.f);
  EXPECT_EQ(a.mReleaseMs, 1.f);
  EXPECT_EQ(a.mAttackCoeff, 0.f);
  r.Set(kAnalyzerResolution, 2);  // a new size keeps the spectrogram's times
  // Resolution 2 gives 16384 bins and resolution 3 gives 32768; channel 2 stays on across the
  // resize.
  EXPECT_EQ(a.mNumBins, 16384);
  EXPECT_EQ(a.mAttackMs, 0.f);
  EXPECT_EQ(a.mReleaseMs, 1.f);
  EXPECT_TRUE(a.mChannelOn[2]);
  r.Set(kShowSpectrogram, 0);
  // Hiding the spectrogram brings back the 5 ms attack and the release of the last speed set,
  // speed 5, which is 10000 ms.
  EXPECT_EQ(a.mAttackMs, 5.f);
  EXPECT_EQ(a.mReleaseMs, 10000.f);
  r.Set(kAnalyzerResolution, 3);
  EXPECT_EQ(a.mNumBins, 32768);
  EXPECT_EQ(a.mReleaseMs, 10000.f);
}

TEST(SettingsPush, BypassFromTheParameterOrTheHost) {
  PlugRig r;
  EXPECT_FALSE(r.control->Settings().bypassed);
  r.Set(kFilterBypass, 1);
  EXPECT_TRUE(r.control->Settings().bypassed);
  r.Set(kFilterBypass, 0);
  EXPECT_FALSE(r.control->Settings().bypassed);
  // The host's bypass reaches the display as well, without going through the parameter.
  r.plug->SetBypassedFromHost(true);
  EXPECT_TRUE(r.control->Settings().bypassed);
}

// Every display setting as a comparable tuple, the sum-curve switches aside.
auto WithoutSums(const SpectrumDisplaySettings& s) {
  // Packing the fields into a tuple lets one == compare them all at once; showSum is left out.
  return std::make_tuple(s.lineColors[0], s.lineColors[1], s.lineColors[2], s.showChannel[0], s.showChannel[1],
                         s.showChannel[2], s.showResponse, s.showBandCurves, s.showBandInfo, s.showReference,
                         s.showDelta, s.referenceOffset, s.releaseMs, s.slope, s.showMax, s.curveStyle,
                         s.curveResolution, s.inplaceMode, s.showSpectrogram, s.spectrogramColorSet,
                         s.spectrogramInverted, s.showGrid, s.cheatSheetIndex, s.selectedBand, s.analyserBins,
                         s.bypassed);
}

// A band switched on moves the sum-curve switches to its channel; every other setting,
// and the analyser's times, stay as the parameters set them.
TEST(SettingsPush, ABandSwitchedOnChangesOnlyTheSumCurves) {
  PlugRig r;
  const std::pair<int, double> settings[] = {
      {kShowMax, 1},         {kSpectrogramModeInplace, 2},   {kSpectrogramColorSet, 5},
      {kShowAnalyzerGrid, 0}, {kSpectrogramColorInverted, 1}, {kEQCheatSheet, 14},
      {kRefAGV, -7.3},       {kAnalyzerSlope, 4.5},          {kShowReference, 1},
      {kShowEQInfo, 0},      {kShowAddEQCurves, 0},          {kSpectrumCurveType, 5},
      {kAnalyzerUpdateSpeed, 4}, {kAnalyzerResolution, 1},   {kPreFilterSpectrum, 0},
      {kShowSpectrogram, 1}, {kFilterBypass, 1},             {kCurrentFilterNr, 7},
  };
  // Every setting is first moved off its default, so a reset caused by the band change would show
  // up.
  for (const auto& [index, value] : settings) r.Set(index, value);
  const SpectrumDisplaySettings before = r.control->Settings();
  const SpectrumAnalyser& a = r.control->Analyser();
  // The analyser's coefficients are kept, to check that the band change does not recompute them.
  const float attack = a.mAttackCoeff, release = a.mReleaseCoeff;
  // Channel 1's sum curve must start off for the change to be visible.
  ASSERT_FALSE(before.showSum[1]);

  // Band 4 gets source 1 (Left) and is then switched on, which must turn showSum[1] on and change
  // nothing else.
  r.SetBand(kFilter_Source, 4, 1);  // Left
  r.SetBand(kFilter_Active, 4, 1);
  const SpectrumDisplaySettings after = r.control->Settings();
  EXPECT_TRUE(after.showSum[1]);
  EXPECT_TRUE(WithoutSums(after) == WithoutSums(before));
  EXPECT_EQ(a.mAttackCoeff, attack);
  EXPECT_EQ(a.mReleaseCoeff, release);
}

TEST(SettingsPush, NothingBeforeTheEditorIsBuilt) {
  testsupport::ScopedUserDataHome home;
  PlendorV4 plug{InstanceInfo{}};
  // The editor is 872 × 632 px.
  plug.mMakeGraphicsFunc = [&plug]() -> IGraphics* { return new IGraphics(plug, 872, 632); };
  SpectrumDisplayControl* c = nullptr;
  plug.mLayoutFunc = [&](IGraphics* ui) {
    c = static_cast<SpectrumDisplayControl*>(ui->AttachControl(plug.MakeSpectrumControl(DisplayStyle()), kCtrlTagSpectrum));
  };
  plug.OpenEditor();
  ASSERT_NE(c, nullptr);
  // Before the editor counts as built, a UI change does not reach the control: showMax stays off
  // and colour 0 is still its unset black.
  plug.SetParameterFromUI(kShowMax, 1.0, true);
  EXPECT_FALSE(c->Settings().showMax);
  EXPECT_EQ(c->Color(0), IColor(255, 0, 0, 0));
  plug.SetEditorBuiltForTesting();
  // After SetEditorBuiltForTesting, a change to any parameter, even an unrelated one, pushes every
  // setting, so the earlier showMax arrives with it.
  plug.SetParameterFromUI(kPreFilterSpectrum, 0.0, true);
  EXPECT_TRUE(c->Settings().showMax);
  EXPECT_EQ(c->Color(0), IColor(255, 70, 70, 70));
}

}  // namespace
