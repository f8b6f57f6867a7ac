// The button of the plug-in menu and of the analyser options menu: the centred frame of
// its bitmap, frame 2 while hovered. A press redraws it, then builds its menu afresh from
// the current values and opens it. Main thread only.
#pragma once

#include "platform/graphics/control_bases.h"

class MenuButtonBase : public IControl, public IBitmapBase {
 public:
  MenuButtonBase(float x, float y, const IBitmap& bitmap, IActionFunction action = nullptr);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void Draw(IGraphics& g) override;
  void SetDisabled(bool disable) override;
  void OnRescale() override;

  // Rebuilds the menu from the current values and opens it.
  virtual void BuildMenu() = 0;

 protected:
  // After any choice, and when the menu was dismissed: value 0, redrawn.
  void EndChoice();

 private:
  bool mHovered = false;
};
