/*
 * Implements the control base: value slots of normalised values, each optionally linked to a
 * parameter index, plus flags whose changes mark the control dirty, and the mixins' drawing
 * helpers. SetValue only stores; SetDirty marks the control for redraw and, when asked, sends
 * linked slot values to the delegate and runs the action. Delegate and parameter lookups go
 * through the context that SetGraphics sets, so before attaching they return null and nothing is
 * sent.
 */
#include "platform/graphics/icontrol.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/igraphics.h"
#include "platform/plug/iparam.h"

IControl::IControl(const IRECT& bounds, int paramIdx, IActionFunction action)
    : mRECT(bounds), mTargetRECT(bounds), mAction(std::move(action)) {
  mVals.push_back({paramIdx, 0.0});
}

IControl::IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction action)
    : mRECT(bounds), mTargetRECT(bounds), mAction(std::move(action)) {
  for (int p : params) mVals.push_back({p, 0.0});
  // An empty list still yields one unlinked slot, so NVals() is at least 1 and slot 0 always
  // exists.
  if (mVals.empty()) mVals.push_back({kNoParameter, 0.0});
}

IControl::~IControl() = default;

void IControl::OnMouseDown(float, float, const IMouseMod&) {}
void IControl::OnMouseUp(float, float, const IMouseMod&) {}
void IControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}
void IControl::OnMouseDoubleClick(float x, float y, const IMouseMod& mod) { OnMouseDown(x, y, mod); }
void IControl::OnMouseWheel(float, float, const IMouseMod&, float) {}

void IControl::OnMouseOver(float, float, const IMouseMod&) {
  if (!mMouseIsOver) {
    mMouseIsOver = true;
    // Redraws without sending: hovering changes only the look, not the value.
    SetDirty(false);
  }
}

void IControl::OnMouseOut() {
  if (mMouseIsOver) {
    mMouseIsOver = false;
    SetDirty(false);
  }
}

void IControl::OnDrop(const char*) {}
void IControl::OnResize() {}
void IControl::OnRescale() {}
void IControl::OnDelegateMessage(int, int, const void*) {}
void IControl::OnPopupSelection(IPopupMenu*, int) {}

void IControl::OnTextEntryValue(double normalizedValue, int valIdx) {
  if (valIdx < 0 || valIdx >= NVals()) return;
  // An unchanged value is neither stored nor sent, so retyping the same number triggers no action.
  if (GetValue(valIdx) == normalizedValue) return;
  SetValue(normalizedValue, valIdx);
  SetDirty(true, valIdx);
}

void IControl::OnTextEntryCompletion(const char*, int) {}

double IControl::GetValue(int valIdx) const {
  return valIdx >= 0 && valIdx < NVals() ? mVals[size_t(valIdx)].value : 0.0;
}

void IControl::SetValue(double normalizedValue, int valIdx) {
  if (valIdx < 0 || valIdx >= NVals()) return;
  // NaN would pass through std::clamp, so it is mapped to 0 first; 1.7 is stored as 1.
  if (std::isnan(normalizedValue)) normalizedValue = 0.0;
  mVals[size_t(valIdx)].value = std::clamp(normalizedValue, 0.0, 1.0);
}

void IControl::SetValueFromDelegate(double normalizedValue, int valIdx) {
  if (valIdx < 0 || valIdx >= NVals()) return;
  const double before = GetValue(valIdx);
  SetValue(normalizedValue, valIdx);
  // Compares after SetValue's clamping, so 1.3 arriving for a slot already at 1 causes no redraw.
  if (GetValue(valIdx) != before) SetDirty(false);
}

int IControl::GetParamIdx(int valIdx) const {
  return valIdx >= 0 && valIdx < NVals() ? mVals[size_t(valIdx)].paramIdx : kNoParameter;
}

void IControl::SetParamIdx(int paramIdx, int valIdx) {
  if (valIdx >= 0 && valIdx < NVals()) mVals[size_t(valIdx)].paramIdx = paramIdx;
}

const IParam* IControl::GetParam(int valIdx) const {
  const int p = GetParamIdx(valIdx);
  IGEditorDelegate* delegate = GetDelegate();
  return p >= 0 && delegate ? delegate->GetParam(p) : nullptr;
}

int IControl::LinkedToParam(int paramIdx) const {
  if (paramIdx < 0) return kNoValIdx;
  for (int i = 0; i < NVals(); ++i)
    if (mVals[size_t(i)].paramIdx == paramIdx) return i;
  return kNoValIdx;
}

int IControl::GetValIdxForPos(float, float) const { return NVals() == 1 ? 0 : kNoValIdx; }

void IControl::SetValueToDefault(int valIdx) {
  const auto reset = [this](int i) {
    const IParam* param = GetParam(i);
    if (!param) return;
    // The default passes through the parameter's Constrain before ToNormalized, and each reset
    // slot is sent and runs the action on its own.
    SetValue(param->ToNormalized(param->Constrain(param->GetDefault())), i);
    SetDirty(true, i);
  };
  if (valIdx == kNoValIdx) {
    for (int i = 0; i < NVals(); ++i) reset(i);
  } else {
    reset(valIdx);
  }
}

bool IControl::HasParams() const {
  return std::any_of(mVals.begin(), mVals.end(), [](const Slot& s) { return s.paramIdx >= 0; });
}

void IControl::SetDirty(bool triggerAction, int valIdx) {
  mDirty = true;
  if (!triggerAction) return;
  if (IGEditorDelegate* delegate = GetDelegate()) {
    for (int i = 0; i < NVals(); ++i) {
      // With kNoValIdx every slot is visited, otherwise only the named one; unlinked slots send
      // nothing.
      if (valIdx != kNoValIdx && i != valIdx) continue;
      const Slot& slot = mVals[size_t(i)];
      if (slot.paramIdx >= 0) delegate->SendParameterValueFromUI(slot.paramIdx, slot.value);
    }
  }
  // The action runs once per call, even with no delegate or no linked slot.
  if (mAction) mAction(this);
}

void IControl::SetPosition(float x, float y) {
  const float dx = x - mRECT.L, dy = y - mRECT.T;
  mRECT = mRECT.GetTranslated(dx, dy);
  mTargetRECT = mTargetRECT.GetTranslated(dx, dy);
  SetDirty(false);
}

void IControl::Hide(bool hide) {
  if (mHide == hide) return;
  mHide = hide;
  // Clears mouse-over directly rather than through OnMouseOut, so a subclass override of
  // OnMouseOut does not run.
  if (hide) mMouseIsOver = false;
  SetDirty(false);
}

void IControl::SetDisabled(bool disable) {
  if (mDisabled == disable) return;
  mDisabled = disable;
  SetDirty(false);
}

IGEditorDelegate* IControl::GetDelegate() const { return mGraphics ? &mGraphics->GetDelegate() : nullptr; }

void IControl::SetGraphics(IGraphics* g, int tag, const char* group) {
  mGraphics = g;
  mTag = tag;
  mGroup = group ? group : "";
}

void IControl::PromptUserInput(int valIdx) { PromptUserInput(mRECT, valIdx); }

void IControl::PromptUserInput(const IRECT& bounds, int valIdx) {
  if (mGraphics) mGraphics->PromptUserInput(*this, bounds.Empty() ? mRECT : bounds, valIdx);
}

// ---- IVectorBase ----

void IVectorBase::AttachIControl(IControl* control, const char* label) {
  mControl = control;
  mLabelStr = label ? label : "";
}

IRECT IVectorBase::MakeWidgetRect(const IRECT& bounds) const {
  IRECT r = bounds;
  // The label strip comes off the top (font size plus 2, never past the bottom). For example, 100
  // by 100 bounds with 12-point label and value texts lose 14 at each end, leaving a height of 72;
  // widgetFrac 0.5 then centres a 50 by 36 rectangle.
  if (mStyle.showLabel && !mLabelStr.empty()) r.T = std::min(r.B, r.T + mStyle.labelText.mSize + 2.f);
  if (mStyle.showValue) r.B = std::max(r.T, r.B - (mStyle.valueText.mSize + 2.f));
  const float f = std::clamp(mStyle.widgetFrac, 0.f, 1.f);
  if (f < 1.f) r = r.GetCentredInside(r.W() * f, r.H() * f);
  return r;
}

void IVectorBase::DrawBackground(IGraphics& g, const IRECT& r) const {
  // The corner radius is roundness times half the shorter side, so roundness 1 on a 40 by 20
  // rectangle gives radius 10 and fully rounded ends.
  if (mStyle.roundness > 0.f)
    g.FillRoundRect(GetColor(kBG), r, mStyle.roundness * 0.5f * std::min(r.W(), r.H()));
  else
    g.FillRect(GetColor(kBG), r);
}

// ---- IBitmapBase ----

int IBitmapBase::FrameForValue(double value) const {
  const int n = mBitmap.N();
  if (n < 2) return 1;
  const double v = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
  // Rounds to the nearest frame: with N = 5, value 0.6 gives 0.6 x 4 + 0.5 = 2.9, int 2, frame 3;
  // value 1 gives frame 5.
  return std::clamp(1 + int(v * (n - 1) + 0.5), 1, n);
}

void IBitmapBase::DrawBitmap(IGraphics& g) const {
  if (!mControl) return;
  const IBlend disabled(kDisabledBlendWeight);
  const IBlend* blend = mControl->IsDisabled() ? &disabled : &mControl->GetBlend();
  g.DrawBitmap(mBitmap, mControl->GetRECT(), FrameForValue(mControl->GetValue()), blend);
}

void IBitmapBase::ReloadBitmap(IGraphics& g) { mBitmap = g.GetScaledBitmap(mBitmap); }
