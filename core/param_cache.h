// The parameter cache: the values of the host parameters as the engine, the display and
// the editor read them. Which parameter fills which field, and how its value is kept, is
// written once, in Store; the defaults are the parameter table's.
//
// Writers: the parameter-change handler and the band-editing glue beside it, on the main
// thread only (construction fills the defaults before any other thread runs).
// Readers, by kind of field:
// - RelaxedAtomic fields: the audio thread reads them while the main thread may write
//   them at any time; each value is whole, and a block may see one a block old. The band
//   switches (bandActive, bandRouting, bandSolo) are the exception: the road reads its own
//   copy, taken under the mutex with the band designs (BandSwitches).
// - mainMeterChannelMode: the audio thread reads it; the handler writes it only while
//   holding the plug-in mutex.
// - Every other field: the main thread only. The engine takes what it needs from them
//   under the mutex into its own objects (band designs, the FIR engine and the filter
//   mode it was built for, the oversampling factor, meter and matcher modes), so a mode
//   and the engine built for it reach the audio thread together.
#pragma once

#include "core/editor_size.h"
#include "core/param_ids.h"
#include "core/relaxed_atomic.h"

struct ParamCache {
  // Editor size and scale, tooltips.
  double guiScale;
  int guiWidth;
  int guiHeight;
  int toggleTooltips;

  // Processing.
  int osMode;
  int filterMode;
  RelaxedAtomic<int> filterBypass;
  RelaxedAtomic<int> hold;
  RelaxedAtomic<int> phase;
  int mainMeterMode;
  int mainMeterChannelMode;
  int levmatchMode;
  RelaxedAtomic<double> outputGain;
  RelaxedAtomic<double> outputLGain;
  RelaxedAtomic<double> outputRGain;
  RelaxedAtomic<int> dualGainMode;
  RelaxedAtomic<int> analyserMode;
  RelaxedAtomic<bool> listenActive{false};  // the display's listen filter is sounding

  // Bands.
  RelaxedAtomic<int> bandActive[kNumBands];
  int bandType[kNumBands];
  RelaxedAtomic<int> bandRouting[kNumBands];  // "ChMode": 0 All, 1 Left, 2 Right, 3 Mid, 4 Side
  int bandSlope[kNumBands];
  double bandGain[kNumBands];
  double bandFreq[kNumBands];
  double bandQ[kNumBands];
  RelaxedAtomic<int> bandSolo[kNumBands];

  // Analyser and display.
  double analyserSlope;
  int linkEQ;
  int largeScope;
  int preFilterSpectrum;
  int postFilterSpectrum;
  int showReference;
  double refAGV;
  int showAnalyserGrid;
  int showAddEQCurves;
  int eqCheatSheet;
  int showCurve[5];  // all, left, right, mid, side
  int spectrumCurveType;
  int showOnlySelectedCurve;
  int showMax;
  int spectrogramModeInplace;
  int showEQInfo;
  int showSpectrogram;
  int spectrogramColorSet;
  int spectrogramColorInverted;
  int analyserUpdateSpeed;
  int showFilterResponse;
  int currentFilterNr;
  int analyserResolution;

  // Every field at its parameter's default.
  ParamCache() { FillDefaults(); }
  ParamCache(const ParamCache&) = delete;
  ParamCache& operator=(const ParamCache&) = delete;

  // Sets every field to its parameter's default as the parameter table gives it (the band
  // Q unrounded), and the listen flag off.
  void FillDefaults();

  // Stores a host parameter's value as the cache keeps it: whole numbers truncated, a band
  // type above the internal gain as "A - Peak", band gains rounded to two decimals, band
  // frequencies and Qs to three, "Ref AGV" to one. True when the field changed; false, and
  // nothing stored, for a parameter the cache does not hold.
  bool Store(int index, double value);
};
