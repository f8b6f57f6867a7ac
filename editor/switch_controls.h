// The editor's bitmap switches.
//
// IBSwitchControlQV: the framework switch (a press steps to the next state and sends it)
// with a visibility flag and an optional hover outline. IBSwitchControlBypassQV lights its
// second frame also while the force flag is set (the host bypasses the plug-in).
// IBSwitchControlTextOVQV draws a text over the frame, in the on or the off colour.
// IBPushControlQV sends 1 on press and 0 on release. Main thread only.
#pragma once

#include <string>

#include "editor/control_helpers.h"
#include "platform/graphics/control_bases.h"

class IBSwitchControlQV : public IBSwitchControl {
 public:
  IBSwitchControlQV(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter);

  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void Draw(IGraphics& g) override;

  void SetVisible(bool visible) { mVisible = visible; }
  bool IsVisible() const { return mVisible; }
  void SetHoverFrame(bool on) { mHoverFrame = on; }
  void SetHoverColor(const IColor& color) { mHoverColor = color; }
  bool IsHovered() const { return mHovered; }

 protected:
  bool mVisible = true;
  bool mHoverFrame = false;
  bool mHovered = false;
  IColor mHoverColor = kHoverFrameColor;
};

class IBSwitchControlBypassQV : public IBSwitchControlQV {
 public:
  using IBSwitchControlQV::IBSwitchControlQV;
  void Draw(IGraphics& g) override;
  // Lights the switch without changing its parameter (the host's bypass).
  void SetForce(bool force) { mForce = force; }
  bool GetForce() const { return mForce; }

 private:
  bool mForce = false;
};

class IBSwitchControlTextOVQV : public IBSwitchControl {
 public:
  IBSwitchControlTextOVQV(float x, float y, int paramIdx, const IBitmap& bitmap, const IText& text,
                          const IColor& onColor, const IColor& offColor, const char* str);
  void Draw(IGraphics& g) override;
  const std::string& GetStr() const { return mStr; }

 private:
  std::string mStr;
  IColor mOnColor, mOffColor;
  IText mText;
};

class IBPushControlQV : public IBSwitchControl {
 public:
  IBPushControlQV(float x, float y, const IBitmap& bitmap, int paramIdx);
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDoubleClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;

 private:
  bool mMouseDown = false;
};
