/*
 * Helpers shared by the editor controls: sending commands, placing and drawing bitmap frames, and
 * drawing text that shrinks to fit.
 */
#include "editor/control_helpers.h"

#include <algorithm>

#include "platform/graphics/igraphics.h"

void SendControlCommand(const IControl& control, int command) {
  // Any negative code, not only -1, returns here, and a control without a delegate sends nothing.
  if (command < 0) return;
  if (IGEditorDelegate* delegate = control.GetDelegate()) delegate->SendCommandFromUI(command);
}

IRECT CentredFrame(const IControl& control, const IBitmap& bitmap) {
  return control.GetRECT().GetCentredInside(bitmap.FW(), bitmap.FH());
}

void DrawControlFrame(IGraphics& g, const IControl& control, const IBitmap& bitmap, const IRECT& dest, int frame) {
  IBlend blend = control.GetBlend();
  if (control.IsDisabled()) blend.mWeight *= kDisabledBlendWeight;
  g.DrawBitmap(bitmap, dest, frame, &blend);
}

IRECT FrameRectAt(float x, float y, const IBitmap& bitmap) {
  return IRECT(x, y, x + bitmap.FW(), y + bitmap.FH());
}

void DrawTextFitted(IGraphics& g, const IText& text, const char* str, const IRECT& r) {
  constexpr float kMargin = 1.f;
  constexpr float kSmallestSize = 6.f;
  IRECT measured = r;
  const float width = g.MeasureText(text, str, measured);
  const float room = r.W() - 2.f * kMargin;
  // The text is drawn unchanged when it fits, when its measured width is zero, negative or NaN, or
  // when the rectangle has no room inside the margins.
  if (width <= room || !(width > 0.f) || room <= 0.f) {
    g.DrawText(text, str, r);
    return;
  }
  // The size is scaled by room over width: 58 pixels of room for a line measuring 87 at size 12
  // gives size 8. The result never goes below 6, so very long text can still overflow.
  g.DrawText(text.WithSize(std::max(kSmallestSize, text.mSize * room / width)), str, r);
}
