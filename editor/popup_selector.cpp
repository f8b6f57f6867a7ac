/*
 * A bitmap control bound to a parameter: a press asks for its input, the wheel steps through its
 * list when enabled, and it draws its bitmap or, with centred hover, the centred frame, which
 * turns to frame 2 under the mouse. Hidden draws nothing.
 */
#include "editor/popup_selector.h"

#include <algorithm>

#include "editor/control_helpers.h"
#include "platform/graphics/igraphics.h"
#include "platform/plug/iparam.h"

IBPopupMenuQV::IBPopupMenuQV(float x, float y, int paramIdx, const IBitmap& bitmap, bool wheel,
                             IActionFunction action, bool hidden, bool centredHover)
    : IControl(FrameRectAt(x, y, bitmap), paramIdx, std::move(action)),
      IBitmapBase(bitmap),
      mWheel(wheel),
      mHidden(hidden),
      mCentredHover(centredHover) {
  AttachIControl(this);
  SetMouseDblAsSingleClick(true);
}

void IBPopupMenuQV::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  PromptUserInput(0);
}

void IBPopupMenuQV::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  (void)x; (void)y; (void)mod;
  const IParam* param = GetParam();
  // Nothing happens without wheel stepping, without a parameter, or with a list of fewer than two
  // entries.
  if (!mWheel || !param || param->Range() <= 0.0) return;
  // Up selects the previous entry; the lists start at 0.
  const double entry = double(int(param->FromNormalized(GetValue()))) - double(int(d));
  SetValue(std::clamp(entry / param->Range(), 0.0, 1.0));
  SetDirty(true);
}

void IBPopupMenuQV::OnMouseOver(float x, float y, const IMouseMod& mod) {
  IControl::OnMouseOver(x, y, mod);
  mHovered = true;
  SetDirty(false);
}

void IBPopupMenuQV::OnMouseOut() {
  IControl::OnMouseOut();
  mHovered = false;
  SetDirty(false);
}

void IBPopupMenuQV::OnRescale() {
  if (GetUI()) ReloadBitmap(*GetUI());
}

void IBPopupMenuQV::Draw(IGraphics& g) {
  if (mHidden) return;
  if (mCentredHover)
    DrawControlFrame(g, *this, mBitmap, CentredFrame(*this, mBitmap), mHovered ? 2 : 1);
  else
    DrawBitmap(g);
}

void IBPopupMenuQV::SetDisabled(bool disable) { IControl::SetDisabled(disable); }
