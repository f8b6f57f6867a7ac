// Indexes of the host parameters.
//
// The twelve bands each own a block of FILTER_PARAM consecutive parameters; the kFilter_*
// constants are the indexes of band 0, and BandParamIndex gives those of any band.
#pragma once

enum ParamId {
  kGuiScale = 0,
  kGuiWidth = 1,
  kGuiHeight = 2,
  kToggleTooltips = 3,
  kos_mode = 4,
  kFilterMode = 5,
  kFilterBypass = 6,
  kHold = 7,
  kPhase = 8,
  kMainMeterMode = 9,
  kMainMeterChannelMode = 10,
  kLevmatchLiteMode = 11,
  kOutputGain = 12,

  kFilter_Active = 13,
  kFilter_Type = 14,
  kFilter_Source = 15,
  kFilter_Slope = 16,
  kFilter_Gain = 17,
  kFilter_Freq = 18,
  kFilter_Q = 19,
  kFilter_Solo = 20,

  kFScale = 109,
  kFOffset = 110,
  kGScale = 111,
  kDBOffset = 112,
  kAnalyzerSlope = 113,
  kLinkEQ = 114,
  kEQScale = 115,
  kAnalyzerSpeed = 116,
  kAnalyzerMode = 117,
  kPreFilterSpectrum = 118,
  kPostFilterSpectrum = 119,
  kShowReference = 120,
  kRefAGV = 121,
  kShowAnalyzerGrid = 122,
  kShowAddEQCurves = 123,
  kShowMusicalNote = 124,
  kEQCheatSheet = 125,
  kLargeScope = 126,
  kShowCurveAll = 127,
  kShowCurveLeft = 128,
  kShowCurveRight = 129,
  kShowCurveMid = 130,
  kShowCurveSide = 131,
  kSpectrumCurveType = 132,
  kShowOnlySelectedCurve = 133,
  kShowMax = 134,
  kHiResAnalyzer = 135,
  kFrequencyTracking = 136,
  kSpectrogramModeInplace = 137,
  kPredictivePostSpectrum = 138,
  kDeltaPostReferenceSpectrum = 139,
  kResetSpectrum = 140,
  kShowEQInfo = 141,
  kShowSpectrogram = 142,
  kSpectrogramColorSet = 143,
  kSpectrogramColorInverted = 144,
  kSpectrogramOrientation = 145,
  kSpectrogramFrequencyScale = 146,
  kSpectrogramLegend = 147,
  kOnlineUpdateCheck = 148,
  kLevmatchLiteGain = 149,
  kGOffset = 150,
  kAnalyzerUpdateSpeed = 151,
  kShowFilterResponse = 152,
  kCurrentFilterNr = 153,
  kAnalyzerResolution = 154,
  kDualGainMode = 155,
  kOutputLGain = 156,
  kOutputRGain = 157,

  kNumParams = 158
};

constexpr int FILTER_PARAM = 8;   // parameters per band
constexpr int kNumBands = 12;
constexpr int kFixedGuiScale = 191;  // the editor-only "Fixed GUI Scale"

// Index of a band parameter: base is one of kFilter_*, band 0..11.
constexpr int BandParamIndex(int base, int band) { return base + FILTER_PARAM * band; }

static_assert(BandParamIndex(kFilter_Solo, kNumBands - 1) + 1 == kFScale,
              "the band blocks fill the indexes between the global parameters");
