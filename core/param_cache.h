// The parameter cache: the values of the host parameters as the engine, the display and
// the editor read them. The parameter-change handler writes it on the main thread.
//
// Fields that the audio thread reads without the plug-in mutex are RelaxedAtomic; the
// others are read by the audio thread only under the mutex, or only on the main thread.
#pragma once

#include "core/editor_size.h"
#include "core/param_ids.h"
#include "core/relaxed_atomic.h"

struct ParamCache {
  // Editor size and scale, tooltips.
  double guiScale = 1.0;
  int guiWidth = kEditorBaseWidth;
  int guiHeight = kEditorBaseHeight;
  int toggleTooltips = 1;

  // Processing.
  int osMode = 0;
  int filterMode = 0;
  RelaxedAtomic<int> filterBypass{0};
  RelaxedAtomic<int> hold{0};
  RelaxedAtomic<int> phase{0};
  int mainMeterMode = 0;
  int mainMeterChannelMode = 0;
  int levmatchMode = 0;
  RelaxedAtomic<double> outputGain{0.0};
  RelaxedAtomic<double> outputLGain{0.0};
  RelaxedAtomic<double> outputRGain{0.0};
  int dualGainMode = 0;
  RelaxedAtomic<int> analyzerMode{0};
  RelaxedAtomic<bool> listenActive{false};  // the display's listen filter is sounding

  // Bands.
  RelaxedAtomic<int> bandActive[kNumBands];
  int bandType[kNumBands] = {};
  RelaxedAtomic<int> bandSource[kNumBands];
  int bandSlope[kNumBands] = {};
  double bandGain[kNumBands] = {};
  double bandFreq[kNumBands] = {};
  double bandQ[kNumBands] = {};
  RelaxedAtomic<int> bandSolo[kNumBands];

  // Analyser and display.
  double analyzerSlope = 0.0;
  int linkEQ = 1;
  int largeScope = 0;
  int preFilterSpectrum = 1;
  int postFilterSpectrum = 1;
  int showReference = 0;
  double refAGV = 0.0;
  int showAnalyzerGrid = 1;
  int showAddEQCurves = 1;
  int eqCheatSheet = 0;
  int showCurve[5] = {1, 0, 0, 0, 0};  // all, left, right, mid, side
  int spectrumCurveType = 1;
  int showOnlySelectedCurve = 0;
  int showMax = 0;
  int spectrogramModeInplace = 0;
  int showEQInfo = 1;
  int showSpectrogram = 0;
  int spectrogramColorSet = 3;
  int spectrogramColorInverted = 0;
  int analyzerUpdateSpeed = 2;
  int showFilterResponse = 1;
  int currentFilterNr = 6;
  int analyzerResolution = 0;

  // Sets every field to its parameter's default.
  void FillDefaults();
};
