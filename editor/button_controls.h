// Buttons that send a command code to the plug-in (through the editor delegate; -1 sends
// nothing).
//
// IBClickButtonControlQV: sends its command on press, keeping the press's modifiers until
// the release so that the handler can read them (Shift-click on undo or redo clears the
// history); momentary buttons show value 1 while held. IVClickControlHiddenQV: an invisible
// area that sends its command on press. Main thread only.
#pragma once

#include "editor/control_helpers.h"
#include "platform/graphics/control_bases.h"

class IBClickButtonControlQV : public IBButtonControl {
 public:
  IBClickButtonControlQV(float x, float y, const IBitmap& bitmap, IActionFunction action = nullptr);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDoubleClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void Draw(IGraphics& g) override;

  void SetCommand(int command) { mCommand = command; }
  int GetCommand() const { return mCommand; }
  void SetMomentary(bool momentary) { mMomentary = momentary; }
  void SetHoverFrame(bool on) { mHoverFrame = on; }
  void SetHoverColor(const IColor& color) { mHoverColor = color; }
  // The modifiers of the press in progress (all clear outside a press).
  const IMouseMod& GetKeptMod() const { return mKeptMod; }

 private:
  int mCommand = -1;
  bool mMomentary = false;
  bool mHoverFrame = false;
  bool mHovered = false;
  IColor mHoverColor = kHoverFrameColor;
  IMouseMod mKeptMod;
};

class IVClickControlHiddenQV : public IControl {
 public:
  explicit IVClickControlHiddenQV(const IRECT& bounds, int paramIdx = kNoParameter);
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void Draw(IGraphics& g) override;
  void SetCommand(int command) { mCommand = command; }
  int GetCommand() const { return mCommand; }

 private:
  int mCommand = -1;
};
