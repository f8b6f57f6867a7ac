// The display's mouse model: the three axis strips reset, pan and zoom their axes through
// the linked parameters; elsewhere the control hit-tests the band handles, records the
// event and reports it to the plug-in.
#include <algorithm>
#include <cmath>

#include "display/spectrum_control.h"
#include "platform/graphics/editor_delegate.h"
#include "platform/plug/iparam.h"

namespace {

// Holding Shift scales drag deltas and scale changes to a tenth, for fine adjustment.
constexpr float kShiftFactor = 0.1f;

// The zoom gestures' spans: at least one decade of frequency, twelve dB of level.
float ZoomSpan(float fullSpan, float minimum, float scale) {
  // A scale of 0..100 maps linearly from minimum to fullSpan, clamped to that range. With 3
  // decades, minimum 1 and scale 50, the span is (3 - 1) * 0.5 + 1 = 2 decades.
  return std::min(fullSpan, std::max(minimum, (fullSpan - minimum) * scale / 100.f + minimum));
}

}  // namespace

// Sends the band view's command to the plug-in; a negative command, or no delegate, sends nothing.
// Callers set the mEvent flags describing the event before calling.
void SpectrumControlBase::Notify() {
  if (mBandView.eventCommand < 0) return;
  if (IGEditorDelegate* delegate = GetDelegate()) delegate->SendCommandFromUI(mBandView.eventCommand);
}

// Without band data, or with the curves hidden, no handle can be hit: no band.
void SpectrumControlBase::HitTest(float x, float y) {
  BandDataView& v = mBandView;
  if (!v.present || !mShowResponse || v.bandCount < 1 || !v.handleRects) {
    v.hitBand = v.lastHitBand = -1;
    return;
  }
  // The loop does not stop at a hit, so where rectangles overlap the highest-numbered band wins.
  // Each rectangle is read as left, top, right, bottom.
  v.hitBand = -1;
  for (int i = 0; i < v.bandCount; ++i) {
    const float* r = v.handleRects[i];
    if (IRECT(r[0], r[1], r[2], r[3]).Contains(x, y)) v.hitBand = i;
  }
  // lastHitBand lets OnMouseOver tell when the band under the pointer has changed.
  v.lastHitBand = v.hitBand;
}

void SpectrumControlBase::ResetLinkedToDefault(int valueIndex) {
  // An index with no parameter is left alone.
  if (const IParam* p = GetParam(valueIndex)) SetRealValue(valueIndex, float(p->GetDefault()));
}

// Gives the window's start as a percentage of the room left over. It is 0 at the range's low end
// and 100 when the window touches the high end. With 3 decades from 20 Hz, a one-decade window
// starting at log 2.301 has room 2 and gives (2.301 - 1.301) / 2 * 100 = 50. A window as wide as
// the range gives 0.
float SpectrumControlBase::FrequencyOffsetOf(float a, float b) const {
  const float room = mFreqAxis.fullSpan - (b - a);
  if (std::fabs(room) < 1e-6f) return 0.f;
  return (a - std::log10(mFreqAxis.fullMin)) / room * 100.f;
}

// Runs opposite to the frequency offset: 100 when the window sits at fullMin, 0 when it reaches
// fullMax, and 0 for a window filling the range.
float SpectrumControlBase::LevelOffsetOf(float a, float b) const {
  const float room = mLevelAxis.fullSpan - (b - a);
  if (std::fabs(room) < 1e-6f) return 0.f;
  return (1.f - (a - mLevelAxis.fullMin) / room) * 100.f;
}

// Zooms one axis about a pivot: its window [lo, hi] scaled by the ratio of the gesture's
// spans at the new and the old scale, then the offset (plus a pan) and the scale sent.
void SpectrumControlBase::ZoomAxis(bool frequency, float pivot, float scale, float newScale, float pan) {
  const float full = frequency ? mFreqAxis.fullSpan : mLevelAxis.fullSpan;
  const float minimum = frequency ? 1.f : 12.f;
  const float lo = frequency ? mFreqAxis.visLogMin : mLevelAxis.visMin;
  const float hi = frequency ? mFreqAxis.visLogMax : mLevelAxis.visMax;
  // The window scales by the ratio of the new span to the old. From scale 50 to 60, with 3 decades
  // and minimum 1, the spans are 2 and 2.2, so r = 1.1 and [1.5, 2.5] about pivot 2 becomes [1.45,
  // 2.55]. Only the new scale is clamped to 0.1..100 for this ratio.
  const float r =
      ZoomSpan(full, minimum, std::min(100.f, std::max(0.1f, newScale))) / ZoomSpan(full, minimum, scale);
  const float a = pivot + (lo - pivot) * r;
  const float b = pivot + (hi - pivot) * r;
  const int offsetIndex = frequency ? kLinkedFOffset : kLinkedGOffset;
  const int scaleIndex = frequency ? kLinkedFScale : kLinkedGScale;
  // The pan is in the offset's percent units; the offset is sent before the scale, and each is
  // marked dirty.
  SetRealValue(offsetIndex, (frequency ? FrequencyOffsetOf(a, b) : LevelOffsetOf(a, b)) + pan);
  SetDirty(true, offsetIndex);
  SetRealValue(scaleIndex, newScale);
  SetDirty(true, scaleIndex);
}

// The strip under the pointer back to its parameters' defaults; false over no strip.
bool SpectrumControlBase::ResetStripAxis() {
  // The gain strip has only a scale, so the unused slot stays -1 and is skipped. All values are
  // reset before any is marked dirty.
  int values[2] = {-1, -1};
  if (mOverFreqStrip) {
    values[0] = kLinkedFScale;
    values[1] = kLinkedFOffset;
  } else if (mOverLevelStrip) {
    values[0] = kLinkedGScale;
    values[1] = kLinkedGOffset;
  } else if (mOverGainStrip) {
    values[0] = kLinkedEQScale;
  } else {
    return false;
  }
  for (int v : values)
    if (v >= 0) ResetLinkedToDefault(v);
  for (int v : values)
    if (v >= 0) SetDirty(true, v);
  return true;
}

void SpectrumControlBase::OnMouseOver(float x, float y, const IMouseMod& mod) {
  IControl::OnMouseOver(x, y, mod);
  mPointerX = x;
  mPointerY = y;
  mOverLevelStrip = mOverFreqStrip = mOverGainStrip = mOverPlot = false;
  // Strips override the plot: the level strip is tested first, then frequency, then gain, and any
  // strip hit clears mOverPlot.
  mOverPlot = mPlotRect.Contains(x, y);
  if (mLevelStripRect.Contains(x, y)) {
    mOverLevelStrip = true;
  } else if (mFreqStripRect.Contains(x, y)) {
    mOverFreqStrip = true;
  } else if (mGainStripRect.Contains(x, y)) {
    mOverGainStrip = true;
  }
  if (mOverLevelStrip || mOverFreqStrip || mOverGainStrip) mOverPlot = false;

  // There is no hover hit-testing while a band menu is open. A notification goes out only when the
  // band under the pointer changes, leaving a band for -1 included, with hover set just for that
  // call.
  if (!mEvent.menuOpen && mBandView.present && mShowResponse) {
    const int previous = mBandView.lastHitBand;
    HitTest(x, y);
    if (mBandView.hitBand != previous) {
      mBandView.mouseMod = mod;
      mEvent.hover = true;
      Notify();
      mEvent.hover = false;
    }
  }
  SetDirty(false);
}

void SpectrumControlBase::OnMouseOut() {
  IControl::OnMouseOut();
  // Clearing buttonHeld stops DrawWidget from showing band info after the pointer leaves.
  mEvent.buttonHeld = false;
  mEvent.hover = false;
  mOverLevelStrip = mOverFreqStrip = mOverGainStrip = mOverPlot = false;
  SetDirty(false);
}

void SpectrumControlBase::OnMouseDown(float x, float y, const IMouseMod& mod) {
  mEvent.hover = mEvent.doubleClick = mEvent.click = mEvent.drag = mEvent.wheel = false;
  // Ctrl-click over a strip resets that strip and skips band handling; everything else goes to the
  // bands. buttonHeld is set in both cases.
  if (!(mod.C && ResetStripAxis())) {
    HandleBandClick(mod, x, y);
    SetDirty(false);
  }
  mEvent.buttonHeld = true;
}

void SpectrumControlBase::HandleBandClick(const IMouseMod& mod, float x, float y) {
  // The pointer position is recorded in gain and frequency units before any notification. A left
  // click always notifies, flagging noHit when off every handle. A right click only opens the menu
  // over a handle, and menuOpen then holds until mouse up.
  mEvent.pointerGain = LevelAtY(mGainAxis, mPlotRect, y);
  mEvent.pointerFrequency = FrequencyAtX(mFreqAxis, mPlotRect, x);
  mEvent.click = true;
  mEvent.noHit = false;
  mBandView.mouseMod = mod;
  if (mod.L) {
    HitTest(x, y);
    if (mBandView.hitBand < 0) mEvent.noHit = true;
    Notify();
  } else if (mod.R) {
    HitTest(x, y);
    if (mBandView.hitBand >= 0) {
      mEvent.menuOpen = true;
      OpenBandMenu(mBandView.hitBand);
    }
  }
}

void SpectrumControlBase::OnMouseUp(float x, float y, const IMouseMod& mod) {
  (void)x;
  (void)y;
  mEvent.buttonHeld = false;
  // buttonUp is true only during this Notify; menuOpen and noHit are cleared for the next gesture.
  mEvent.buttonUp = true;
  mEvent.noHit = false;
  mEvent.menuOpen = false;
  mBandView.mouseMod = mod;
  Notify();
  mEvent.buttonUp = false;
  SetDirty(false);
}

void SpectrumControlBase::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
  mEvent.hover = mEvent.doubleClick = mEvent.click = mEvent.drag = mEvent.wheel = false;
  mPointerX = x;
  mPointerY = y;
  mOverPlot = mPlotRect.Contains(x, y);
  const float W = mPlotRect.W(), H = mPlotRect.H();

  // The strip flags are not updated here, so the dragged axis stays the one hovered at the start.
  // Inside its strip the drag pans; outside it, it zooms.
  if (mOverFreqStrip) {
    mOverPlot = false;
    const float lf = std::log10(FrequencyAtX(mFreqAxis, mPlotRect, x));
    const float s = RealValue(kLinkedFScale);
    // Vertical motion changes the frequency scale in proportion to its value: at scale 50, dY 4
    // gives ds = 2.
    float ds = s * dY / 100.f;
    if (mod.S) {
      ds *= kShiftFactor;
      dX *= kShiftFactor;
    }
    const float a = mFreqAxis.visLogMin, b = mFreqAxis.visLogMax;
    // D is the horizontal drag in decades. pan is the offset change for the window shifted by -D
    // at the same width.
    const float D = dX / W * mFreqAxis.visLogSpan;
    const float pan = FrequencyOffsetOf(a - D, b - D) - FrequencyOffsetOf(a, b);
    if (mFreqStripRect.Contains(x, y)) {
      SetRealValue(kLinkedFOffset, RealValue(kLinkedFOffset) + pan);
      SetDirty(true, kLinkedFOffset);
    } else {
      // When zooming, the pan is added at double weight only if horizontal motion outweighs the
      // scale change.
      ZoomAxis(true, lf, s, s + ds, std::fabs(dX) > std::fabs(ds) ? 2.f * pan : 0.f);
    }
  } else if (mOverLevelStrip) {
    mOverPlot = false;
    const float v = LevelAtY(mLevelAxis, mPlotRect, y);
    const float s = RealValue(kLinkedGScale);
    // The level strip swaps the roles: horizontal motion zooms, lowering the scale as dX grows,
    // and vertical motion pans. The pan is taken in the reverse order because the level offset
    // runs the other way.
    float ds = s * dX / 100.f;
    if (mod.S) {
      ds *= kShiftFactor;
      dY *= kShiftFactor;
    }
    const float a = mLevelAxis.visMin, b = mLevelAxis.visMax;
    const float D = dY / H * mLevelAxis.visSpan;
    const float pan = LevelOffsetOf(a, b) - LevelOffsetOf(a - D, b - D);
    if (mLevelStripRect.Contains(x, y)) {
      SetRealValue(kLinkedGOffset, RealValue(kLinkedGOffset) + pan);
      SetDirty(true, kLinkedGOffset);
    } else {
      ZoomAxis(false, v, s, s - ds, std::fabs(dY) > std::fabs(ds) ? 2.f * pan : 0.f);
    }
  } else if (mOverGainStrip) {
    mOverPlot = false;
    const float s = RealValue(kLinkedEQScale);
    float ds = s * dX / 100.f;
    if (mod.S) ds *= kShiftFactor;
    // The gain strip has no pan; its scale changes only once the pointer is outside the strip.
    if (!mGainStripRect.Contains(x, y)) {
      SetRealValue(kLinkedEQScale, s + ds);
      SetDirty(true, kLinkedEQScale);
    }
  } else {
    HandleBandDrag(mod, x, y, dX, dY);
    SetDirty(false);
  }
}

void SpectrumControlBase::HandleBandDrag(const IMouseMod& mod, float x, float y, float dX, float dY) {
  mEvent.pointerGain = LevelAtY(mGainAxis, mPlotRect, y);
  mEvent.pointerFrequency = FrequencyAtX(mFreqAxis, mPlotRect, x);
  mEvent.drag = true;
  mBandView.mouseMod = mod;
  // Pixel deltas become axis units: with 3 visible decades over 600 pixels, dX 10 gives 0.05
  // decades.
  mEvent.dragFrequency = mFreqAxis.visLogSpan / mPlotRect.W() * dX;
  mEvent.dragGain = mGainAxis.visSpan / mPlotRect.H() * dY;
  // noHit is only ever set here; mouse down and mouse up clear it.
  if (!mBandView.present || !mShowResponse || mBandView.hitBand < 0) mEvent.noHit = true;
  Notify();
  mEvent.drag = false;
}

void SpectrumControlBase::OnMouseDoubleClick(float x, float y, const IMouseMod& mod) {
  mEvent.hover = mEvent.doubleClick = mEvent.click = mEvent.drag = mEvent.wheel = false;
  // A double click over any strip resets it, without needing Ctrl; elsewhere it notifies only over
  // a handle.
  if (!ResetStripAxis()) {
    mEvent.doubleClick = true;
    mBandView.mouseMod = mod;
    if (mBandView.present && mShowResponse) {
      HitTest(x, y);
      if (mBandView.hitBand >= 0) Notify();
    }
    mEvent.doubleClick = false;
    SetDirty(false);
  }
}

void SpectrumControlBase::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  mEvent.hover = mEvent.doubleClick = mEvent.click = mEvent.drag = mEvent.wheel = false;
  const int index = mOverFreqStrip ? kLinkedFScale : mOverLevelStrip ? kLinkedGScale : mOverGainStrip ? kLinkedEQScale : -1;
  if (index >= 0) {
    const IParam* p = GetParam(index);
    const float s = RealValue(index);
    const float lo = p ? float(p->Min()) : 0.f, hi = p ? float(p->Max()) : 100.f;
    // The wheel does nothing once s - d leaves the parameter's open range, or 0..100 when there is
    // no parameter.
    if (!(lo < s - d && s - d < hi)) return;
    // Ctrl makes the step ten times the plain 4 per wheel unit, and Shift a tenth of it. The scale
    // drops by the step, so on the frequency and level axes a positive d narrows the span.
    const float step = mod.C ? 40.f * d : mod.S ? 0.4f * d : 4.f * d;
    if (index == kLinkedFScale) {
      ZoomAxis(true, std::log10(FrequencyAtX(mFreqAxis, mPlotRect, x)), s, s - step, 0.f);
    } else if (index == kLinkedGScale) {
      ZoomAxis(false, LevelAtY(mLevelAxis, mPlotRect, y), s, s - step, 0.f);
    } else {
      SetRealValue(kLinkedEQScale, s - step);
      SetDirty(true, kLinkedEQScale);
    }
    return;
  }
  mEvent.wheel = true;
  // Off the strips the wheel is reported to the plug-in with its sign flipped, and only over a
  // handle.
  mEvent.wheelValue = -d;
  mBandView.mouseMod = mod;
  if (mBandView.present && mShowResponse) {
    HitTest(x, y);
    if (mBandView.hitBand >= 0) Notify();
  }
  mEvent.wheel = false;
  SetDirty(false);
}
