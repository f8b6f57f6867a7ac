/*
 * Shows one frame of a bitmap, chosen by the control's value through IBitmapBase, in a rectangle
 * one frame wide and high at (x, y). Every mouse handler is empty, so presses, drags and wheel
 * turns change nothing.
 */
#include "editor/bitmap_control.h"

#include "editor/control_helpers.h"
#include "platform/graphics/igraphics.h"

IBBitmapControlQV::IBBitmapControlQV(float x, float y, const IBitmap& bitmap)
    : IControl(FrameRectAt(x, y, bitmap)), IBitmapBase(bitmap) {
  // Links the bitmap base to this control so that DrawBitmap can read the control's value and
  // rectangle.
  AttachIControl(this);
}

void IBBitmapControlQV::OnMouseDown(float x, float y, const IMouseMod& mod) { (void)x; (void)y; (void)mod; }

void IBBitmapControlQV::OnMouseUp(float x, float y, const IMouseMod& mod) { (void)x; (void)y; (void)mod; }

void IBBitmapControlQV::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
  (void)x; (void)y; (void)dX; (void)dY; (void)mod;
}

void IBBitmapControlQV::OnMouseDoubleClick(float x, float y, const IMouseMod& mod) { (void)x; (void)y; (void)mod; }

void IBBitmapControlQV::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  (void)x; (void)y; (void)mod; (void)d;
}

void IBBitmapControlQV::Draw(IGraphics& g) { DrawBitmap(g); }

void IBBitmapControlQV::OnRescale() {
  // Reloads only while the control belongs to a graphics context.
  if (GetUI()) ReloadBitmap(*GetUI());
}
