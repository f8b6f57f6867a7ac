#include "core/param_cache.h"

#include "core/param_table.h"

namespace {

int IntDefault(int index) { return int(ParamTableDefault(index)); }

}  // namespace

void ParamCache::FillDefaults() {
  guiScale = ParamTableDefault(kGuiScale);
  guiWidth = IntDefault(kGuiWidth);
  guiHeight = IntDefault(kGuiHeight);
  toggleTooltips = IntDefault(kToggleTooltips);

  osMode = IntDefault(kos_mode);
  filterMode = IntDefault(kFilterMode);
  filterBypass = IntDefault(kFilterBypass);
  hold = IntDefault(kHold);
  phase = IntDefault(kPhase);
  mainMeterMode = IntDefault(kMainMeterMode);
  mainMeterChannelMode = IntDefault(kMainMeterChannelMode);
  levmatchMode = IntDefault(kLevmatchLiteMode);
  outputGain = ParamTableDefault(kOutputGain);
  outputLGain = ParamTableDefault(kOutputLGain);
  outputRGain = ParamTableDefault(kOutputRGain);
  dualGainMode = IntDefault(kDualGainMode);
  analyzerMode = IntDefault(kAnalyzerMode);
  listenActive = false;

  for (int b = 0; b < kNumBands; ++b) {
    bandActive[b] = IntDefault(BandParamIndex(kFilter_Active, b));
    bandType[b] = IntDefault(BandParamIndex(kFilter_Type, b));
    bandSource[b] = IntDefault(BandParamIndex(kFilter_Source, b));
    bandSlope[b] = IntDefault(BandParamIndex(kFilter_Slope, b));
    bandGain[b] = ParamTableDefault(BandParamIndex(kFilter_Gain, b));
    bandFreq[b] = ParamTableDefault(BandParamIndex(kFilter_Freq, b));
    bandQ[b] = ParamTableDefault(BandParamIndex(kFilter_Q, b));
    bandSolo[b] = IntDefault(BandParamIndex(kFilter_Solo, b));
  }

  analyzerSlope = ParamTableDefault(kAnalyzerSlope);
  linkEQ = IntDefault(kLinkEQ);
  largeScope = IntDefault(kLargeScope);
  preFilterSpectrum = IntDefault(kPreFilterSpectrum);
  postFilterSpectrum = IntDefault(kPostFilterSpectrum);
  showReference = IntDefault(kShowReference);
  refAGV = ParamTableDefault(kRefAGV);
  showAnalyzerGrid = IntDefault(kShowAnalyzerGrid);
  showAddEQCurves = IntDefault(kShowAddEQCurves);
  eqCheatSheet = IntDefault(kEQCheatSheet);
  for (int c = 0; c < 5; ++c) showCurve[c] = IntDefault(kShowCurveAll + c);
  spectrumCurveType = IntDefault(kSpectrumCurveType);
  showOnlySelectedCurve = IntDefault(kShowOnlySelectedCurve);
  showMax = IntDefault(kShowMax);
  spectrogramModeInplace = IntDefault(kSpectrogramModeInplace);
  showEQInfo = IntDefault(kShowEQInfo);
  showSpectrogram = IntDefault(kShowSpectrogram);
  spectrogramColorSet = IntDefault(kSpectrogramColorSet);
  spectrogramColorInverted = IntDefault(kSpectrogramColorInverted);
  analyzerUpdateSpeed = IntDefault(kAnalyzerUpdateSpeed);
  showFilterResponse = IntDefault(kShowFilterResponse);
  currentFilterNr = IntDefault(kCurrentFilterNr);
  analyzerResolution = IntDefault(kAnalyzerResolution);
}
