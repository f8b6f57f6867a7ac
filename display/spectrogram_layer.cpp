// The scrolling spectrogram drawn through an offscreen layer over the plot.
#include <cmath>

#include "display/spectrum_control.h"
#include "platform/graphics/igraphics.h"

void SpectrumControlBase::DrawSpectrogram(IGraphics& g, float** data, int count, float levelMax, float levelMin,
                                          float slope, int channel, int scheme, bool invert, bool newData) {
  g.PathClipRegion(mPlotRect);
  const float scale = g.GetTotalScale();
  // The layer is kept while the plot and the scale hold. It holds the image's store (each
  // row twice) so that a new row replaces two of its rows and a scroll only moves the
  // window drawn, rather than every pixel being converted again at every drawing.
  if (!mSpectrogramLayer || mSpectrogramLayer->Bounds() != mPlotRect || scale != mSpectrogramScale) {
    mSpectrogramLayer.reset();
    g.StartLayer(this, mPlotRect);
    const ILayerPtr plot = g.EndLayer();
    if (!plot) return;
    mSpectrogramLayer = g.MakeLayer(mPlotRect, plot->PixelWidth(), 2 * plot->PixelHeight());
    mSpectrogramScale = scale;
    mSpectrogramLayerCurrent = false;
    if (!mSpectrogramLayer) return;
  }
  ILayer& layer = *mSpectrogramLayer;
  const int width = layer.PixelWidth(), height = layer.PixelHeight() / 2;
  if (width < 1 || height < 1) return;
  if (mSpectrogram.Resize(width, height)) mSpectrogramLayerCurrent = false;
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
    if (mSpectrogramLayerCurrent) {
      const size_t stride = size_t(width) * 4;
      for (int row : {mSpectrogram.NewRow(), mSpectrogram.NewRowTwin()})
        g.ReplaceLayerRows(layer, mSpectrogram.Store() + stride * size_t(row), width, row, 1);
    }
  }
  if (!mSpectrogramLayerCurrent) {
    g.ReplaceLayerRows(layer, mSpectrogram.Store(), width, 0, 2 * height);
    mSpectrogramLayerCurrent = true;
  }
  g.DrawLayerRows(mSpectrogramLayer, mSpectrogram.Top(), height, &mBlend);
}
