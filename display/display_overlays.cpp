// What the display draws over its curves: the cheat sheet, the pointer readout, the info
// box of the band being dragged, and the two overlays nothing in the system switches on.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/band_marker.h"
#include "display/band_rainbow.h"
#include "display/note_name.h"
#include "display/spectrum_control.h"
#include "platform/graphics/igraphics.h"

namespace {

const IColor kBoxColor(64, 0, 0, 0);

}  // namespace

// Draws in two passes. The normal pass draws every visible range of the chosen sheet. The
// highlight pass draws only the ranges that contain the pointer's frequency, using highlight text
// and red piano keys. The sheet index counts from 1, so 0 or any index past the last sheet draws
// nothing.
void SpectrumControlBase::DrawCheatSheet(IGraphics& g, bool highlightPass) {
  g.PathClipRegion(mPlotRect);
  if (mCheatSheetIndex < 1 || mCheatSheetIndex > int(mCheatSheets.size())) return;
  const IRECT& p = mPlotRect;
  float pointerHz = 0.f;
  if (highlightPass) {
    // The pointer's last position outlives its leaving; only a pointer over the control lights.
    if (!GetMouseIsOver() || !p.Contains(mPointerX, mPointerY)) return;
    pointerHz = FrequencyAtX(mFreqAxis, p, mPointerX);
  }
  // Maps a frequency to x on the log axis. Frequencies below 1 Hz count as 1 Hz, and x is kept at
  // or right of the left edge. Example: visLogMin 1, span 3, width 600, 1000 Hz gives t = (3 - 1)
  // / 3 ≈ 0.667, so x = L + 400.
  auto xOf = [&](double hz) {
    const float t = (std::log10(float(std::max(1.0, hz))) - mFreqAxis.visLogMin) / mFreqAxis.visLogSpan;
    return p.L + std::max(0.f, p.W() * t);
  };
  for (const CheatSheetRange& r : mCheatSheets[size_t(mCheatSheetIndex - 1)].ranges) {
    if (!r.visible) continue;
    if (highlightPass && !(r.low <= pointerHz && pointerHz <= r.high)) continue;
    // Piano keys are placed by their drawn bounds, but the highlight test above still uses low and
    // high.
    const float x1 = xOf(r.pianoKey ? r.drawnLow : r.low);
    const float x2 = xOf(r.pianoKey ? r.drawnHigh : r.high);
    if (r.pianoKey) {
      const IColor c = highlightPass ? IColor(128, 255, 0, 0) : r.blackKey ? IColor(192, 0, 0, 0) : IColor(192, 255, 255, 255);
      // Black keys are inset 2 px per side and are 10 px tall. White keys are inset 1 px and are
      // 15 px tall.
      const IRECT key = r.blackKey ? IRECT(x1 + 2.f, p.T, x2 - 2.f, p.T + 10.f) : IRECT(x1 + 1.f, p.T, x2 - 1.f, p.T + 15.f);
      g.FillRect(c, key, &mBlend);
      continue;
    }
    // The colour comes from the range's low frequency at alpha 128, so a range keeps its hue in
    // both passes.
    const IColor c = RainbowColor(RangeRainbowPosition(r.low), 128);
    g.DrawLine(c, x1, p.T, x1, p.B, &mBlend, 1.f);
    g.DrawLine(c, x2, p.T, x2, p.B, &mBlend, 1.f);
    const IRECT box(x1, p.T, x2, p.T + 15.f);
    g.FillRect(c, box, &mBlend);
    const IText& text = highlightPass ? mCheatTextHL : mCheatText;
    IRECT measured = box;
    const char* name = nullptr;
    // The long name is used if its measured width is less than the box width. Otherwise the short
    // name is used, and if neither fits, no label is drawn.
    if (box.W() > g.MeasureText(text, r.longName.c_str(), measured)) {
      name = r.longName.c_str();
    } else if (box.W() > g.MeasureText(text, r.shortName.c_str(), measured)) {
      name = r.shortName.c_str();
    }
    if (name) g.DrawText(text, name, box, &mBlend);
  }
}

// The 32 px frequency and note boxes are centred on the pointer x, kept at least 16 px from each
// side so they stay in the plot. Example: a pointer at L + 5 gives boxes from L to L + 32. The
// frequency still comes from the unclamped pointer x.
void SpectrumControlBase::DrawCursorReadout(IGraphics& g, bool spectrogramShown) {
  g.PathClipRegion(mPlotRect);
  const IRECT& p = mPlotRect;
  const float xc = std::clamp(mPointerX, p.L + 16.f, p.R - 16.f);
  const float xl = xc - 16.f;
  const float hz = FrequencyAtX(mFreqAxis, p, mPointerX);
  char s[32];

  const IRECT freqBox(xl, p.B - 12.f, xl + 32.f, p.B);
  g.FillRect(kBoxColor, freqBox, &mBlend);
  std::snprintf(s, sizeof s, "%.f", hz);
  g.DrawText(mTextCentreHL, s, freqBox, &mBlend);

  const IRECT noteBox(xl, p.B - 24.f, xl + 32.f, p.B - 12.f);
  g.FillRect(kBoxColor, noteBox, &mBlend);
  char note[kNoteTextSize], cents[kNoteTextSize];
  // Only the note text is drawn. The cents string is filled but unused.
  FormatNoteName(hz, note, cents, nullptr);
  std::snprintf(s, sizeof s, "%s", note);
  g.DrawText(mTextCentreHL, s, noteBox, &mBlend);

  const float y = mPointerY;
  // The level-axis reading is drawn on the left only without a spectrogram. The gain-axis reading
  // is always drawn on the right.
  if (!spectrogramShown) {
    std::snprintf(s, sizeof s, "%.f", LevelAtY(mLevelAxis, p, y));
    g.DrawText(mTextRightHL, s, IRECT(p.L, y - 6.f, p.L + 24.f, y + 6.f), &mBlend);
  }
  std::snprintf(s, sizeof s, "%.f", LevelAtY(mGainAxis, p, y));
  g.DrawText(mTextRightAccent, s, IRECT(p.R - 24.f, y - 6.f, p.R, y + 6.f), &mBlend);
}

// Draws a 72 by 48 px box of frequency, gain and Q near band k's handle.
void SpectrumControlBase::DrawBandInfo(IGraphics& g, int k, bool spectrogramShown) {
  (void)spectrogramShown;
  g.PathClipRegion(mPlotRect);
  const IRECT& p = mPlotRect;
  const BandDataView& v = mBandView;
  const float f = float(v.frequency[k]);
  const int type = v.type[k];
  const float W = p.W(), H = p.H();
  const float x = W * (std::log10(std::max(1.f, f)) - mFreqAxis.visLogMin) / mFreqAxis.visLogSpan;
  // The box follows the handle: band-pass and notch shapes sit on the 0 dB line.
  const float m = BandMarkerHeight(type, v.gain[k], v.q[k], mGainAxis, H);
  const float cx = std::clamp(p.L + x, p.L + 36.f, p.R - 36.f);
  // A handle in the lower half of the plot puts the box 48 px above it; otherwise the box goes 48
  // px below. The result stays 24 px inside the top and bottom. Example: H 300, m 100 gives cy = B
  // - 148.
  const float cy = std::clamp(m <= H / 2.f ? p.B - m - 48.f : p.B - m + 48.f, p.T + 24.f, p.B - 24.f);
  const IRECT box(cx - 36.f, cy - 24.f, cx + 36.f, cy + 24.f);
  g.FillRect(kBoxColor, box, &mBlend);

  char line[3][32];
  // Fewer decimals for higher frequencies: 50 Hz prints "F: 50.000" and 12000 Hz prints "F:
  // 12000".
  const char* freqFormat = f < 100.f ? "F: %.3f" : f < 1000.f ? "F: %.2f" : f < 10000.f ? "F: %.1f" : "F: %.0f";
  std::snprintf(line[0], sizeof line[0], freqFormat, double(f));
  if (BandTypeHasGain(type)) {
    std::snprintf(line[1], sizeof line[1], "G: %.2f", v.gain[k]);
  } else {
    std::snprintf(line[1], sizeof line[1], "G: -----");
  }
  std::snprintf(line[2], sizeof line[2], "Q: %.3f", v.q[k]);
  // The three 16 px lines fill the 48 px box from its top.
  for (int i = 0; i < 3; ++i)
    g.DrawText(mTextCentreHL, line[i], IRECT(box.L, box.T + 16.f * float(i), box.R, box.T + 16.f * float(i + 1)), &mBlend);
}

// Mode 2 shades from the left edge to mMarkerFreq, and mode 1 from mMarkerFreq to the right edge.
// Any other mode shades mMarkerLow to mMarkerHigh.
void SpectrumControlBase::DrawFrequencyMarker(IGraphics& g) {
  g.PathClipRegion(mPlotRect);
  const IRECT& p = mPlotRect;
  float x1, x2;
  if (mMarkerMode == 2) {
    x1 = p.L;
    x2 = XOfFrequency(mFreqAxis, p, mMarkerFreq);
  } else if (mMarkerMode == 1) {
    x1 = XOfFrequency(mFreqAxis, p, mMarkerFreq);
    x2 = p.R;
  } else {
    x1 = XOfFrequency(mFreqAxis, p, mMarkerLow);
    x2 = XOfFrequency(mFreqAxis, p, mMarkerHigh);
  }
  g.FillRect(IColor(127, 63, 63, 63), IRECT(x1, p.T, x2, p.B), &mBlend);
}

void SpectrumControlBase::DrawLevelOverlay(IGraphics& g) {
  g.PathClipRegion(mPlotRect);
  // Any value within 0.1 of zero prints as "0.0". For example, -0.04 gives "0.0" rather than
  // "-0.0".
  auto value = [](char* s, size_t n, const char* format, float v) {
    if (std::fabs(v) < 0.1f) std::snprintf(s, n, "0.0"); else std::snprintf(s, n, format, double(v));
  };
  char values[3][16];
  value(values[0], sizeof values[0], "%.1f", mOverlayGainReduction);
  // A positive slope gets an explicit plus sign, so 3 gives "+3.0". A slope of 0.05 still prints
  // "0.0".
  value(values[1], sizeof values[1], mSlope > 0.f ? "+%.1f" : "%.1f", mSlope);
  if (mOverlayLoudness < -100.f) {
    std::snprintf(values[2], sizeof values[2], "-inf");
  } else {
    value(values[2], sizeof values[2], "%.1f", mOverlayLoudness);
  }
  const char* labels[3] = {" dB Max GR", " dB Slope", " dBFS Loudness"};
  const float left = mPlotRect.L + 36.f;
  // Each row is 16 px: the value is right-aligned in 40 px, 36 px in from the plot's left, with
  // its label after it.
  for (int i = 0; i < 3; ++i) {
    const float top = mPlotRect.T + 4.f + 16.f * float(i);
    g.DrawText(mTextRightHL, values[i], IRECT(left, top, left + 40.f, top + 16.f), &mBlend);
    g.DrawText(mTextNearHL, labels[i], IRECT(left + 40.f, top, left + 160.f, top + 16.f), &mBlend);
  }
}
