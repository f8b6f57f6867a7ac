// The framework's control classes that the editor's controls derive from.
#pragma once

#include <string>

#include "platform/graphics/icontrol.h"

// A value dragged with the mouse: vertical or horizontal, with a gearing (drag distance
// divisor). Default press/drag/release/wheel behave as a plain knob; subclasses override.
class IKnobControlBase : public IControl {
 public:
  enum EDirection { kVertical = 0, kHorizontal = 1 };
  IKnobControlBase(const IRECT& bounds, int paramIdx = kNoParameter, EDirection dir = kVertical,
                   double gearing = 4.0);
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  double GetGearing() const { return mGearing; }
  void SetGearing(double g) { mGearing = g; }

 protected:
  EDirection mDirection;
  double mGearing;
  bool mMouseDown = false;
  double mMouseDragValue = 0.0;
  bool mHideCursorOnDrag = true;
};

// A knob drawn as the frame of its value.
class IBKnobControl : public IKnobControlBase, public IBitmapBase {
 public:
  IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDirection dir = kVertical,
                double gearing = 4.0);
  void Draw(IGraphics& g) override;
  void OnRescale() override;
};

// A switch: a press steps the value to the next of the bitmap's N states, from the last
// back to the first, and sends it.
class IBSwitchControl : public IControl, public IBitmapBase {
 public:
  IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter);
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void Draw(IGraphics& g) override;
  void OnRescale() override;
};

// A button: value 1 while pressed (frame 2), 0 after the release; the action runs on press.
class IBButtonControl : public IControl, public IBitmapBase {
 public:
  IBButtonControl(float x, float y, const IBitmap& bitmap, IActionFunction action = nullptr);
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void Draw(IGraphics& g) override;
  void OnRescale() override;
};

// A line of text over a background colour. With fit-bounds the rectangle follows the text.
class ITextControl : public IControl {
 public:
  ITextControl(const IRECT& bounds, const char* str, const IText& text = IText(),
               const IColor& bgColor = COLOR_TRANSPARENT, bool setBoundsBasedOnStr = false);
  virtual void SetStr(const char* str);  // marks dirty (no action) when it changed
  const char* GetStr() const { return mStr.c_str(); }
  void SetBoundsBasedOnStr();
  void Draw(IGraphics& g) override;
  const IText& GetText() const { return mText; }

 protected:
  std::string mStr;
  IText mText;
  IColor mBGColor;
  bool mSetBoundsBasedOnStr;
};

// A filled rectangle.
class IPanelControl : public IControl {
 public:
  IPanelControl(const IRECT& bounds, const IColor& color, bool drawFrame = false);
  void Draw(IGraphics& g) override;
  IRECT OpaqueRECT() const override { return mColor.A == 255 ? mRECT : IRECT(); }

 protected:
  IColor mColor;
  bool mDrawFrame;
};

// A bitmap that shows the frame of its value and ignores the mouse.
class IBitmapControl : public IControl, public IBitmapBase {
 public:
  IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter);
  void Draw(IGraphics& g) override;
  void OnRescale() override;
};

// The square in the editor's bottom-right corner that resizes or rescales the editor by
// dragging. The graphics context owns it outside its control list (AttachCornerResizer)
// and draws and hit-tests it after every other control.
class ICornerResizerControl : public IControl {
 public:
  ICornerResizerControl(const IRECT& graphicsBounds, float size);
  // Default: starts the framework's resize gesture (IGraphics::StartDragResize).
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  // Default: back to the editor's size and scale at opening.
  void OnMouseDoubleClick(float x, float y, const IMouseMod& mod) override;
  // Default: moves itself into the bottom-right corner of the current editor size.
  void OnRescale() override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void Draw(IGraphics& g) override;

 protected:
  float mSize;
};
