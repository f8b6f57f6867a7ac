/*
 * Draws a two-frame update icon whose frame and tooltip follow its value, which starts at 0; only
 * a press acts, by sending the command.
 */
#include "editor/update_icon.h"

#include "editor/control_helpers.h"
#include "platform/graphics/igraphics.h"

IBUpdateControlQV::IBUpdateControlQV(float x, float y, const IBitmap& bitmap, int command)
    : IControl(FrameRectAt(x, y, bitmap)), IBitmapBase(bitmap), mCommand(command) {
  // The bitmap base is tied to this control before anything draws.
  AttachIControl(this);
  SetTooltip("Click to check for updates");
  SetValue(0.0);
}

void IBUpdateControlQV::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  SendControlCommand(*this, mCommand);
}

// Release, drag, double click and wheel are swallowed, so only the press sends the command.
void IBUpdateControlQV::OnMouseUp(float x, float y, const IMouseMod& mod) { (void)x; (void)y; (void)mod; }

void IBUpdateControlQV::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
  (void)x; (void)y; (void)dX; (void)dY; (void)mod;
}

void IBUpdateControlQV::OnMouseDoubleClick(float x, float y, const IMouseMod& mod) { (void)x; (void)y; (void)mod; }

void IBUpdateControlQV::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  (void)x; (void)y; (void)mod; (void)d;
}

void IBUpdateControlQV::OnMouseOver(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  SetDirty(false);
}

void IBUpdateControlQV::OnMouseOut() { SetDirty(false); }

void IBUpdateControlQV::Draw(IGraphics& g) {
  const bool available = GetValue() > 0.0;
  DrawControlFrame(g, *this, mBitmap, CentredFrame(*this, mBitmap), available ? 2 : 1);
  // The tooltip is reset on every draw so it follows value changes made elsewhere.
  SetTooltip(available ? "Update available" : "Click to check for updates");
}

void IBUpdateControlQV::OnRescale() {
  // Reloads the bitmap for the new scale; without a UI nothing happens.
  if (GetUI()) ReloadBitmap(*GetUI());
}
