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
  // Draws one curve of channel 0 from `bins` in a live style (filled, as a live curve) and
  // gives what it leaves on the plot.
  CurveKey DrawKeyed(IGraphics& g, std::vector<float>& bins, int style, int resolution, const IColor& color) {
    float* data[1] = {bins.data()};
    CurveKey key;
    key.reserve(4 * bins.size() + 4 * size_t(c.mColumnCount));
    c.DrawCurve(g, SpectrumControlBase::CurveInput{data, int(bins.size()), nullptr, 0, 0.f, 0.f, 0, style, resolution},
                3.f, color, true, 0, -1, &key);
    return key;
  }
};
