/*
 * Implements the framework's knob, switch, button, bitmap, text, panel and corner-resizer controls
 * on top of IControl. The knob base turns drags and wheel turns into normalised values and snaps
 * stepped parameters to their steps through SnapToParam. Each bitmap control is sized to one frame
 * of its bitmap at (x, y), draws through IBitmapBase and reloads the bitmap on rescale. Text and
 * panel controls ignore the mouse and only draw, and the resizer hands its press and double click
 * to the graphics context.
 */
#include "platform/graphics/control_bases.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/igraphics.h"
#include "platform/plug/iparam.h"

namespace {

IRECT FrameRect(float x, float y, const IBitmap& bitmap) {
  return IRECT::MakeXYWH(x, y, bitmap.FW(), bitmap.FH());
}

// A stepped parameter's normalised value lands on its steps.
double SnapToParam(const IParam* param, double normalized) {
  // Passes the value through unchanged for no parameter, an unstepped one, or a step that is not
  // positive (NaN included). Otherwise it goes to the real value, is constrained to a step, and
  // comes back normalised.
  if (!param || !param->IsStepped() || !(param->Step() > 0.0)) return normalized;
  return param->ToNormalized(param->Constrain(param->FromNormalized(normalized)));
}

}  // namespace

// ---- IKnobControlBase ----

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, EDirection dir, double gearing)
    : IControl(bounds, paramIdx), mDirection(dir), mGearing(gearing) {}

void IKnobControlBase::OnMouseDown(float, float, const IMouseMod&) {
  mMouseDown = true;
  // Drags add to this unsnapped value, not to the snapped GetValue(), so small moves on a stepped
  // parameter add up until they reach the next step.
  mMouseDragValue = GetValue();
  if (mHideCursorOnDrag && GetUI()) GetUI()->HideMouseCursor(true, true);
}

void IKnobControlBase::OnMouseUp(float, float, const IMouseMod&) {
  mMouseDown = false;
  if (mHideCursorOnDrag && GetUI()) GetUI()->HideMouseCursor(false, false);
  SetDirty(false);
}

void IKnobControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod) {
  // Shift or Ctrl makes the divisor ten times larger, for finer dragging.
  const double gearing = (mod.S || mod.C) ? mGearing * 10.0 : mGearing;
  const double span = mDirection == kVertical ? double(mRECT.H()) : double(mRECT.W());
  // A control with zero width or height, or a gearing that is not positive, ignores the drag, so
  // the division below never divides by zero.
  if (!(span > 0.0) || !(gearing > 0.0)) return;
  const double delta = mDirection == kVertical ? -double(dY) : double(dX);
  // A full span of the control divided by the gearing covers the whole range; for example, a
  // vertical knob 100 px high with gearing 4 dragged up 40 px gains 40 / 100 / 4 = 0.1.
  mMouseDragValue = std::clamp(mMouseDragValue + delta / span / gearing, 0.0, 1.0);
  SetValue(SnapToParam(GetParam(), mMouseDragValue));
  SetDirty(true);
}

void IKnobControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float d) {
  const IParam* param = GetParam();
  double v;
  if (param && param->IsStepped() && param->Step() > 0.0 && param->Range() > 0.0) {
    // For a stepped parameter, only the sign of d counts: one step of step / range, e.g. step 1
    // over range 10 moves 0.1. A d of 0 only re-snaps the value.
    const double step = param->Step() / param->Range() * (d > 0.f ? 1.0 : d < 0.f ? -1.0 : 0.0);
    v = SnapToParam(param, GetValue() + step);
  } else {
    // An unstepped value moves 0.01 per wheel unit, or 0.001 with Shift or Ctrl.
    v = GetValue() + double(d) * ((mod.S || mod.C) ? 0.001 : 0.01);
  }
  SetValue(v);
  SetDirty(true);
}

// ---- IBKnobControl ----

IBKnobControl::IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDirection dir,
                             double gearing)
    : IKnobControlBase(FrameRect(x, y, bitmap), paramIdx, dir, gearing), IBitmapBase(bitmap) {
  AttachIControl(this);
}

void IBKnobControl::Draw(IGraphics& g) { DrawBitmap(g); }

void IBKnobControl::OnRescale() {
  if (GetUI()) ReloadBitmap(*GetUI());
}

// ---- IBSwitchControl ----

IBSwitchControl::IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
    : IControl(FrameRect(x, y, bitmap), paramIdx), IBitmapBase(bitmap) {
  AttachIControl(this);
}

void IBSwitchControl::OnMouseDown(float, float, const IMouseMod&) {
  // A bitmap with fewer than two frames is treated as two states; e.g. with 3 states, 0.5 rounds
  // to state 1, goes to 2 and gives 1.0, and the next press wraps to 0.
  const int states = std::max(2, mBitmap.N());
  const int current = int(std::lround(GetValue() * (states - 1)));
  const int next = (current + 1) % states;
  SetValue(double(next) / double(states - 1));
  SetDirty(true);
}

void IBSwitchControl::Draw(IGraphics& g) { DrawBitmap(g); }

void IBSwitchControl::OnRescale() {
  if (GetUI()) ReloadBitmap(*GetUI());
}

// ---- IBButtonControl ----

IBButtonControl::IBButtonControl(float x, float y, const IBitmap& bitmap, IActionFunction action)
    : IControl(FrameRect(x, y, bitmap), kNoParameter, std::move(action)), IBitmapBase(bitmap) {
  AttachIControl(this);
}

void IBButtonControl::OnMouseDown(float, float, const IMouseMod&) {
  SetValue(1.0);
  SetDirty(true);
}

void IBButtonControl::OnMouseUp(float, float, const IMouseMod&) {
  SetValue(0.0);
  SetDirty(false);
}

void IBButtonControl::Draw(IGraphics& g) { DrawBitmap(g); }

void IBButtonControl::OnRescale() {
  if (GetUI()) ReloadBitmap(*GetUI());
}

// ---- ITextControl ----

ITextControl::ITextControl(const IRECT& bounds, const char* str, const IText& text,
                           const IColor& bgColor, bool setBoundsBasedOnStr)
    : IControl(bounds), mStr(str ? str : ""), mText(text), mBGColor(bgColor),
      mSetBoundsBasedOnStr(setBoundsBasedOnStr) {
  SetIgnoreMouse(true);
}

void ITextControl::SetStr(const char* str) {
  const char* s = str ? str : "";
  // An unchanged string returns early, with no re-measure and no redraw.
  if (mStr == s) return;
  mStr = s;
  if (mSetBoundsBasedOnStr) SetBoundsBasedOnStr();
  SetDirty(false);
}

void ITextControl::SetBoundsBasedOnStr() {
  if (!GetUI()) return;
  IRECT r = mRECT;
  // The text is measured into a copy of the current rectangle, and the control's rectangles take
  // that result padded by 2.
  GetUI()->MeasureText(mText, mStr.c_str(), r);
  SetTargetAndDrawRECTs(r.GetPadded(2.f));
}

void ITextControl::Draw(IGraphics& g) {
  // A fully transparent background is skipped, as is an empty string below.
  if (mBGColor.A > 0) g.FillRect(mBGColor, mRECT);
  if (!mStr.empty()) g.DrawText(mText, mStr.c_str(), mRECT);
}

// ---- IPanelControl ----

IPanelControl::IPanelControl(const IRECT& bounds, const IColor& color, bool drawFrame)
    : IControl(bounds), mColor(color), mDrawFrame(drawFrame) {
  SetIgnoreMouse(true);
}

void IPanelControl::Draw(IGraphics& g) {
  g.FillRect(mColor, mRECT);
  if (mDrawFrame) g.DrawRect(COLOR_BLACK, mRECT);
}

// ---- IBitmapControl ----

IBitmapControl::IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx)
    : IControl(FrameRect(x, y, bitmap), paramIdx), IBitmapBase(bitmap) {
  AttachIControl(this);
  SetIgnoreMouse(true);
}

void IBitmapControl::Draw(IGraphics& g) { DrawBitmap(g); }

void IBitmapControl::OnRescale() {
  if (GetUI()) ReloadBitmap(*GetUI());
}

// ---- ICornerResizerControl ----

ICornerResizerControl::ICornerResizerControl(const IRECT& graphicsBounds, float size)
    : IControl(IRECT(graphicsBounds.R - size, graphicsBounds.B - size, graphicsBounds.R, graphicsBounds.B)),
      mSize(size) {}

void ICornerResizerControl::OnMouseDown(float, float, const IMouseMod&) {
  if (GetUI()) GetUI()->StartDragResize();
}

void ICornerResizerControl::OnMouseDoubleClick(float, float, const IMouseMod&) {
  if (GetUI()) GetUI()->ResetToInitialSize();
}

void ICornerResizerControl::OnRescale() {
  if (!GetUI()) return;
  // The corner follows the editor's current size, so it stays in the bottom-right after a resize.
  const float w = float(GetUI()->Width()), h = float(GetUI()->Height());
  SetTargetAndDrawRECTs(IRECT(w - mSize, h - mSize, w, h));
}

void ICornerResizerControl::OnMouseOver(float x, float y, const IMouseMod& mod) {
  IControl::OnMouseOver(x, y, mod);
}

void ICornerResizerControl::OnMouseOut() { IControl::OnMouseOut(); }

void ICornerResizerControl::Draw(IGraphics& g) {
  const IColor c = mMouseIsOver ? IColor(255, 220, 220, 220) : IColor(160, 160, 160, 160);
  for (int i = 1; i <= 3; ++i) {
    // Draws three diagonal grip lines at a quarter, half and three quarters of the size in from
    // the corner, e.g. 4, 8 and 12 px for a size of 16.
    const float d = mSize * float(i) / 4.f;
    g.DrawLine(c, mRECT.R - d, mRECT.B - 1.f, mRECT.R - 1.f, mRECT.B - d);
  }
}
