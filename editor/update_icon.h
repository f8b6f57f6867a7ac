// IBUpdateControlQV: the update indicator. A press sends its command (check now); it shows
// frame 2 and the tooltip "Update available" while its value is above 0, else frame 1 and
// "Click to check for updates". The idle tick sets the value. Main thread only.
#pragma once

#include "platform/graphics/control_bases.h"

class IBUpdateControlQV : public IControl, public IBitmapBase {
 public:
  IBUpdateControlQV(float x, float y, const IBitmap& bitmap, int command);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDoubleClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void Draw(IGraphics& g) override;
  void OnRescale() override;

 private:
  int mCommand;
};
