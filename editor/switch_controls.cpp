/*
 * Builds the editor's bitmap switches on the framework's IBSwitchControl. The hover handlers set a
 * flag and redraw. Each Draw picks its frame or text colour from the value and local flags. The
 * push control replaces press and release and swallows drag, double click and wheel.
 */
#include "editor/switch_controls.h"

#include "editor/control_helpers.h"
#include "platform/graphics/igraphics.h"

// ---- IBSwitchControlQV ----

IBSwitchControlQV::IBSwitchControlQV(float x, float y, const IBitmap& bitmap, int paramIdx)
    : IBSwitchControl(x, y, bitmap, paramIdx) {}

void IBSwitchControlQV::OnMouseOver(float x, float y, const IMouseMod& mod) {
  IControl::OnMouseOver(x, y, mod);
  // SetDirty(false) redraws without sending the parameter, since hovering changes no value.
  mHovered = true;
  SetDirty(false);
}

void IBSwitchControlQV::OnMouseOut() {
  IControl::OnMouseOut();
  mHovered = false;
  SetDirty(false);
}

void IBSwitchControlQV::Draw(IGraphics& g) {
  if (!mVisible) return;
  // The outline is drawn first so the bitmap lies over it; a hidden switch draws neither.
  if (mHoverFrame && mHovered) g.DrawRect(mHoverColor, CentredFrame(*this, mBitmap), nullptr, 2.f);
  DrawBitmap(g);
}

// ---- IBSwitchControlBypassQV ----

void IBSwitchControlBypassQV::Draw(IGraphics& g) {
  // Any value above 0 lights frame 2, and mForce lights it while the parameter stays at 0.
  const int frame = GetValue() > 0.0 || mForce ? 2 : 1;
  DrawControlFrame(g, *this, mBitmap, CentredFrame(*this, mBitmap), frame);
}

// ---- IBSwitchControlTextOVQV ----

IBSwitchControlTextOVQV::IBSwitchControlTextOVQV(float x, float y, int paramIdx, const IBitmap& bitmap,
                                                 const IText& text, const IColor& onColor, const IColor& offColor,
                                                 const char* str)
    : IBSwitchControl(x, y, bitmap, paramIdx),
      mStr(str ? str : ""),
      mOnColor(onColor),
      mOffColor(offColor),
      mText(text) {}

void IBSwitchControlTextOVQV::Draw(IGraphics& g) {
  DrawBitmap(g);
  // The value is rounded to the nearest frame: with 2 frames, 0.6 gives int(0.6 + 0.5) = 1 and the
  // on colour.
  const int frameIndex = int(double(mBitmap.N() - 1) * GetValue() + 0.5);
  IText text = mText;
  text.mFGColor = frameIndex != 0 ? mOnColor : mOffColor;
  // Disabled text is drawn at half its alpha.
  if (IsDisabled()) text.mFGColor.A /= 2;
  g.DrawText(text, mStr.c_str(), mRECT);
}

// ---- IBPushControlQV ----

IBPushControlQV::IBPushControlQV(float x, float y, const IBitmap& bitmap, int paramIdx)
    : IBSwitchControl(x, y, bitmap, paramIdx) {}

void IBPushControlQV::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  mMouseDown = true;
  // SetDirty(true) after each value change sends it, so the parameter sees 1 for the press and 0
  // for the release.
  SetValue(1.0);
  SetDirty(true);
}

void IBPushControlQV::OnMouseUp(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  mMouseDown = false;
  SetValue(0.0);
  SetDirty(true);
}

// These empty handlers keep drag, double click and wheel from changing the value.
void IBPushControlQV::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
  (void)x; (void)y; (void)dX; (void)dY; (void)mod;
}

void IBPushControlQV::OnMouseDoubleClick(float x, float y, const IMouseMod& mod) { (void)x; (void)y; (void)mod; }

void IBPushControlQV::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  (void)x; (void)y; (void)mod; (void)d;
}
