// The band handles: one disc per band at its frequency and gain (or Q), whose 18 x 18
// hit boxes the mouse model tests.
#include <algorithm>
#include <cmath>

#include "display/band_marker.h"
#include "display/band_rainbow.h"
#include "display/display_levels.h"
#include "display/spectrum_control.h"
#include "platform/graphics/igraphics.h"

namespace {

// Shapes whose handle is not on their own curve: a line joins them when the band
// curves are shown.
constexpr unsigned kConnectorTypes = 0x1CDE6;
// The disc is 14 px across; the 18 px hit box reaches 2 px beyond it on each side.
constexpr float kHandleRadius = 7.f;
constexpr float kHitHalfSize = 9.f;

}  // namespace

// An all-zero rectangle contains nothing: handles that are not drawn cannot be hit.
void SpectrumControlBase::ClearHandleRects() {
  // With no rectangle array there is nothing to clear.
  if (!mBandView.handleRects) return;
  for (int i = 0; i < mBandView.bandCount; ++i) std::fill(mBandView.handleRects[i], mBandView.handleRects[i] + 4, 0.f);
}

void SpectrumControlBase::DrawBandHandles(IGraphics& g, bool showConnectors) {
  // The clip is set before the empty-band return, so it holds even when nothing is drawn.
  g.PathClipRegion(mPlotRect);
  const BandDataView& v = mBandView;
  if (v.bandCount < 1) return;
  const IRECT& p = mPlotRect;
  const float W = p.W(), H = p.H();
  for (int j = 0; j < v.bandCount; ++j) {
    const int type = v.type[j];
    // x is measured from the plot's left edge. Frequencies below 1 Hz are raised to 1 so that
    // log10 stays finite.
    const float x = W * (std::log10(std::max(1.f, float(v.frequency[j]))) - mFreqAxis.visLogMin) / mFreqAxis.visLogSpan;
    const float h = BandMarkerHeight(type, v.gain[j], v.q[j], mGainAxis, H);
    const IColor color = RainbowColor(BandRainbowPosition(j, v.bandCount), 255);
    // The type is range-checked before the shift, since shifting a 32-bit value by 32 or more is
    // undefined.
    if (showConnectors && type >= 0 && type < 32 && ((kConnectorTypes >> type) & 1u) && mResponseFunc) {
      // The band's own response as it is now: the sum's preparing leaves out a band off.
      mResponseFunc(mPlugin, kSpectrumResponseMagnitude, -1.f, mSampleRate, 0, j);
      float r = mResponseFunc(mPlugin, kSpectrumResponseMagnitude, float(v.frequency[j]), mSampleRate, 0, j);
      // A non-finite response is drawn at the silent level, and the line joins that point on the
      // curve to the handle.
      if (!std::isfinite(r)) r = kSilentDb;
      const float yr = p.B - H * (r - mGainAxis.visMin) / mGainAxis.visSpan;
      g.DrawLine(color.WithAlpha(128), p.L + x, yr, p.L + x, p.B - h, &mBlend, 1.f);
    }
    DrawBandHandle(g, p, color, v.active[j], x, h, kHandleRadius, j == v.selectedBand, j);
    if (v.handleRects) {
      float* r = v.handleRects[j];
      // The hit box is centred on the disc: a centre at (100, 50) gives 91 .. 109 by 41 .. 59.
      r[0] = p.L + x - kHitHalfSize;
      r[1] = p.B - h - kHitHalfSize;
      r[2] = r[0] + 2.f * kHitHalfSize;
      r[3] = r[1] + 2.f * kHitHalfSize;
    }
  }
}

void SpectrumControlBase::DrawBandHandle(IGraphics& g, const IRECT& plot, const IColor& color, int active, float x,
                                         float y, float radius, bool selected, int band) {
  // y is measured upward from the plot's bottom edge, hence B - y.
  const float cx = plot.L + x, cy = plot.B - y;
  // An active band is opaque (255); an inactive one gets alpha 76.
  const int A = active > 0 ? int(255 * 1.0) : int(255 * 0.3);
  const IBlend* blend = &mBlend;
  // A selected handle gets three rings, at radius + 4, radius + 2 (3 px wide) and radius; an
  // unselected one gets a single ring.
  if (selected) {
    g.DrawCircle(IColor(A, 23, 25, 28), cx, cy, radius + 4.f, blend, 1.f);
    g.DrawCircle(IColor(A, 200, 200, 200), cx, cy, radius + 2.f, blend, 3.f);
    g.DrawCircle(IColor(A, 70, 70, 70), cx, cy, radius, blend, 1.f);
  } else {
    g.DrawCircle(IColor(A, 23, 25, 28), cx, cy, radius, blend, 1.f);
  }
  const IColor centre(A, color.R, color.G, color.B);
  // Each rim channel is min(c, 153) + 102, so it never exceeds 255: R 200 gives 255 and R 50 gives
  // 152.
  const IColor rim(A, std::min(color.R, 153) + 102, std::min(color.G, 153) + 102, std::min(color.B, 153) + 102);
  g.PathClear();
  g.PathCircle(cx, cy, radius);
  g.PathFill(IPattern::CreateRadialGradient(cx, cy, radius, {{centre, 0.f}, {rim, 1.f}}), IFillOptions(), blend);

  // Routing falls back to 0 (no mark) when there is no channel array or the band is out of range.
  const int routing = mBandView.channel && band >= 0 && band < mBandView.bandCount ? int(mBandView.channel[band]) : 0;
  const float r = radius;
  const IColor left = mColors[7].WithAlpha(A);
  auto leftMark = [&] { g.FillTriangle(left, cx - 3 * r, cy, cx - 2 * r, cy - r, cx - 2 * r, cy + r, blend); };
  auto rightMark = [&](const IColor& c) { g.FillTriangle(c, cx + 3 * r, cy, cx + 2 * r, cy - r, cx + 2 * r, cy + r, blend); };
  // 1 puts a mark on the left and 2 on the right in the second colour. 3 puts one below pointing
  // down, since y grows downward. 4 puts marks on both sides in the left colour. Each mark lies 2r
  // to 3r from the centre, which is 14 to 21 px at radius 7.
  switch (routing) {
    case 1: leftMark(); break;
    case 2: rightMark(mColors[8].WithAlpha(A)); break;
    case 3: g.FillTriangle(left, cx, cy + 3 * r, cx - r, cy + 2 * r, cx + r, cy + 2 * r, blend); break;
    case 4: rightMark(left); leftMark(); break;
    default: break;
  }
}
