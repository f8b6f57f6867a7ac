/*
 * Implements the editor's value fields, frequency field, hidden binder and bitmap knob. The
 * visible kinds share the free helpers in the anonymous namespace, so press, drag, wheel, double
 * click and typed entry behave alike. A press stores the current normalised value (or, with Ctrl,
 * the default) in mMouseDragValue. Each drag adds a DragDelta from value_steps to that unsnapped
 * sum and sets the snapped result. A double click keeps the mouse-over index in
 * mSavedMouseOverIdx, and OnTextEntryValue later puts that index back while the typed value is
 * handled.
 */
#include "editor/value_controls.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/round_to.h"
#include "editor/control_helpers.h"
#include "editor/value_steps.h"
#include "platform/graphics/igraphics.h"
#include "platform/plug/iparam.h"

namespace {

// " " and the parameter's label when shown and not empty.
std::string UnitSuffix(const IControl& control, bool showUnit) {
  const IParam* param = control.GetParam();
  // The label is tested by its first character, so an empty label adds nothing, and so does
  // showUnit false. A label "Hz" gives " Hz".
  if (!showUnit || !param || param->Label()[0] == '\0') return std::string();
  return std::string(" ") + param->Label();
}

// The display text of the control's value with its unit suffix, "" without a parameter.
std::string DisplayText(const IControl& control, bool showUnit) {
  const IParam* param = control.GetParam();
  if (!param) return std::string();
  char text[IParam::kMaxTextLen];
  param->FormatValueText(control.GetValue(), true, true, text);
  // A formatted "-3.0" with the label "dB" becomes "-3.0 dB".
  return text + UnitSuffix(control, showUnit);
}

IText HalveAlphaWhenDisabled(const IControl& control, IText text) {
  // The style is taken by value, so only this copy changes and mText keeps its colour. An alpha of
  // 255 is drawn as 127.
  if (control.IsDisabled()) text.mFGColor.A /= 2;
  return text;
}

// Opens the typed entry with the mouse-over index of the moment kept, so that the typed
// value is later taken as coming from this control. A parameter with display texts gets
// the list; any other the text field in the control's own style.
void PromptAfterDoubleClick(IControl& control, const IText& text, const IRECT& bounds, float x, float y,
                            int& savedMouseOverIdx) {
  IGraphics* ui = control.GetUI();
  if (!ui) return;
  // Kept now so that EnterTypedValue can restore this index when the typed value arrives.
  savedMouseOverIdx = ui->GetMouseOverIdx();
  const int valIdx = control.GetValIdxForPos(x, y);
  const IParam* param = control.GetParam(valIdx);
  // Without a parameter, or with display texts, the base prompt is used instead of a styled text
  // field.
  if (!param || param->NDisplayTexts() > 0) {
    control.PromptUserInput(bounds, valIdx);
    return;
  }
  char initial[IParam::kMaxTextLen];
  param->FormatValueText(control.GetValue(valIdx), true, false, initial);
  // The entry accepts at most kMaxTextLen - 1 characters. Its starting text is formatted with the
  // third flag false, unlike the display text.
  ui->CreateTextEntry(control, text, bounds, initial, valIdx, control.GetParamIdx(valIdx), IParam::kMaxTextLen - 1);
}

// The press of both value controls: the drag starts from the value, Ctrl resets it to the
// default (and a drag that follows then starts from the default).
void PressValueControl(IControl& control, float x, float y, const IMouseMod& mod, bool hideCursor,
                       double& dragValue) {
  dragValue = control.GetValue();
  // Hidden only when a UI exists; ReleaseValueControl shows the cursor again on release.
  if (hideCursor && control.GetUI()) control.GetUI()->HideMouseCursor(true, true);
  if (mod.C) {
    control.SetValueToDefault(control.GetValIdxForPos(x, y));
    // The value is read again after the reset, so a drag that follows the Ctrl press starts from
    // the default rather than from the value before the press.
    dragValue = control.GetValue();
  }
}

// A drag step; Ctrl held drags nothing. The drag value keeps the unsnapped sum.
void DragValueControl(IControl& control, int direction, double gearing, float dX, float dY, const IMouseMod& mod,
                      double& dragValue) {
  if (mod.C) return;
  // The sum is clamped before snapping, so it never runs past an end. From 0.98, a +0.05 step
  // gives 1.0 rather than 1.03, and a -0.02 step then responds at once with 0.98. The snap applies
  // only to the value set, so slow drags on a stepped parameter still add up.
  dragValue = std::clamp(dragValue + DragDelta(direction, control.GetRECT(), dX, dY, gearing, mod.S), 0.0, 1.0);
  control.SetValue(SnapDragValue(control.GetParam(), dragValue));
  control.SetDirty(true);
}

void StepControlInUnits(IControl& control, const IMouseMod& mod, float direction) {
  if (const IParam* param = control.GetParam())
    control.SetValue(StepInUnits(*param, control.GetValue(), mod, direction));
}

void WheelValueControl(IControl& control, const IMouseMod& mod, float d, WheelGrid grid, bool unitWheel) {
  // In unit-wheel mode one notch is one unit whatever the size of d, and a d of 0 counts as down.
  if (unitWheel)
    StepControlInUnits(control, mod, d > 0.f ? 1.f : -1.f);
  else
    control.SetValue(WheelValue(control.GetParam(), control.GetValue(), mod, d, grid));
  // Sent in both branches, since StepControlInUnits only sets the value.
  control.SetDirty(true);
}

void ReleaseValueControl(IControl& control, bool hideCursor) {
  if (hideCursor && control.GetUI()) control.GetUI()->HideMouseCursor(false, false);
}

// A typed value, handled as if the control were still under the mouse: the handler
// activates a band only for a change from the control under the mouse.
void EnterTypedValue(IControl& control, int savedMouseOverIdx, double normalizedValue, int valIdx) {
  IGraphics* ui = control.GetUI();
  if (!ui) {
    control.IControl::OnTextEntryValue(normalizedValue, valIdx);
    return;
  }
  const int current = ui->GetMouseOverIdx();
  // The saved index is in place only for the base handler's call, and the current one is restored
  // afterwards.
  ui->SetMouseOverIdx(savedMouseOverIdx);
  control.IControl::OnTextEntryValue(normalizedValue, valIdx);
  ui->SetMouseOverIdx(current);
}

}  // namespace

// ---- IVParameterControlQV ----

IVParameterControlQV::IVParameterControlQV(const IRECT& bounds, int paramIdx, const IText& text, int direction,
                                           bool noPrompt, double gearing, bool showUnit)
    : IKnobControlBase(bounds, paramIdx, direction == 1 ? kHorizontal : kVertical, gearing),
      mText(text),
      mNoPrompt(noPrompt),
      mShowUnit(showUnit) {
  // Drags hide the cursor unless a caller clears this later.
  mHideCursorOnDrag = true;
}

void IVParameterControlQV::OnMouseDown(float x, float y, const IMouseMod& mod) {
  mMouseDown = true;
  PressValueControl(*this, x, y, mod, mHideCursorOnDrag, mMouseDragValue);
}

void IVParameterControlQV::OnMouseUp(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  mMouseDown = false;
  ReleaseValueControl(*this, mHideCursorOnDrag);
}

void IVParameterControlQV::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
  (void)x; (void)y;
  DragValueControl(*this, int(mDirection), mGearing, dX, dY, mod, mMouseDragValue);
}

void IVParameterControlQV::OnMouseDoubleClick(float x, float y, const IMouseMod& mod) {
  (void)mod;
  // With mNoPrompt set, a double click does nothing at all.
  if (mNoPrompt) return;
  PromptAfterDoubleClick(*this, mText, mRECT, x, y, mSavedMouseOverIdx);
}

void IVParameterControlQV::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  (void)x; (void)y;
  // Fields round stepped wheel results to 0.001; mUnitWheel starts false, so WheelValue is used.
  WheelValueControl(*this, mod, d, WheelGrid::kThousandths, mUnitWheel);
}

void IVParameterControlQV::StepValueInUnits(const IMouseMod& mod, float direction) {
  StepControlInUnits(*this, mod, direction);
}

std::string IVParameterControlQV::UnitSuffix() const { return ::UnitSuffix(*this, mShowUnit); }

std::string IVParameterControlQV::ValueText() const { return DisplayText(*this, mShowUnit); }

IText IVParameterControlQV::DrawnText() const { return HalveAlphaWhenDisabled(*this, mText); }

void IVParameterControlQV::Draw(IGraphics& g) {
  if (mDrawBackground) {
    const bool rounded = mCornerRadius > 0.f;
    // The fill is rounded only when the graphics supports paths, but the frame follows
    // mCornerRadius alone. It can therefore be rounded around a square fill.
    if (rounded && g.HasPathSupport())
      g.FillRoundRect(mFillColor, mRECT, mCornerRadius);
    else
      g.FillRect(mFillColor, mRECT);
    if (mDrawFrame) {
      if (rounded)
        g.DrawRoundRect(mFrameColor, mRECT, mCornerRadius, nullptr, mFrameThickness);
      else
        g.DrawRect(mFrameColor, mRECT, nullptr, mFrameThickness);
    }
  }
  // Without a parameter only the background is drawn; DrawTextFitted keeps the text inside mRECT.
  if (GetParam()) DrawTextFitted(g, DrawnText(), ValueText().c_str(), mRECT);
}

void IVParameterControlQV::OnTextEntryValue(double normalizedValue, int valIdx) {
  EnterTypedValue(*this, mSavedMouseOverIdx, normalizedValue, valIdx);
}

void IVParameterControlQV::SetDisabled(bool disable) { IKnobControlBase::SetDisabled(disable); }

// ---- IVParameterControlHzQV ----

std::string IVParameterControlHzQV::FormatHz(double value) {
  const double rounded = RoundTo(value, 1000.0);
  // The decimals are chosen on the rounded value: 99.9996 rounds to 100.000 and so gets two
  // decimals, "100.00"; 1234.5678 gives "1234.6".
  const int decimals = rounded < 100.0 ? 3 : rounded < 1000.0 ? 2 : rounded < 10000.0 ? 1 : 0;
  char text[400];  // the widest double in fixed notation
  // One byte of the buffer is left unused. If conversion fails, ptr is replaced by text and the
  // result is an empty string.
  const auto result = std::to_chars(text, text + sizeof text - 1, rounded, std::chars_format::fixed, decimals);
  return std::string(text, result.ec == std::errc() ? result.ptr : text);
}

void IVParameterControlHzQV::Draw(IGraphics& g) {
  const IParam* param = GetParam();
  if (!param) return;
  // The real value is constrained before formatting. This Draw skips the base class's background
  // and frame.
  const std::string text = FormatHz(param->Constrain(param->FromNormalized(GetValue()))) + UnitSuffix();
  DrawTextFitted(g, DrawnText(), text.c_str(), mRECT);
}

// ---- IVParameterControlHiddenQV ----

IVParameterControlHiddenQV::IVParameterControlHiddenQV(const IRECT& bounds, int paramIdx, IActionFunction action)
    : IControl(bounds, paramIdx, std::move(action)) {}

// Draws nothing; the control exists only to carry its parameter.
void IVParameterControlHiddenQV::Draw(IGraphics& g) { (void)g; }

// ---- IBKnobMultiControlQV ----

IBKnobMultiControlQV::IBKnobMultiControlQV(float x, float y, int paramIdx, const IBitmap& bitmap, const IText& text,
                                           double gearing, float textOffset, const IColor& backgroundColor,
                                           int digits, int direction, bool noPrompt, bool showValueOnHover,
                                           bool showUnit, int textPosition, bool alwaysShowValue,
                                           bool drawBackground)
    : IBKnobControl(x, y, bitmap, paramIdx, direction == 1 ? kHorizontal : kVertical, gearing),
      mText(text),
      mKnobDirection(direction),
      mNoPrompt(noPrompt),
      mShowUnit(showUnit),
      mShowValueOnHover(showValueOnHover),
      mAlwaysShowValue(alwaysShowValue),
      mDrawBackground(drawBackground),
      mBackgroundColor(backgroundColor),
      mTextPosition(textPosition),
      mDigitTemplate(size_t(std::max(digits, 0)), '0'),
      mTextOffset(textOffset) {
  mHideCursorOnDrag = true;
}

void IBKnobMultiControlQV::OnMouseDown(float x, float y, const IMouseMod& mod) {
  mMouseDown = true;
  PressValueControl(*this, x, y, mod, mHideCursorOnDrag, mMouseDragValue);
}

void IBKnobMultiControlQV::OnMouseUp(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  mMouseDown = false;
  ReleaseValueControl(*this, mHideCursorOnDrag);
}

void IBKnobMultiControlQV::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
  (void)x; (void)y;
  DragValueControl(*this, mKnobDirection, mGearing, dX, dY, mod, mMouseDragValue);
}

void IBKnobMultiControlQV::OnMouseDoubleClick(float x, float y, const IMouseMod& mod) {
  (void)mod;
  if (mNoPrompt) return;
  IRECT bounds = GetValueTextRect();
  // Far-aligned text is widened by mTextOffset here as in Draw, so the entry covers the drawn
  // text.
  if (mText.mAlign == EAlign::Far) bounds.R += mTextOffset;
  PromptAfterDoubleClick(*this, mText, bounds, x, y, mSavedMouseOverIdx);
}

void IBKnobMultiControlQV::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  (void)x; (void)y;
  // Knobs round stepped wheel results to the step's own grid.
  WheelValueControl(*this, mod, d, WheelGrid::kStep, mUnitWheel);
}

void IBKnobMultiControlQV::StepValueInUnits(const IMouseMod& mod, float direction) {
  StepControlInUnits(*this, mod, direction);
}

void IBKnobMultiControlQV::OnMouseOver(float x, float y, const IMouseMod& mod) {
  IControl::OnMouseOver(x, y, mod);
  mHovered = true;
  // Marked with false so the hover text is redrawn without sending a value change.
  SetDirty(false);
}

void IBKnobMultiControlQV::OnMouseOut() {
  IControl::OnMouseOut();
  mHovered = false;
  SetDirty(false);
}

IRECT IBKnobMultiControlQV::GetValueTextRect() const {
  IRECT measured = mRECT;
  // Without a UI nothing is measured, and the rectangle keeps the control's own size.
  if (IGraphics* ui = GetUI()) ui->MeasureText(mText, mDigitTemplate.c_str(), measured);
  const float hw = (measured.R - measured.L) / 2.f;
  const float hh = (measured.B - measured.T) / 2.f;
  const float cx = (mRECT.L + mRECT.R) / 2.f;
  // Measured width, centred on the control. For a 24x12 template on a 60x80 control at the origin,
  // r spans 18..42. Position 0 gives rows 0..12, 1 gives 34..46, 2 gives 68..80, and any other
  // value keeps the measured rows.
  IRECT r(cx - hw, measured.T, cx + hw, measured.B);
  switch (mTextPosition) {
    case 0: r.T = mRECT.T; r.B = r.T + 2.f * hh; break;
    case 1: {
      const float cy = (mRECT.T + mRECT.B) / 2.f;
      r.T = cy - hh;
      r.B = cy + hh;
      break;
    }
    case 2: r.B = mRECT.B; r.T = r.B - 2.f * hh; break;
    default: break;
  }
  return r;
}

void IBKnobMultiControlQV::Draw(IGraphics& g) {
  DrawBitmap(g);
  // Only the bitmap is drawn unless hovered with mShowValueOnHover, or mAlwaysShowValue is set; a
  // parameter is also required.
  if (!((mHovered && mShowValueOnHover) || mAlwaysShowValue) || !GetParam()) return;
  const std::string text = DisplayText(*this, mShowUnit);
  IRECT r = GetValueTextRect();
  // The background fills the rectangle before the offset widens it, so the extra width is not
  // filled.
  if (mDrawBackground) g.FillRect(mBackgroundColor, r);
  if (mText.mAlign == EAlign::Far) r.R += mTextOffset;
  g.DrawText(HalveAlphaWhenDisabled(*this, mText), text.c_str(), r);
}

void IBKnobMultiControlQV::OnTextEntryValue(double normalizedValue, int valIdx) {
  // Goes through the saved mouse-over index set by the double click.
  EnterTypedValue(*this, mSavedMouseOverIdx, normalizedValue, valIdx);
}
