// The parameter cache as the handler keeps it: which field each parameter fills, how its
// value is kept there, and that one change leaves the cache as a full replay does.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/param_cache.h"
#include "core/param_table.h"
#include "tests/road_e2e/road_harness.h"

using namespace roadtest;

namespace {

// Every field of the cache by the parameter that fills it, written out here apart from
// the plug-in's own mapping.
std::map<int, double> Fields(const ParamCache& c) {
  std::map<int, double> f = {
      {kGuiScale, c.guiScale},
      {kGuiWidth, c.guiWidth},
      {kGuiHeight, c.guiHeight},
      {kToggleTooltips, c.toggleTooltips},
      {kos_mode, c.osMode},
      {kFilterMode, c.filterMode},
      {kFilterBypass, c.filterBypass},
      {kHold, c.hold},
      {kPhase, c.phase},
      {kMainMeterMode, c.mainMeterMode},
      {kMainMeterChannelMode, c.mainMeterChannelMode},
      {kLevmatchLiteMode, c.levmatchMode},
      {kOutputGain, c.outputGain},
      {kOutputLGain, c.outputLGain},
      {kOutputRGain, c.outputRGain},
      {kDualGainMode, c.dualGainMode},
      {kAnalyzerMode, c.analyserMode},
      {kAnalyzerSlope, c.analyserSlope},
      {kLinkEQ, c.linkEQ},
      {kLargeScope, c.largeScope},
      {kPreFilterSpectrum, c.preFilterSpectrum},
      {kPostFilterSpectrum, c.postFilterSpectrum},
      {kShowReference, c.showReference},
      {kRefAGV, c.refAGV},
      {kShowAnalyzerGrid, c.showAnalyserGrid},
      {kShowAddEQCurves, c.showAddEQCurves},
      {kEQCheatSheet, c.eqCheatSheet},
      {kShowCurveAll, c.showCurve[0]},
      {kShowCurveLeft, c.showCurve[1]},
      {kShowCurveRight, c.showCurve[2]},
      {kShowCurveMid, c.showCurve[3]},
      {kShowCurveSide, c.showCurve[4]},
      {kSpectrumCurveType, c.spectrumCurveType},
      {kShowOnlySelectedCurve, c.showOnlySelectedCurve},
      {kShowMax, c.showMax},
      {kSpectrogramModeInplace, c.spectrogramModeInplace},
      {kShowEQInfo, c.showEQInfo},
      {kShowSpectrogram, c.showSpectrogram},
      {kSpectrogramColorSet, c.spectrogramColorSet},
      {kSpectrogramColorInverted, c.spectrogramColorInverted},
      {kAnalyzerUpdateSpeed, c.analyserUpdateSpeed},
      {kShowFilterResponse, c.showFilterResponse},
      {kCurrentFilterNr, c.currentFilterNr},
      {kAnalyzerResolution, c.analyserResolution},
  };
  for (int b = 0; b < kNumBands; ++b) {
    f[BandParamIndex(kFilter_Active, b)] = c.bandActive[b];
    f[BandParamIndex(kFilter_Type, b)] = c.bandType[b];
    f[BandParamIndex(kFilter_Source, b)] = c.bandRouting[b];
    f[BandParamIndex(kFilter_Slope, b)] = c.bandSlope[b];
    f[BandParamIndex(kFilter_Gain, b)] = c.bandGain[b];
    f[BandParamIndex(kFilter_Freq, b)] = c.bandFreq[b];
    f[BandParamIndex(kFilter_Q, b)] = c.bandQ[b];
    f[BandParamIndex(kFilter_Solo, b)] = c.bandSolo[b];
  }
  return f;
}

// A plug-in parameter changed as its source would: the host for those it may automate,
// the editor for the others (the host's changes of those are ignored).
void Change(PlendorV4& plug, int index, double value) {
  IParam* p = plug.GetParam(index);
  if (p->CanAutomate()) {
    plug.SetParameterFromHost(index, value, 0);
  } else {
    p->Set(p->Constrain(value));
    plug.HandleParamChange(index, kFromEditor, 0);
  }
}

TEST(ParamCache, StartsAtTheTablesDefaults) {
  const ParamCache cache;
  for (const auto& [index, value] : Fields(cache)) EXPECT_EQ(value, ParamTableDefault(index)) << index;
  EXPECT_FALSE(cache.listenActive);
}

TEST(ParamCache, KeepsEachKindOfValueAsItsField) {
  struct Case {
    int index;
    double value;
    double cached;
  };
  const Case cases[] = {
      {BandParamIndex(kFilter_Gain, 2), 3.004, 3.0},
      {BandParamIndex(kFilter_Gain, 2), -11.996, -12.0},
      {BandParamIndex(kFilter_Freq, 5), 1234.5678, 1234.568},
      {BandParamIndex(kFilter_Q, 11), 0.70749, 0.707},
      {BandParamIndex(kFilter_Q, 0), 2.5004, 2.5},
      {BandParamIndex(kFilter_Type, 7), 15, 15},
      {BandParamIndex(kFilter_Source, 3), 4, 4},
      {kRefAGV, -7.26, -7.3},
      {kAnalyzerSlope, 4.5, 4.5},
      {kOutputGain, -3.7, -3.7},
      {kOutputLGain, 1.2, 1.2},
      {kGuiScale, 1.25, 1.25},
      {kGuiWidth, 1000, 1000},
      {kShowCurveSide, 1, 1},
      {kCurrentFilterNr, 9, 9},
  };
  Road road;
  for (const Case& k : cases) {
    Change(road.Plug(), k.index, k.value);
    EXPECT_EQ(Fields(road.Plug().Cache()).at(k.index), k.cached) << k.index << " " << k.value;
  }
}

// Each parameter the cache holds, moved off its default by its source, fills its own field
// and leaves the whole cache as a replay of every parameter with the same values does; set
// back, it leaves the cache as it was.
TEST(ParamCache, OneChangeEqualsAFullReplay) {
  Road changed;
  const std::map<int, double> before = Fields(changed.Plug().Cache());
  for (const auto& entry : before) {
    const int index = entry.first;
    const IParam* p = changed.Plug().GetParam(index);
    const double value = p->GetDefault() == p->Max() ? p->Min() : p->Max();
    Change(changed.Plug(), index, value);
    const std::map<int, double> now = Fields(changed.Plug().Cache());
    EXPECT_EQ(now.at(index), value) << index;

    RoadConfig config;
    config.initialize = false;
    Road replayed(config);
    for (int i = 0; i < kNumParams; ++i) replayed.Plug().GetParam(i)->Set(changed.Plug().GetParam(i)->Value());
    replayed.Plug().OnHostInitialize();
    EXPECT_EQ(Fields(replayed.Plug().Cache()), now) << "after parameter " << index;

    Change(changed.Plug(), index, p->GetDefault());
    EXPECT_EQ(Fields(changed.Plug().Cache()), before) << "after parameter " << index << " set back";
  }
}

}  // namespace
