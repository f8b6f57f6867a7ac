// The scrolling spectrogram drawn through an offscreen layer over the plot.
#include <cmath>

#include "display/spectrum_control.h"
#include "platform/graphics/igraphics.h"

void SpectrumControlBase::DrawSpectrogram(IGraphics& g, float** data, int count, float levelMax, float levelMin,
                                          float slope, int channel, int scheme, bool invert, bool newData) {
  g.PathClipRegion(mPlotRect);
  const float scale = g.GetTotalScale();
  // The layer is kept while the plot and the scale hold: a new one per drawing would
  // allocate a surface per frame.
  if (!mSpectrogramLayer || mSpectrogramLayer->Bounds() != mPlotRect || scale != mSpectrogramScale) {
    g.StartLayer(this, mPlotRect);
    mSpectrogramLayer = g.EndLayer();
    mSpectrogramScale = scale;
    if (!mSpectrogramLayer) return;
  }
  ILayer& layer = *mSpectrogramLayer;
  if (layer.PixelWidth() < 1 || layer.PixelHeight() < 1) return;
  mSpectrogram.Resize(layer.PixelWidth(), layer.PixelHeight());
  if (newData && data && channel >= 0 && data[channel] && mSampleRate > 0.f && std::isfinite(mSampleRate)) {
    SpectrogramRowSource src;
    src.data = data[channel];
    src.count = count;
    src.sampleRate = mSampleRate;
    src.levelMax = levelMax;
    src.levelMin = levelMin;
    src.slope = slope;
    src.scheme = scheme;
    src.invert = invert;
    mSpectrogram.AddRow(src, mFreqAxis, mColorMaps);
  }
  g.ReplaceLayerPixels(layer, mSpectrogram.Pixels(), mSpectrogram.Width(), mSpectrogram.Height());
  g.DrawLayer(mSpectrogramLayer, &mBlend);
}
