// The editor's numeric controls.
//
// IVParameterControlQV: a text field showing a parameter's display text (and unit), edited
// by vertical or horizontal drag (Shift: ten times finer), Ctrl-press to default, the wheel
// (1 % of the range, Shift 0.1 %, Ctrl 10 %; one step for stepped parameters) and typing
// after a double click. IVParameterControlHzQV shows a frequency with as many decimals as
// fit. IBKnobMultiControlQV is the same for a multi-frame knob bitmap, with its value text
// shown while hovered. IVParameterControlHiddenQV only binds a parameter to the editor.
//
// Values are normalised and live in value slot 0. A change is sent through SetDirty(true).
// Main thread only.
#pragma once

#include <string>

#include "platform/graphics/control_bases.h"

class IVParameterControlQV : public IKnobControlBase {
 public:
  IVParameterControlQV(const IRECT& bounds, int paramIdx, const IText& text, int direction = 0,
                       bool noPrompt = false, double gearing = 16.0, bool showUnit = true);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDoubleClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void Draw(IGraphics& g) override;
  void OnTextEntryValue(double normalizedValue, int valIdx) override;
  void SetDisabled(bool disable) override;

  // One unit of the real scale up (+1) or down (-1); Shift 0.1 units, Ctrl 3 units.
  void StepValueInUnits(const IMouseMod& mod, float direction);

  const IText& GetText() const { return mText; }
  bool GetPromptDisabled() const { return mNoPrompt; }
  int GetSavedMouseOverIdx() const { return mSavedMouseOverIdx; }
  double GetDragValue() const { return mMouseDragValue; }

 protected:
  // The parameter's display text of the current value, with the unit when shown.
  std::string ValueText() const;
  // The unit suffix (" " and the label) when shown and the label is not empty.
  std::string UnitSuffix() const;
  // The text style, its alpha halved while disabled.
  IText DrawnText() const;

  IText mText;
  bool mNoPrompt;
  bool mShowUnit;
  bool mUnitWheel = false;
  bool mDrawBackground = false;
  bool mDrawFrame = false;
  float mCornerRadius = 0.f;
  float mFrameThickness = 1.f;
  IColor mFrameColor = COLOR_BLACK;
  IColor mFillColor = COLOR_TRANSPARENT;
  int mSavedMouseOverIdx = -1;
};

// The frequency field: "%.3f" below 100, "%.2f" below 1000, "%.1f" below 10000, else
// whole, chosen on the value rounded to 0.001.
class IVParameterControlHzQV : public IVParameterControlQV {
 public:
  using IVParameterControlQV::IVParameterControlQV;
  void Draw(IGraphics& g) override;
  // The text drawn for a real value (without the unit).
  static std::string FormatHz(double value);
};

// Binds a parameter to the editor; draws nothing and covers no area.
class IVParameterControlHiddenQV : public IControl {
 public:
  IVParameterControlHiddenQV(const IRECT& bounds, int paramIdx, IActionFunction action = nullptr);
  void Draw(IGraphics& g) override;
};

class IBKnobMultiControlQV : public IBKnobControl {
 public:
  // direction: 0 vertical, 1 horizontal, 2 vertical with down increasing.
  // textPosition: 0 top, 1 middle, 2 bottom of the control.
  IBKnobMultiControlQV(float x, float y, int paramIdx, const IBitmap& bitmap, const IText& text,
                       double gearing, float textOffset, const IColor& backgroundColor, int digits,
                       int direction, bool noPrompt, bool showValueOnHover, bool showUnit,
                       int textPosition, bool alwaysShowValue, bool drawBackground);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDoubleClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void Draw(IGraphics& g) override;
  void OnTextEntryValue(double normalizedValue, int valIdx) override;

  void StepValueInUnits(const IMouseMod& mod, float direction);
  // The rectangle of the value text (and of the typed entry), measured with the digit
  // template and placed by the text position.
  IRECT GetValueTextRect() const;

  bool IsHovered() const { return mHovered; }
  int GetSavedMouseOverIdx() const { return mSavedMouseOverIdx; }

 private:
  IText mText;
  int mKnobDirection;
  bool mNoPrompt;
  bool mShowUnit;
  bool mHovered = false;
  bool mShowValueOnHover;
  bool mAlwaysShowValue;
  bool mDrawBackground;
  IColor mBackgroundColor;
  int mTextPosition;
  std::string mDigitTemplate;
  bool mUnitWheel = false;
  int mSavedMouseOverIdx = -1;
  float mTextOffset;
};
