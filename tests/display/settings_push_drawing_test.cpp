// A display setting the host changes reaches the display at once: the display draws then
// exactly as after a full settings push.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/display/display_rig.h"

using namespace displaytest;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<std::string> Drawing(PlugRig& r) {
  r.Draw();
  std::vector<std::string> calls;
  for (const testsupport::DrawCall& c : r.graphics->calls) {
    std::ostringstream line;
    line << c.name << ' ' << c.text << ' ' << int(c.color.A) << ',' << int(c.color.R) << ',' << int(c.color.G) << ','
         << int(c.color.B);
    for (float v : c.nums) line << ' ' << v;
    calls.push_back(line.str());
  }
  return calls;
}

TEST(SettingsPushDrawing, AHostChangeDrawsAsAFullPush) {
  struct Case {
    int index;
    double value;
  };
  // "Show Spectrogram" is left out: the spectrogram moves on with every drawing.
  const Case cases[] = {
      {kFilterBypass, 1},           {kAnalyzerSlope, 4.5},        {kPreFilterSpectrum, 0},
      {kPostFilterSpectrum, 0},     {kShowReference, 1},          {kRefAGV, -7.3},
      {kShowAnalyzerGrid, 0},       {kShowAddEQCurves, 0},        {kEQCheatSheet, 3},
      {kShowCurveAll, 0},           {kShowCurveLeft, 1},          {kShowCurveRight, 1},
      {kShowCurveMid, 1},           {kShowCurveSide, 1},          {kSpectrumCurveType, 3},
      {kShowOnlySelectedCurve, 1},  {kShowMax, 1},                {kSpectrogramModeInplace, 1},
      {kShowEQInfo, 0},             {kSpectrogramColorSet, 5},
      {kSpectrogramColorInverted, 1}, {kAnalyzerUpdateSpeed, 4},  {kShowFilterResponse, 0},
      {kCurrentFilterNr, 2},        {kAnalyzerResolution, 2},
  };
  for (const Case& k : cases) {
    PlugRig r;
    r.Bell(2, 1000.0, 6.0, 1.0);
    r.SetBand(kFilter_Source, 2, 1);  // the left curve differs from the others
    r.Bell(5, 4000.0, -4.0, 2.0);
    r.Render([](int64_t n) { return 0.25 * std::sin(2.0 * kPi * 440.0 * double(n) / 48000.0); }, 8192);
    r.plug->SetParameterFromHost(k.index, k.value, 0);
    const std::vector<std::string> changed = Drawing(r);
    r.Push();
    EXPECT_EQ(changed, Drawing(r)) << "parameter " << k.index;
  }
}

}  // namespace
