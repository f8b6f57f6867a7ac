// The curve renderer: one curve of the display in one of fifteen styles.
#include <algorithm>
#include <cmath>

#include "display/bin_groups.h"
#include "display/display_levels.h"
#include "display/spectrum_control.h"
#include "platform/graphics/igraphics.h"

namespace {

constexpr float kFillFloorDb = -200.f;  // below every window: level fills reach the plot bottom

// Where the renderer places values on the plot, from the control's windows at the call.
struct CurveGeometry {
  // The plot rectangle's edges and size; freq, level and gain are references to the control's
  // axes, so a geometry is only used within the call that made it.
  float L, T, R, B, W, H;
  const FrequencyAxis& freq;
  const AxisRange& level;
  const AxisRange& gain;
  float slope, offset;

  // Log-frequency to x. With visLogMin 1 (10 Hz), visLogSpan 3.3 and W 660, 1000 Hz lands at L +
  // 660 * 2 / 3.3 = L + 400.
  float X(float hz) const { return L + W * (std::log10(std::max(hz, 1.f)) - freq.visLogMin) / freq.visLogSpan; }
  // Clamps a frequency into the visible window, so anything outside the window falls on the first
  // or last group.
  float Window(float hz) const { return std::min(freq.visMax, std::max(freq.visMin, hz)); }
  // Position 0..1 of a frequency in the window, frequencies below 1 Hz taken as 1 Hz.
  float Fraction(float hz) const { return (std::log10(std::max(hz, 1.f)) - freq.visLogMin) / freq.visLogSpan; }
  // The level drawn for a spectrum value: its display dB plus the tilt for this frequency and
  // slope, plus the curve's offset.
  float SpectrumDb(float v, float hz) const { return DisplayLevelDb(v) + TiltDb(hz, slope) + offset; }
  // y grows downward: visMin maps to B and visMin + visSpan to T; values outside the window leave
  // the plot and are cut by the clip.
  float YLevel(float db) const { return B - H * (db - level.visMin) / level.visSpan; }
  float YGain(float db) const { return B - H * (db - gain.visMin) / gain.visSpan; }
};

// trunc(pos) held inside 0 .. n - 1; a position that is not a number lands at 0.
int IndexIn(float pos, int n) {
  // Negative positions and NaN both give 0.
  if (!(pos >= 0.f)) return 0;
  // Truncation, not rounding: pos 3.7 in n 10 gives 3, and pos 10 or more gives 9.
  return pos >= float(n) ? n - 1 : int(pos);
}

bool LevelWindow(int style) {
  // Depends on the style order: every style up to kCurveBars, plus the two reference styles, uses
  // the level window; all others use the gain window.
  return style <= kCurveBars || style == kCurveReference || style == kCurveReferenceBars;
}

bool BinStyle(int style) {
  switch (style) {
    // These styles read bins from in.data; the live ones (up to kCurveBars) read array in.channel,
    // the others array 0.
    case kCurveRawBins: case kCurvePeakPixels: case kCurveSmoothed: case kCurveBars:
    case kCurveEqRawBins: case kCurveEqPeakPixels: case kCurveEqSmoothed: case kCurveEqBars:
      return true;
    default:
      return false;
  }
}

bool PointStyle(int style) {
  // These styles read frequencies from in.points[0] and values from in.points[1].
  return style == kCurveEqRawPoints || style == kCurveEqPeakPixelsPoints || style == kCurveEqSmoothedPoints ||
         style == kCurveEqBarsPoints;
}

// The in-place spectrogram's colour of a position 0..1: black, blue, yellow, green, red.
IColor InplaceColor(double t) {
  // Alpha rises from 0 to 128 over the first quarter and then stays at 128. At t 0.375 the colour
  // is halfway from blue to yellow, (127, 127, 127).
  struct Segment { double s; int a; int from[3]; int to[3]; };
  Segment seg;
  if (t <= 0.25) {
    const double s = 4.0 * std::max(0.0, t);
    seg = {s, int(128.0 * s), {0, 0, 0}, {0, 0, 255}};
  } else if (t <= 0.5) {
    seg = {4.0 * (t - 0.25), 128, {0, 0, 255}, {255, 255, 0}};
  } else if (t <= 0.75) {
    seg = {4.0 * (t - 0.5), 128, {255, 255, 0}, {0, 255, 0}};
  } else {
    // t above 1 is held at 1 (red); t below 0 was held at 0 in the first branch.
    seg = {4.0 * (std::min(t, 1.0) - 0.75), 128, {0, 255, 0}, {255, 0, 0}};
  }
  auto mix = [&](int i) { return int((1.0 - seg.s) * seg.from[i] + seg.s * seg.to[i]); };
  return IColor(seg.a, mix(0), mix(1), mix(2));
}

// The kind goes into the key, so a column, a bucket and a bar grouping never pass for each other
// even with equal counts.
enum GroupKind { kGroupColumns, kGroupBuckets, kGroupBars };

// The grouping of a curve's bins by `indexOf` (the style's rule, taking a bin's window-clamped
// frequency), made anew when the bins, the window or the width changed.
template <class IndexOf>
const BinGroups& Grouped(BinGroups& groups, GroupKind kind, int count, const CurveGeometry& geo, float binHz,
                         int numBins, IndexOf&& indexOf) {
  // The key holds everything the bin-to-group rule reads: a new sample rate changes binHz, and a
  // zoom or resize changes the window or width; any of these causes a regroup.
  const BinGroupsKey key{kind, numBins, count, binHz, geo.freq.visMin, geo.freq.visMax, geo.freq.visLogMin,
                         geo.freq.visLogSpan, geo.W};
  // Bins are clamped into the window before indexing, so bins below or above it pile into the
  // first or last group.
  if (!groups.Holds(key)) groups.Make(key, [&](int k) { return geo.Window(float(k) * binHz); }, indexOf);
  return groups;
}

// The maxima of the bins per pixel column into max, with each column's frequency and
// presence; with `peak`, also the greatest column maximum as it grows and where it was.
void ColumnMaxima(BinGroups& groups, const CurveGeometry& geo, const float* bins, int numBins, float binHz,
                  int columns, float* max, float* freq, uint8_t* hasData, float* peak, float& peakHz) {
  // The column of a frequency is trunc(W × its window fraction), held inside 0 .. columns - 1.
  const BinGroups& g = Grouped(groups, kGroupColumns, columns, geo, binHz, numBins,
                               [&](float fc) { return IndexIn(geo.W * geo.Fraction(fc), columns); });
  const int32_t* of = g.GroupOf();
  int peakBin = -1;
  for (int k = 0; k < numBins; ++k) {
    // Maxima build on what max already holds, so the caller must fill it first; the shown callers
    // use 0, or 1 for minima.
    float& m = max[of[k]];
    m = std::max(m, bins[k]);
    // peak follows the column maxima as they grow and peakBin the bin that last raised it, so the
    // peak is the largest column value seen, as long as it is above the starting peak value.
    if (peak && m > *peak) {
      *peak = m;
      peakBin = k;
    }
  }
  std::copy(g.Freq(), g.Freq() + columns, freq);
  std::copy(g.HasData(), g.HasData() + columns, hasData);
  // The column's frequency when its maximum was taken: that of the bin.
  if (peakBin >= 0) peakHz = geo.Window(float(peakBin) * binHz);
}

// The maxima of the bins per bucket or bar of `groups` into max, with their frequencies and presence.
void GroupMaxima(const BinGroups& groups, const float* bins, int numBins, int count, float* max, float* freq,
                 uint8_t* hasData) {
  // The same as ColumnMaxima, but for a grouping already made by the caller and with no peak.
  const int32_t* of = groups.GroupOf();
  for (int k = 0; k < numBins; ++k) {
    float& m = max[of[k]];
    m = std::max(m, bins[k]);
  }
  std::copy(groups.Freq(), groups.Freq() + count, freq);
  std::copy(groups.HasData(), groups.HasData() + count, hasData);
}

}  // namespace

// Packs the old argument list into a CurveInput; peakCurve is ignored and no key is made.
void SpectrumControlBase::DrawCurve(IGraphics& g, float** data, int numBins, float** points, int numPoints,
                                    float slope, float offset, float width, const IColor& color, int channel,
                                    int style, bool fill, int resolution, bool peakCurve, int eqChannel, int band) {
  (void)peakCurve;
  DrawCurve(g, CurveInput{data, numBins, points, numPoints, slope, offset, channel, style, resolution}, width, color,
            fill, eqChannel, band, nullptr);
}

bool SpectrumControlBase::InplaceShown(const CurveInput& in) const {
  // Only the live styles from kCurvePeakPixels to kCurveBars, with the in-place mode on, for
  // channel 0 or 2; DrawInplaceColumns labels channel 0 IN and channel 2 OUT.
  return in.style <= kCurveBars && in.style >= kCurvePeakPixels && mInplaceMode > 0 &&
         (in.channel == 0 || in.channel == 2);
}

float SpectrumControlBase::HiddenBelow() const {
  // A miter join reaches at most the miter limit times half the stroke from its point;
  // one more pixel for the edge's antialiasing.
  return mPlotRect.B + IStrokeOptions().mMiterLimit * 0.5f * mLineThickness + 1.f;
}

// Fills mCurveX and mCurveY (and the bucket arrays for smoothed and bar styles) for the column,
// bucket and bar styles. It returns the number of points, with lastX at the last x; every other
// style returns 0. It reads in.data and in.points without checks, so InputUsable must hold first.
int SpectrumControlBase::ShapeCurve(const CurveInput& in, float& lastX) {
  const IRECT& p = mPlotRect;
  const CurveGeometry geo{p.L, p.T, p.R, p.B, p.W(), p.H(), mFreqAxis, mLevelAxis, mGainAxis, in.slope, in.offset};
  const int style = in.style;
  // Limited by mColumnCount, the size of the column scratch; a fractional plot width is truncated.
  const int columns = std::min(int(geo.W), int(mColumnCount));
  const float* bins = BinStyle(style) ? in.data[style <= kCurveBars ? in.channel : 0] : nullptr;
  const int numBins = in.numBins;
  // Bins span 0 Hz to Nyquist, so bin k is at k × binHz. At 48000 Hz with 1025 bins, binHz is
  // 24000 / 1024 = 23.4375 Hz.
  const float binHz = mSampleRate * 0.5f / float(numBins - 1);
  const float* pointHz = PointStyle(style) ? in.points[0] : nullptr;
  const float* pointValue = PointStyle(style) ? in.points[1] : nullptr;
  const int numPoints = in.numPoints;
  const bool levelWindow = LevelWindow(style);
  auto y = [&](float v, float hz) {
    return levelWindow ? geo.YLevel(geo.SpectrumDb(v, hz)) : geo.YGain(DisplayLevelDb(v));
  };
  lastX = geo.L;

  switch (style) {
    case kCurvePeakPixels:
    case kCurveEqPeakPixels:
    case kCurveEqPeakPixelsPoints: {
      if (columns < 1) return 0;
      // The points style keeps the least value per column, so its columns start at 1; the others
      // keep maxima and start at 0.
      const bool minimum = style == kCurveEqPeakPixelsPoints;
      std::fill(mColumnMax.begin(), mColumnMax.begin() + columns, minimum ? 1.f : 0.f);
      std::fill(mColumnFreq.begin(), mColumnFreq.begin() + columns, 0.f);
      std::fill(mColumnHasData.begin(), mColumnHasData.begin() + columns, uint8_t(0));
      float peak = 0.f, peakHz = 0.f;
      if (minimum) {
        for (int k = 0; k < numPoints; ++k) {
          const float fc = geo.Window(pointHz[k]);
          const int c = IndexIn(geo.W * geo.Fraction(fc), columns);
          mColumnHasData[size_t(c)] = 1;
          mColumnFreq[size_t(c)] = fc;
          mColumnMax[size_t(c)] = std::min(mColumnMax[size_t(c)], pointValue[k]);
        }
      } else {
        // The peak is followed only for kCurvePeakPixels; the in-place colours read it in mode 2.
        ColumnMaxima(mColumnGroups, geo, bins, numBins, binHz, columns, mColumnMax.data(), mColumnFreq.data(),
                     mColumnHasData.data(), style == kCurvePeakPixels ? &peak : nullptr, peakHz);
      }
      // Column 0 starts the path whether or not it has data.
      mCurveX[0] = geo.L;
      mCurveY[0] = y(mColumnMax[0], mColumnFreq[0]);
      int used = 1;
      for (int c = 1; c < columns; ++c) {
        if (!mColumnHasData[size_t(c)]) continue;
        // One pixel per column, so lastX is the x of the last column that has data.
        lastX = geo.L + float(c);
        mCurveX[size_t(used)] = lastX;
        mCurveY[size_t(used)] = y(mColumnMax[size_t(c)], mColumnFreq[size_t(c)]);
        ++used;
      }
      // The column arrays already hold this curve's maxima, so ShapeInplaceColumns reuses them
      // instead of regrouping.
      if (InplaceShown(in)) ShapeInplaceColumns(in, true, peak, peakHz);
      return used;
    }
    case kCurveSmoothed:
    case kCurveEqSmoothed:
    case kCurveEqSmoothedPoints: {
      if (in.resolution < 1) return 0;
      // Buckets of in.resolution pixels each. With W 600 and resolution 4, nb is 150 and the slots
      // are 0..150; slot 150 takes only frequencies at the window's right edge.
      const int nb = int(geo.W) / in.resolution;
      // Done before the fills below, which write nb + 1 entries to each bucket array.
      EnsureBucketScratch(nb + 1);
      const bool minimum = style == kCurveEqSmoothedPoints;
      std::fill(mBucketValue.begin(), mBucketValue.begin() + nb + 1, minimum ? 1.f : 0.f);
      std::fill(mBucketFreq.begin(), mBucketFreq.begin() + nb + 1, 0.f);
      std::fill(mBucketHasData.begin(), mBucketHasData.begin() + nb + 1, uint8_t(0));
      const auto bucketOf = [&](float fc) { return IndexIn(float(nb) * geo.Fraction(fc), nb + 1); };
      if (minimum) {
        for (int k = 0; k < numPoints; ++k) {
          const float fc = geo.Window(pointHz[k]);
          const int b = bucketOf(fc);
          mBucketHasData[size_t(b)] = 1;
          mBucketFreq[size_t(b)] = fc;
          mBucketValue[size_t(b)] = std::min(mBucketValue[size_t(b)], pointValue[k]);
        }
      } else {
        GroupMaxima(Grouped(mCurveGroups, kGroupBuckets, nb + 1, geo, binHz, numBins, bucketOf), bins, numBins, nb + 1,
                    mBucketValue.data(), mBucketFreq.data(), mBucketHasData.data());
      }
      int used = 0;
      for (int b = 0; b <= nb; ++b) {
        if (!mBucketHasData[size_t(b)]) continue;
        // A point sits at its bucket's last frequency, not the bucket centre, so the x spacing
        // follows the data.
        mCurveX[size_t(used)] = geo.X(mBucketFreq[size_t(b)]);
        mCurveY[size_t(used)] = y(mBucketValue[size_t(b)], mBucketFreq[size_t(b)]);
        ++used;
      }
      if (used > 0) lastX = mCurveX[size_t(used) - 1];
      if (InplaceShown(in)) ShapeInplaceColumns(in, false, 0.f, 0.f);
      return used;
    }
    case kCurveBars:
    case kCurveEqBars:
    case kCurveEqBarsPoints:
    case kCurveReferenceBars: {
      if (in.resolution < 1) return 0;
      // The bar count comes straight from the resolution, not from pixels; bars 0..N are N + 1
      // slots.
      const int N = in.resolution;
      EnsureBucketScratch(N + 1);
      const bool minimum = style == kCurveEqBarsPoints;
      std::fill(mBucketValue.begin(), mBucketValue.begin() + N + 1, minimum ? 1.f : 0.f);
      std::fill(mBucketFreq.begin(), mBucketFreq.begin() + N + 1, 0.f);
      std::fill(mBucketHasData.begin(), mBucketHasData.begin() + N + 1, uint8_t(0));
      // trunc(fraction × N): with N 10, fraction 0.55 gives bar 5, and the right edge gives bar N.
      const auto barOf = [&](float hz) { return IndexIn(geo.Fraction(hz) * float(N), N + 1); };
      auto add = [&](float hz, float v) {
        const int b = barOf(hz);
        mBucketHasData[size_t(b)] = 1;
        mBucketFreq[size_t(b)] = hz;
        mBucketValue[size_t(b)] = minimum ? std::min(mBucketValue[size_t(b)], v) : std::max(mBucketValue[size_t(b)], v);
      };
      if (style == kCurveReferenceBars) {
        if (!mReferenceFunc) return 0;
        float hz = 0.f, v = 0.f;
        // Index -1 only asks for the count; indices 0 .. count - 1 then deliver each point's
        // frequency and value.
        const int count = mReferenceFunc(mPlugin, -1, hz, v);
        if (count < 1) return 0;  // an empty reference draws nothing
        for (int i = 0; i < count; ++i) {
          mReferenceFunc(mPlugin, i, hz, v);
          add(hz, v);  // points outside the window keep their own frequency
        }
      } else if (minimum) {
        for (int k = 0; k < numPoints; ++k) add(geo.Window(pointHz[k]), pointValue[k]);
      } else {
        GroupMaxima(Grouped(mCurveGroups, kGroupBars, N + 1, geo, binHz, numBins, barOf), bins, numBins, N + 1,
                    mBucketValue.data(), mBucketFreq.data(), mBucketHasData.data());
      }
      // An empty bar copies the bar before it. If bar 2 holds -20 dB and bars 3 and 4 are empty,
      // both take bar 2's value and frequency. Bar 0 is never filled this way.
      for (int b = 1; b <= N; ++b) {
        if (mBucketHasData[size_t(b)]) continue;
        mBucketHasData[size_t(b)] = 1;
        mBucketValue[size_t(b)] = mBucketValue[size_t(b) - 1];
        mBucketFreq[size_t(b)] = mBucketFreq[size_t(b) - 1];
      }
      // y is set only for bars with data, but all N + 1 slots are reported; the drawing and key
      // code skip the empty ones by mBucketHasData.
      for (int b = 0; b <= N; ++b)
        if (mBucketHasData[size_t(b)]) mCurveY[size_t(b)] = y(mBucketValue[size_t(b)], mBucketFreq[size_t(b)]);
      if (InplaceShown(in)) ShapeInplaceColumns(in, false, 0.f, 0.f);
      return N + 1;
    }
    default:
      return 0;
  }
}

// Builds the key from what the last ShapeCurve left in the shared arrays, so it must follow
// ShapeCurve for the same input with nothing shaped in between.
void SpectrumControlBase::MakeCurveKey(const CurveInput& in, int count, CurveKey& key) const {
  if (count < 1) return;  // draws nothing
  const float hidden = HiddenBelow();
  switch (in.style) {
    case kCurveBars:
      AddBarsKey(key, mCurveY.data(), mBucketHasData.data(), count, hidden);
      break;
    default:
      // The smoothed flag marks the only live style drawn with curves rather than lines.
      AddPathKey(key, mCurveX.data(), mCurveY.data(), count, in.style == kCurveSmoothed, hidden);
      break;
  }
  if (InplaceShown(in)) {
    const int columns = std::min(int(mPlotRect.W()), int(mColumnCount));
    AddColumnsKey(key, mInplaceColors.data(), mColumnHasData.data(), std::max(0, columns));
  }
}

// Only the live styles have keys: they are what frames change.
bool SpectrumControlBase::CurveKeyOf(const CurveInput& in, CurveKey& key) {
  key.clear();
  // false tells the caller this style has no key.
  if (in.style < kCurvePeakPixels || in.style > kCurveBars) return false;
  // Unusable input counts as keyed, with an empty key, matching a curve that draws nothing.
  if (!InputUsable(in)) return true;
  float lastX = 0.f;
  MakeCurveKey(in, ShapeCurve(in, lastX), key);
  return true;
}

bool SpectrumControlBase::InputUsable(const CurveInput& in) const {
  // binHz multiplies by the rate, so a zero, negative or non-finite rate would place every bin
  // wrongly.
  const bool rateOk = mSampleRate > 0.f && std::isfinite(mSampleRate);
  if (BinStyle(in.style)) {
    const int array = in.style <= kCurveBars ? in.channel : 0;
    // At least two bins are needed, since binHz divides by numBins - 1.
    if (!in.data || array < 0 || !in.data[array] || in.numBins < 2 || !rateOk) return false;
  }
  if (PointStyle(in.style) && (!in.points || !in.points[0] || !in.points[1] || in.numPoints < 1 || !rateOk))
    return false;
  return true;
}

void SpectrumControlBase::DrawCurve(IGraphics& g, const CurveInput& in, float width, const IColor& color, bool fill,
                                    int eqChannel, int band, CurveKey* key) {
  // Cleared first, so every early return leaves an empty key.
  if (key) key->clear();
  // The clip is set before any return, so values outside the windows are cut at the plot's edges.
  g.PathClipRegion(mPlotRect);
  const int style = in.style;
  // The unsigned cast also rejects negative styles.
  if (unsigned(style) >= unsigned(kNumCurveStyles)) return;
  if (!InputUsable(in)) return;

  const IRECT& p = mPlotRect;
  const CurveGeometry geo{p.L, p.T, p.R, p.B, p.W(), p.H(), mFreqAxis, mLevelAxis, mGainAxis, in.slope, in.offset};
  const IBlend* blend = &mBlend;
  const int numBins = in.numBins;
  const float* bins = BinStyle(style) ? in.data[style <= kCurveBars ? in.channel : 0] : nullptr;
  const float binHz = mSampleRate * 0.5f / float(numBins - 1);
  const float* pointHz = PointStyle(style) ? in.points[0] : nullptr;
  const float* pointValue = PointStyle(style) ? in.points[1] : nullptr;
  const bool levelWindow = LevelWindow(style);
  auto y = [&](float v, float hz) {
    // Raw bins skip tilt and offset and show plain display dB; the other level styles go through
    // SpectrumDb.
    return levelWindow ? geo.YLevel(style == kCurveRawBins ? DisplayLevelDb(v) : geo.SpectrumDb(v, hz))
                       : geo.YGain(DisplayLevelDb(v));
  };

  // Fill (when asked) and stroke one path; build() makes the path and reports its last x.
  auto fillAndStroke = [&](auto&& build) {
    // build runs twice, once for the fill and again after PathClear for the stroke, so it must
    // make the same path each time.
    float lastX = geo.L;
    if (fill) {
      g.PathClear();
      if (!build(lastX)) return;
      // The fill closes down to a floor: -200 dB on the level window (below the plot bottom) or
      // the 0 dB line on the gain window.
      const float floor = levelWindow ? geo.YLevel(kFillFloorDb) : geo.YGain(0.f);
      g.PathLineTo(lastX, floor);
      g.PathLineTo(geo.L, floor);
      if (levelWindow) {
        g.PathFill(IPattern::CreateLinearGradient(geo.L, geo.T, geo.L, geo.B,
                                                  {{color.WithAlpha(31), 0.f}, {color.WithAlpha(0), 1.f}}),
                   IFillOptions(), blend);
      } else {
        g.PathFill(IPattern(color.WithAlpha(32)), IFillOptions(), blend);
      }
    }
    g.PathClear();
    if (!build(lastX)) return;
    // Only the EQ response scales the line by the width argument; the other styles use the
    // control's line thickness.
    const float thickness = style == kCurveEqResponse ? width * mLineThickness : mLineThickness;
    g.PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
  };

  switch (style) {
    case kCurveRawBins:
    case kCurveEqRawBins: {
      // The visible bins, end exclusive. With binHz 23.4375 and a 20..20000 Hz window, i0 is 0 and
      // i1 is 853.
      const int i0 = std::max(0, int(geo.freq.visMin / binHz));
      const int i1 = std::min(numBins, int(geo.freq.visMax / binHz));
      fillAndStroke([&](float& lastX) {
        if (i1 <= i0) return false;
        g.PathMoveTo(geo.X(float(i0) * binHz), y(bins[i0], float(i0) * binHz));
        for (int i = i0 + 1; i < i1; ++i) g.PathLineTo(geo.X(float(i) * binHz), y(bins[i], float(i) * binHz));
        lastX = geo.X(float(std::max(i0, i1 - 1)) * binHz);
        return true;
      });
      return;
    }
    case kCurveEqRawPoints: {
      const int numPoints = in.numPoints;
      // Points are treated as evenly spaced over 0..Nyquist to find the visible ones. With 513
      // points at 48000 Hz the step is 46.875, so a 20 Hz window start gives first = max(0, 0 - 1)
      // = 0.
      const float step = mSampleRate * 0.5f / float(numPoints - 1);
      const int first = std::max(0, int(geo.freq.visMin / step) - 1);
      // The 1e9 cap keeps the conversion to int in range when visMax / step is huge.
      const int end = std::min(numPoints, int(std::min(geo.freq.visMax / step, 1e9f)) + 1);
      fillAndStroke([&](float& lastX) {
        // The path always starts at point 0 and then runs to the points from first onward.
        g.PathMoveTo(geo.X(pointHz[0]), y(pointValue[0], pointHz[0]));
        lastX = geo.X(pointHz[0]);
        for (int i = first; i < end; ++i) {
          lastX = geo.X(pointHz[i]);
          g.PathLineTo(lastX, y(pointValue[i], pointHz[i]));
        }
        return true;
      });
      return;
    }
    case kCurveReference: {
      if (!mReferenceFunc) return;
      fillAndStroke([&](float& lastX) {
        float hz = 0.f, v = 0.f;
        const int count = mReferenceFunc(mPlugin, -1, hz, v);
        if (count < 1) return false;  // an empty reference draws nothing
        for (int i = 0; i < count; ++i) {
          mReferenceFunc(mPlugin, i, hz, v);
          lastX = geo.X(hz);
          if (i == 0) g.PathMoveTo(lastX, y(v, hz)); else g.PathLineTo(lastX, y(v, hz));
        }
        return true;
      });
      return;
    }
    case kCurvePeakPixels:
    case kCurveEqPeakPixels:
    case kCurveEqPeakPixelsPoints:
    case kCurveSmoothed:
    case kCurveEqSmoothed:
    case kCurveEqSmoothedPoints: {
      float shapeLastX = geo.L;
      const int used = ShapeCurve(in, shapeLastX);
      if (used < 1) return;
      // Only the smoothed styles use curves; the peak-pixel styles join their points with straight
      // lines.
      const bool bezier = style == kCurveSmoothed || style == kCurveEqSmoothed || style == kCurveEqSmoothedPoints;
      fillAndStroke([&](float& lastX) {
        const float* px = mCurveX.data();
        const float* py = mCurveY.data();
        g.PathMoveTo(px[0], py[0]);
        for (int j = 1; j < used; ++j) {
          if (!bezier) {
            g.PathLineTo(px[j], py[j]);
            continue;
          }
          // Each segment's control points use tangents from the neighbouring points, scaled by a
          // quarter; at the ends the neighbours repeat the end point. For j 1, q0 and q1 are both
          // 0, so the first control point is p0 + (p1 - p0) / 4.
          const int q0 = std::max(j - 2, 0), q1 = j - 1, q2 = j, q3 = std::min(j + 1, used - 1);
          g.PathCubicBezierTo(px[q1] + (px[q2] - px[q0]) / 4.f, py[q1] + (py[q2] - py[q0]) / 4.f,
                              px[q2] - (px[q3] - px[q1]) / 4.f, py[q2] - (py[q3] - py[q1]) / 4.f, px[q2], py[q2]);
        }
        // The fill closes at the x that ShapeCurve reported for the last point.
        lastX = shapeLastX;
        return true;
      });
      // The in-place strip is drawn after the curve, so it lies on top of it.
      if (InplaceShown(in)) DrawInplaceColumns(g, in.channel);
      if (key) MakeCurveKey(in, used, *key);
      return;
    }
    case kCurveBars:
    case kCurveEqBars:
    case kCurveEqBarsPoints:
    case kCurveReferenceBars: {
      float unused = 0.f;
      const int count = ShapeCurve(in, unused);
      if (count < 1) return;
      const int N = count - 1;
      // Bar b is centred at L + b × s and is s - 1 pixels wide, leaving a one-pixel gap. With W
      // 600 and N 30, s is 20 and bar 0 runs from L - 9.5 to L + 9.5; the clip cuts its left half.
      const float s = geo.W / float(N);
      // The bar body is 128 less opaque than the curve colour, and never below 0.
      const IColor body = color.WithAlpha(std::max(0, color.A - 128));
      for (int b = 0; b <= N; ++b) {
        if (!mBucketHasData[size_t(b)]) continue;
        const float xb = geo.L + float(b) * s;
        const float left = xb - (s - 1.f) / 2.f, right = xb + (s - 1.f) / 2.f;
        const float top = mCurveY[size_t(b)];
        // On the level window a bar gets a gradient body only with fill; on the gain window a body
        // line from its top to the 0 dB line is always drawn.
        if (levelWindow) {
          if (fill) {
            g.PathClear();
            g.PathRect(IRECT(left, top, right, geo.B));
            g.PathFill(IPattern::CreateLinearGradient(geo.L, geo.T, geo.L, geo.B,
                                                      {{color.WithAlpha(31), 0.f}, {color.WithAlpha(0), 1.f}}),
                       IFillOptions(), blend);
          }
        } else {
          g.DrawLine(body, xb, top, xb, geo.YGain(0.f), blend, s - 1.f);
        }
        // Every bar gets its top line, whether or not it is filled.
        g.DrawHorizontalLine(color, top, left, right, blend, mLineThickness);
      }
      if (InplaceShown(in)) DrawInplaceColumns(g, in.channel);
      if (key) MakeCurveKey(in, count, *key);
      return;
    }
    case kCurveEqResponse: {
      if (!mResponseFunc) return;
      // Prepares what the curve reads: the sum the bands that take part in it, one band
      // that band, on or off, soloed or not.
      mResponseFunc(mPlugin, kSpectrumResponseMagnitude, -1.f, mSampleRate, eqChannel, band);
      const int n = int(geo.W);
      fillAndStroke([&](float& lastX) {
        if (n < 1) return false;
        for (int c = 0; c < n; ++c) {
          // Inverse of X: column c is at 10^(visLogMin + c / W × visLogSpan), so column 0 is
          // visMin.
          const float hz = std::pow(10.f, float(c) / geo.W * geo.freq.visLogSpan + geo.freq.visLogMin);
          float r = mResponseFunc(mPlugin, kSpectrumResponseMagnitude, hz, mSampleRate, eqChannel, band);
          // A non-finite response is drawn at kSilentDb.
          if (!std::isfinite(r)) r = kSilentDb;
          if (c == 0) g.PathMoveTo(geo.L, geo.YGain(r)); else g.PathLineTo(geo.L + float(c), geo.YGain(r));
        }
        lastX = geo.L + float(n - 1);
        return true;
      });
      return;
    }
    default:
      return;
  }
}

// Colours each plot column for the in-place strip. The bucket and bar styles come with
// columnsReady false, so the column maxima and the peak are first worked out here from
// in.data[in.channel].
void SpectrumControlBase::ShapeInplaceColumns(const CurveInput& in, bool columnsReady, float peak, float peakHz) {
  const IRECT& p = mPlotRect;
  const CurveGeometry geo{p.L, p.T, p.R, p.B, p.W(), p.H(), mFreqAxis, mLevelAxis, mGainAxis, in.slope, in.offset};
  const int columns = std::min(int(geo.W), int(mColumnCount));
  if (columns < 1) return;
  if (!columnsReady) {
    std::fill(mColumnMax.begin(), mColumnMax.begin() + columns, 0.f);
    const float binHz = mSampleRate * 0.5f / float(in.numBins - 1);
    ColumnMaxima(mColumnGroups, geo, in.data[in.channel], in.numBins, binHz, columns, mColumnMax.data(),
                 mColumnFreq.data(), mColumnHasData.data(), &peak, peakHz);
  }
  // Empty columns copy the column to their left, so every column from 1 on gets a colour.
  for (int c = 1; c < columns; ++c) {
    if (mColumnHasData[size_t(c)]) continue;
    mColumnHasData[size_t(c)] = 1;
    mColumnMax[size_t(c)] = mColumnMax[size_t(c) - 1];
    mColumnFreq[size_t(c)] = mColumnFreq[size_t(c) - 1];
  }
  const float peakDb = geo.SpectrumDb(peak, peakHz);
  const float span = mLevelAxis.visSpan;
  for (int c = 0; c < columns; ++c) {
    if (!mColumnHasData[size_t(c)]) continue;
    const float v = geo.SpectrumDb(mColumnMax[size_t(c)], mColumnFreq[size_t(c)]);
    double t;
    if (mInplaceMode == 2) {
      // Mode 2 is relative to the peak: the peak maps to t 1 and one span below it to 0. With span
      // 60, peak -10 and v -40, d is -30 and t is 0.5, which is yellow. A peak at or below -90 dB
      // falls back to v itself.
      const float d = peakDb > -90.f ? v - peakDb : v;
      t = (std::min(0.f, std::max(d, -span)) + span) / span;
    } else {
      // Other modes take v's place in the level window, clamped to 0..1.
      t = (std::min(mLevelAxis.visMax, std::max(mLevelAxis.visMin, v)) - mLevelAxis.visMin) / span;
    }
    mInplaceColors[size_t(c)] = InplaceColor(t);
  }
}

void SpectrumControlBase::DrawInplaceColumns(IGraphics& g, int channel) {
  const IRECT& p = mPlotRect;
  const int columns = std::min(int(p.W()), int(mColumnCount));
  if (columns < 1) return;
  // Both strips are 16 px tall. IN starts 68 px above the bottom and OUT 48 px above it, leaving 4
  // px between them.
  const float top = channel == 0 ? p.B - 68.f : p.B - 48.f;
  for (int c = 0; c < columns; ++c) {
    if (!mColumnHasData[size_t(c)]) continue;
    const float x = p.L + float(c);
    g.DrawLine(mInplaceColors[size_t(c)], x, top, x, top + 16.f, &mBlend, 1.f);
  }
  // The label is drawn 32 px from the left edge, inside the strip's 16 px height.
  g.DrawText(mTextNearHL, channel == 0 ? "IN" : "OUT", IRECT(p.L + 32.f, top, p.R, top + 16.f), &mBlend);
}
