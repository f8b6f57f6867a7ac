// IBBitmapControlQV: a bitmap showing the frame of its value that takes no mouse input
// (overlays, band frames, LEDs). Main thread only.
#pragma once

#include "platform/graphics/control_bases.h"

class IBBitmapControlQV : public IControl, public IBitmapBase {
 public:
  IBBitmapControlQV(float x, float y, const IBitmap& bitmap);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDoubleClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void Draw(IGraphics& g) override;
  void OnRescale() override;
};
