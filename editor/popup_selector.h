// IBPopupMenuQV: a list selector drawn as the frame of its value. A press (or a double
// click, taken as a press) opens the framework's list of the parameter's display texts;
// with wheel stepping on, the wheel moves to the previous (up) or next (down) entry.
// Main thread only.
#pragma once

#include "platform/graphics/control_bases.h"

class IBPopupMenuQV : public IControl, public IBitmapBase {
 public:
  IBPopupMenuQV(float x, float y, int paramIdx, const IBitmap& bitmap, bool wheel = false,
                IActionFunction action = nullptr, bool hidden = false, bool centredHover = false);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnRescale() override;
  void Draw(IGraphics& g) override;
  void SetDisabled(bool disable) override;

  bool IsHovered() const { return mHovered; }

 private:
  bool mWheel;
  bool mHidden;
  bool mCentredHover;
  bool mHovered = false;
};
