/*
 * Two command buttons. The bitmap button sends its command on every press, can show a held state
 * and can outline itself while hovered. The hidden area only sends its command on press and draws
 * nothing. Both go through SendControlCommand, so a command of -1 does nothing.
 */
#include "editor/button_controls.h"

#include "editor/control_helpers.h"
#include "platform/graphics/igraphics.h"

// ---- IBClickButtonControlQV ----

IBClickButtonControlQV::IBClickButtonControlQV(float x, float y, const IBitmap& bitmap, IActionFunction action)
    : IBButtonControl(x, y, bitmap, std::move(action)) {
  // A quick second press arrives as another press, so it sends the command again.
  SetMouseDblAsSingleClick(true);
}

void IBClickButtonControlQV::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y;
  // Kept before the command goes out: the handler reads the Shift of this very click.
  mKeptMod = mod;
  SendControlCommand(*this, mCommand);
  if (mMomentary) SetValue(1.0);
  SetDirty(true);
}

void IBClickButtonControlQV::OnMouseUp(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  // Cleared on release, so GetKeptMod reads all clear between presses.
  mKeptMod = IMouseMod();
  if (mMomentary) SetValue(0.0);
  SetDirty(true);
}

void IBClickButtonControlQV::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
  (void)x; (void)y; (void)dX; (void)dY; (void)mod;
}

void IBClickButtonControlQV::OnMouseDoubleClick(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
}

void IBClickButtonControlQV::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  (void)x; (void)y; (void)mod; (void)d;
}

void IBClickButtonControlQV::OnMouseOver(float x, float y, const IMouseMod& mod) {
  IControl::OnMouseOver(x, y, mod);
  mHovered = true;
  // Redraws for the hover outline without triggering the control's action.
  SetDirty(false);
}

void IBClickButtonControlQV::OnMouseOut() {
  IControl::OnMouseOut();
  mHovered = false;
  SetDirty(false);
}

void IBClickButtonControlQV::Draw(IGraphics& g) {
  // The 2-pixel outline around the centred frame is drawn first, and the bitmap goes on top of it.
  if (mHoverFrame && mHovered) g.DrawRect(mHoverColor, CentredFrame(*this, mBitmap), nullptr, 2.f);
  DrawBitmap(g);
}

// ---- IVClickControlHiddenQV ----

IVClickControlHiddenQV::IVClickControlHiddenQV(const IRECT& bounds, int paramIdx) : IControl(bounds, paramIdx) {}

void IVClickControlHiddenQV::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  SendControlCommand(*this, mCommand);
}

void IVClickControlHiddenQV::Draw(IGraphics& g) { (void)g; }
