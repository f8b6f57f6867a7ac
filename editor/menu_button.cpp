/*
 * A bitmap button that opens a menu: a press redraws it and calls the subclass's BuildMenu,
 * hovering switches to frame 2, and EndChoice sets the value back to 0 after a choice or a
 * dismissal.
 */
#include "editor/menu_button.h"

#include "editor/control_helpers.h"
#include "platform/graphics/igraphics.h"

MenuButtonBase::MenuButtonBase(float x, float y, const IBitmap& bitmap, IActionFunction action)
    : IControl(FrameRectAt(x, y, bitmap), kNoParameter, std::move(action)), IBitmapBase(bitmap) {
  AttachIControl(this);
}

void MenuButtonBase::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  // SetDirty(false) redraws without calling the action function; the menu itself comes from the
  // subclass.
  SetDirty(false);
  BuildMenu();
}

void MenuButtonBase::OnMouseUp(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  SetDirty(false);
}

void MenuButtonBase::OnMouseOver(float x, float y, const IMouseMod& mod) {
  IControl::OnMouseOver(x, y, mod);
  mHovered = true;
  SetDirty(false);
}

void MenuButtonBase::OnMouseOut() {
  IControl::OnMouseOut();
  mHovered = false;
  SetDirty(false);
}

void MenuButtonBase::Draw(IGraphics& g) {
  // Frame 2 is drawn while the mouse is over the button, frame 1 otherwise.
  DrawControlFrame(g, *this, mBitmap, CentredFrame(*this, mBitmap), mHovered ? 2 : 1);
}

void MenuButtonBase::SetDisabled(bool disable) { IControl::SetDisabled(disable); }

void MenuButtonBase::OnRescale() {
  if (GetUI()) ReloadBitmap(*GetUI());
}

void MenuButtonBase::EndChoice() {
  SetValue(0.0);
  SetDirty(false);
}
