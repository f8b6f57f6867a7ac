// SpectrumControlProbe: the display control's internals for tests and benchmarks that
// set up a state no public call sets as directly.
#pragma once

#include <cstdint>
#include <vector>

#include "display/spectrum_control.h"

// The display's internals a test sets up directly: the pointer, hit and event state, the
// analyser's buffers, the spectrogram's layer and the callbacks.
struct SpectrumControlProbe {
  SpectrumControlBase& c;
  SpectrumAnalyser& Analyser() { return c.mAnalyser; }
  SpectrumDisplayEvent& Event() { return c.mEvent; }
  BandDataView& BandView() { return c.mBandView; }
  IRECT& PlotRect() { return c.mPlotRect; }
  bool& OverPlot() { return c.mOverPlot; }
  bool OverFreqStrip() const { return c.mOverFreqStrip; }
  float SampleRate() const { return c.mSampleRate; }
  int64_t ColumnCount() const { return c.mColumnCount; }
  const std::vector<float>& ColumnMax() const { return c.mColumnMax; }
  const SpectrogramImage& Spectrogram() const { return c.mSpectrogram; }
  ILayerPtr& SpectrogramLayer() { return c.mSpectrogramLayer; }
  const IRECT& FreqStripRect() const { return c.mFreqStripRect; }
  const IRECT& LevelStripRect() const { return c.mLevelStripRect; }
  const IRECT& GainStripRect() const { return c.mGainStripRect; }
  ReferencePointFunc& ReferenceFunc() { return c.mReferenceFunc; }
};
