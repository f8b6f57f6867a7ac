// The display's drawing: the order of its layers, and the axis grids, strips and labels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "display/band_rainbow.h"
#include "display/spectrum_control.h"
#include "platform/graphics/igraphics.h"

namespace {

// Width of the gradient strips along the plot's left, right and bottom edges; each strip's inner
// edge lies kStrip in from the plot's edge.
constexpr float kStrip = 32.f;
// A linked parameter must move by more than this before its axis window is rebuilt, so frames with
// an unchanged value skip the window update.
constexpr float kRangeEpsilon = 1e-5f;
// A window's end computed in single precision may miss a whole dB by a rounding.
constexpr float kLabelEpsilon = 1e-3f;

// Vertical grid lines at 1 to 9 times each decade from 20 Hz to 20 kHz; DrawFrequencyGrid draws
// only those strictly inside the visible window.
constexpr float kGridFrequencies[] = {20,   30,   40,   50,   60,   70,   80,   90,   100,  200,
                                      300,  400,  500,  600,  700,  800,  900,  1000, 2000, 3000,
                                      4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};
// Frequency labels come in three tiers: these always, the next set once mFreqScale drops under 40,
// and the last under 15. A scale of 10 therefore labels all 28 values.
constexpr float kLabelsAlways[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
constexpr float kLabelsBelow40[] = {30, 70, 300, 700, 3000, 7000};
constexpr float kLabelsBelow15[] = {40, 60, 80, 90, 400, 600, 800, 900, 4000, 6000, 8000, 9000};

// The live curves' style and N for a curve code and resolution.
struct LiveStyle {
  int style;
  int n;
};

// Code 0 smooths with N 2. Codes 2 and 3 give peak pixels and bars with N = resolution * 10 / 3 -
// 1 in integer arithmetic, so resolution 4 gives 40 / 3 - 1 = 12. Any other code, 1 included,
// smooths with N 4.
LiveStyle LiveCurveStyle(int code, int resolution) {
  switch (code) {
    case 0: return {kCurveSmoothed, 2};
    case 2: return {kCurvePeakPixels, resolution * 10 / 3 - 1};
    case 3: return {kCurveBars, resolution * 10 / 3 - 1};
    default: return {kCurveSmoothed, 4};
  }
}

// One summed response curve: whether it shows, its colour, and the EQ channel passed to DrawCurve.
struct SumCurve {
  int flag;        // index into mShowSum
  int color;       // index into mColors
  int eqChannel;
};
// All last, on top.
constexpr SumCurve kSumCurves[] = {{1, 7, 1}, {2, 8, 2}, {3, 9, 3}, {4, 10, 4}, {0, 6, 0}};

}  // namespace

void SpectrumControlBase::Draw(IGraphics& g) {
  if (mDrawStyleBackground) DrawBackground(g, GetWidgetBounds());
  DrawWidget(g);
}

// Reads the linked scale and offset parameters and rebuilds an axis window only when a value moved
// past kRangeEpsilon. The frequency axis goes through ApplyFrequencyWindow, and level and gain
// through ApplyWindow. The gain axis keeps its current mGainOffset, since only its scale is
// linked.
void SpectrumControlBase::UpdateViewRanges() {
  const float fScale = RealValue(kLinkedFScale), fOffset = RealValue(kLinkedFOffset);
  if (std::fabs(fScale - mFreqScale) > kRangeEpsilon || std::fabs(fOffset - mFreqOffset) > kRangeEpsilon) {
    mFreqScale = fScale;
    mFreqOffset = fOffset;
    ApplyFrequencyWindow(mFreqAxis, mFreqScale, mFreqOffset);
  }
  const float lScale = RealValue(kLinkedGScale), lOffset = RealValue(kLinkedGOffset);
  if (std::fabs(lScale - mLevelScale) > kRangeEpsilon || std::fabs(lOffset - mLevelOffset) > kRangeEpsilon) {
    mLevelScale = lScale;
    mLevelOffset = lOffset;
    ApplyWindow(mLevelAxis, mLevelScale, mLevelOffset);
  }
  const float gScale = RealValue(kLinkedEQScale);
  if (std::fabs(gScale - mGainScale) > kRangeEpsilon) {
    mGainScale = gScale;
    ApplyWindow(mGainAxis, mGainScale, mGainOffset);
  }
}

// Bundles one channel's arguments for the CurveInput overload of DrawCurve. peak picks the peak
// buffers instead of the smoothed ones, and the style and N come from LiveCurveStyle exactly as
// DrawWidget computes them.
SpectrumControlBase::CurveInput SpectrumControlBase::LiveCurve(int channel, bool peak, float** smoothed,
                                                               float** peaks) const {
  const LiveStyle live = LiveCurveStyle(mCurveStyle, mCurveResolution);
  return CurveInput{peak ? peaks : smoothed, mAnalyser.mNumBins, nullptr, 0, mSlope, 0.f, channel, live.style, live.n};
}

void SpectrumControlBase::DrawWidget(IGraphics& g) {
  // Axis windows are refreshed before anything is drawn, so grid, curves and labels all use the
  // same ranges this frame.
  UpdateViewRanges();
  // Each channel's keys are emptied so that only curves drawn this frame refill them; slot 0 takes
  // the smoothed curve and slot 1 the max curve.
  for (auto& channel : mDrawnKeys)
    for (CurveKey& key : channel) key.clear();
  // Grid lines go down before the clip and before every curve, so the curves cover them.
  if (mShowGrid) {
    DrawFrequencyGrid(g, true, false);
    DrawGainScale(g, true, false);
  }
  g.PathClipRegion(mPlotRect);

  bool handlesDrawn = false;
  if (!mBypassed) {
    // Code 3 is LiveCurveStyle's bars code; the reference and delta curves switch to their bar
    // variants on the same flag.
    mBarsStyle = mCurveStyle == 3;
    const LiveStyle live = LiveCurveStyle(mCurveStyle, mCurveResolution);
    const int numBins = mAnalyser.mNumBins;
    // Zero-initialised, so channels past the analysed count stay null.
    float* smoothed[kMaxDisplayChannels] = {};
    float* peaks[kMaxDisplayChannels] = {};
    // Capped at kMaxDisplayChannels so that c stays inside the two pointer arrays.
    const int analysed = std::min(int(mAnalyser.mNumChannels), kMaxDisplayChannels);
    for (int c = 0; c < analysed; ++c) {
      smoothed[c] = mAnalyser.mSmoothed[size_t(c)].data();
      peaks[c] = mAnalyser.mPeak[size_t(c)].data();
    }

    if (mShowReference && !mShowSpectrogram) {
      DrawCurve(g, smoothed, numBins, nullptr, 0, mSlope, mReferenceOffset, 3.f, mColors[11], 0,
                mBarsStyle ? kCurveReferenceBars : kCurveReference, true, mCurveResolution * 10 / 3 - 1, false, 0, -1);
    }
    // The spectrogram replaces the live curves, as it does the reference and the delta.
    for (int c = 0; c < analysed && !mShowSpectrogram; ++c) {
      if (!mShowChannel[c]) continue;
      // The max curve is drawn before the smoothed one, so the smoothed curve lies on top. It
      // takes colour c in the smoothed style and colour c + 3 otherwise; channel 1 in peak-pixel
      // style uses mColors[4].
      if (mShowMax) {
        DrawCurve(g, LiveCurve(c, true, smoothed, peaks), 3.f, mColors[live.style == kCurveSmoothed ? c : c + 3],
                  false, 0, -1, &mDrawnKeys[c][1]);
      }
      DrawCurve(g, LiveCurve(c, false, smoothed, peaks), 3.f, mColors[c], true, 0, -1, &mDrawnKeys[c][0]);
    }
    // Only channel index 2 feeds the spectrogram, so it needs more than two analysed channels; the
    // level axis is passed max first, then min.
    if (mShowSpectrogram && mShowChannel[2] && analysed > 2) {
      DrawSpectrogram(g, smoothed, numBins, mLevelAxis.visMax, mLevelAxis.visMin, mSlope, 2, mSpectrogramColorSet,
                      mSpectrogramInverted, mAnalyser.mNewData);
    }
    if (mShowDelta && !mShowSpectrogram) {
      float* delta[1] = {mAnalyser.mDelta.data()};
      // Bars in bars style, smoothed for codes 0 and 1, peak pixels for any other code.
      const int style = mBarsStyle ? kCurveEqBars : mCurveStyle <= 1 ? kCurveEqSmoothed : kCurveEqPeakPixels;
      DrawCurve(g, delta, numBins, nullptr, 0, 0.f, 0.f, 3.f, mColors[mDeltaAltColor ? 13 : 12], -1, style, true,
                live.n, false, 0, -1);
    }
    // A translucent column 64 wide, centred on the pointer, runs from the pointer down to the
    // plot's bottom; the clip is set to the plot again before the fill.
    if (mListening) {
      g.PathClipRegion(mPlotRect);
      g.FillRect(IColor(64, 255, 255, 127), IRECT(mPointerX - 32.f, mPointerY, mPointerX + 32.f, mPlotRect.B), &mBlend);
    }
    if (mShowResponse) {
      if (mShowMarker) DrawFrequencyMarker(g);
      const BandDataView& v = mBandView;
      if (mShowBandCurves && v.present) {
        // Each band whose active value is positive gets a thin curve, coloured by its position
        // along the rainbow among bandCount bands.
        for (int i = 0; i < v.bandCount; ++i) {
          if (v.active[i] <= 0) continue;
          DrawCurve(g, nullptr, 0, nullptr, 0, 0.f, 0.f, 1.f, RainbowColor(BandRainbowPosition(i, v.bandCount), 128), 0,
                    kCurveEqResponse, false, 1, false, 0, i);
        }
      }
      // Summed curves follow kSumCurves' order, so the one with flag 0 is drawn last, over the
      // others.
      for (const SumCurve& s : kSumCurves) {
        if (!mShowSum[s.flag]) continue;
        DrawCurve(g, nullptr, 0, nullptr, 0, 0.f, 0.f, 3.f, mColors[s.color], 0, kCurveEqResponse, true, 1, false,
                  s.eqChannel, -1);
      }
      // Handles need band data; drawing them sets handlesDrawn, so the rectangles are not cleared
      // below.
      if (v.present) {
        DrawBandHandles(g, mShowBandCurves);
        handlesDrawn = true;
      }
    }
    if (mShowLevelOverlay) DrawLevelOverlay(g);
    if (mCheatSheetIndex > 0) {
      DrawCheatSheet(g, false);
      DrawCheatSheet(g, true);
    }
  }
  // Whenever no handles were drawn this frame, bypass included, the handle rectangles are cleared.
  if (!handlesDrawn) ClearHandleRects();

  // All three strip backgrounds come before any label, so no strip covers another axis's labels;
  // strips and labels both sit above the curves.
  DrawFrequencyGrid(g, false, true);
  DrawGainScale(g, false, true);
  DrawLevelScale(g, false, true);
  DrawFrequencyGrid(g, false, false);
  DrawGainScale(g, false, false);
  DrawLevelScale(g, false, false);
  if (mShowReadout && mOverPlot) DrawCursorReadout(g, mShowSpectrogram);
  // Band info shows only while the button is held and hitBand is a valid index below bandCount.
  if (mShowResponse && mShowBandInfo && mEvent.buttonHeld && mBandView.present && mBandView.hitBand >= 0 &&
      mBandView.hitBand < mBandView.bandCount) {
    DrawBandInfo(g, mBandView.hitBand, mShowSpectrogram);
  }
  // Cleared at the end of the frame, after DrawSpectrogram was handed this frame's value.
  mAnalyser.mNewData = false;
}

void SpectrumControlBase::DrawLabel(IGraphics& g, const IText& text, const char* str, const IRECT& r) {
  g.DrawText(text, str, r, &mBlend);
}

// Does one of three jobs by its flags: grid draws the vertical lines, background the bottom strip,
// and neither the labels. DrawWidget calls each mode separately.
void SpectrumControlBase::DrawFrequencyGrid(IGraphics& g, bool grid, bool background) {
  g.PathClipRegion(mPlotRect);
  const IRECT& p = mPlotRect;
  if (grid) {
    for (float f : kGridFrequencies) {
      // Each line's place is a fraction of the visible log span. With visLogMin = log10(20) ≈
      // 1.301 and a span of 3, 1000 Hz lands at (3 - 1.301) / 3 ≈ 0.566. Lines at exactly 0 or 1
      // are skipped.
      const float t = (std::log10(f) - mFreqAxis.visLogMin) / mFreqAxis.visLogSpan;
      if (t > 0.f && t < 1.f) g.DrawVerticalLine(mStyle.colors[kFG], p, t, &mBlend, mStyle.frameThickness);
    }
  }
  if (background) {
    // A trapezoid whose top edge is inset by kStrip at both ends, so its corners meet the side
    // strips on a diagonal. The gradient runs from transparent at the strip's top to opaque colour
    // 14 at the plot's bottom.
    const float x[4] = {p.L, p.L + kStrip, p.R - kStrip, p.R};
    const float y[4] = {p.B, p.B - kStrip, p.B - kStrip, p.B};
    g.PathClear();
    g.PathConvexPolygon(x, y, 4);
    g.PathFill(IPattern::CreateLinearGradient(p.L, p.B - kStrip, p.L, p.B,
                                              {{mColors[14].WithAlpha(0), 0.f}, {mColors[14].WithAlpha(255), 1.f}}),
               IFillOptions(), &mBlend);
  }
  if (grid || background) return;
  const IText& text = mOverFreqStrip ? mTextCentreHL : mTextCentre;
  auto label = [&](float f) {
    char s[16];
    // Below 1 kHz the plain value prints, and above it thousands with a k: 2000 prints 2k and
    // 20000 prints 20k.
    if (f < 1000.f) std::snprintf(s, sizeof s, "%.f", f); else std::snprintf(s, sizeof s, "%.fk", f / 1000.f);
    // The x is truncated to a whole pixel and moved left by 6, so the 12-wide box is centred on
    // the frequency.
    const float left = p.L + float(int(p.W() * (std::log10(f) - mFreqAxis.visLogMin) / mFreqAxis.visLogSpan)) - 6.f;
    DrawLabel(g, text, s, IRECT(left, p.B - 12.f, left + 12.f, p.B));
  };
  for (float f : kLabelsAlways) label(f);
  if (mFreqScale < 40.f) for (float f : kLabelsBelow40) label(f);
  if (mFreqScale < 15.f) for (float f : kLabelsBelow15) label(f);
}

void SpectrumControlBase::DrawGainScale(IGraphics& g, bool grid, bool background) {
  const IRECT& p = mPlotRect;
  const AxisRange& a = mGainAxis;
  // Steps widen as the scale grows: at mGainScale 30, labels fall every 6 dB and grid lines every
  // 3 dB.
  const float labelStep = mGainScale < 10.f ? 1.f : mGainScale < 20.f ? 3.f : mGainScale < 70.f ? 6.f : 12.f;
  const float gridStep = mGainScale < 20.f ? 1.f : mGainScale < 70.f ? 3.f : 6.f;
  if (grid) {
    g.PathClipRegion(p);
    // Values run down from fullMax in whole steps; only those inside the visible window, widened
    // by kLabelEpsilon, are drawn.
    for (float d = a.fullMax; d >= a.fullMin; d -= gridStep) {
      if (d >= a.visMin - kLabelEpsilon && d <= a.visMax + kLabelEpsilon)
        g.DrawHorizontalLine(mStyle.colors[kFG], p, (d - a.visMin) / a.visSpan, &mBlend, mStyle.frameThickness);
    }
  }
  if (background) {
    g.PathClipRegion(p);
    // The right strip spans the full height at its outer edge and is cut on a diagonal at the
    // bottom to meet the bottom strip; it grows opaque towards the right edge.
    const float x[4] = {p.R - kStrip, p.R, p.R, p.R - kStrip};
    const float y[4] = {p.T, p.T, p.B, p.B - kStrip};
    g.PathClear();
    g.PathConvexPolygon(x, y, 4);
    g.PathFill(IPattern::CreateLinearGradient(p.R - kStrip, p.T, p.R, p.T,
                                              {{mColors[14].WithAlpha(0), 0.f}, {mColors[14].WithAlpha(255), 1.f}}),
               IFillOptions(), &mBlend);
  }
  if (grid || background) return;
  g.PathClipRegion(mGainStripRect);
  const IText& text = mOverGainStrip ? mTextRightAccent : mTextRight;
  // The loop ends at fullMin + labelStep, so values below that go unlabelled, except at the 12 dB
  // step, where it runs to fullMin.
  const float last = labelStep == 12.f ? a.fullMin : a.fullMin + labelStep;
  for (float d = a.fullMax; d >= last; d -= labelStep) {
    if (d < a.visMin - kLabelEpsilon || d > a.visMax + kLabelEpsilon) continue;
    char s[16];
    std::snprintf(s, sizeof s, "%.f", d);
    // Higher values sit higher: y is measured up from the plot's bottom in proportion to the
    // visible span.
    const float y = p.B - p.H() * (d - a.visMin) / a.visSpan;
    DrawLabel(g, text, s, IRECT(p.R - 24.f, y - 6.f, p.R, y + 6.f));
  }
}

// Draws the left strip when background is set and the level labels when neither flag is set; grid
// alone draws nothing.
void SpectrumControlBase::DrawLevelScale(IGraphics& g, bool grid, bool background) {
  (void)grid;  // the level axis has no grid lines
  const IRECT& p = mPlotRect;
  const AxisRange& a = mLevelAxis;
  if (background) {
    g.PathClipRegion(p);
    // Mirrors the right strip: full height at the outer edge, a diagonal cut at the bottom, and
    // opaque at the plot's left edge.
    const float x[4] = {p.L, p.L + kStrip, p.L + kStrip, p.L};
    const float y[4] = {p.T, p.T, p.B - kStrip, p.B};
    g.PathClear();
    g.PathConvexPolygon(x, y, 4);
    g.PathFill(IPattern::CreateLinearGradient(p.L + kStrip, p.T, p.L, p.T,
                                              {{mColors[14].WithAlpha(0), 0.f}, {mColors[14].WithAlpha(255), 1.f}}),
               IFillOptions(), &mBlend);
    return;
  }
  if (grid) return;
  g.PathClipRegion(mLevelStripRect);
  // The label step follows the scale: 3 dB under 10, 6 under 20, 12 under 70, and 24 otherwise.
  const float step = mLevelScale < 10.f ? 3.f : mLevelScale < 20.f ? 6.f : mLevelScale < 70.f ? 12.f : 24.f;
  // At 24 dB steps the loop ends 12 above fullMin. At 3 dB steps, labels within 3 of the visible
  // floor are skipped through lowest.
  const float last = step == 24.f ? a.fullMin + 12.f : a.fullMin;
  const float lowest = step == 3.f ? a.visMin + 3.f : a.visMin;
  const IText& text = mOverLevelStrip ? mTextRightHL : mTextRight;
  for (float e = a.fullMax; e >= last; e -= step) {
    if (e < lowest - kLabelEpsilon || e > a.visMax + kLabelEpsilon) continue;
    char s[16];
    std::snprintf(s, sizeof s, "%.f", e);
    const float y = YOfLevel(a, p, e);
    DrawLabel(g, text, s, IRECT(p.L, y - 6.f, p.L + 24.f, y + 6.f));
  }
}
