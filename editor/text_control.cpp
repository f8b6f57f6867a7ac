/*
 * Draws a line of text over an optional background, fitted to its rectangle; SetText skips the
 * store and the redraw when nothing changed.
 */
#include "editor/text_control.h"

#include "editor/control_helpers.h"
#include "platform/graphics/igraphics.h"

IVTextControlQV::IVTextControlQV(const IRECT& bounds, const char* str, const IText& text, const IColor& bgColor,
                                 bool setBoundsBasedOnStr)
    : ITextControl(bounds, str, text, bgColor, setBoundsBasedOnStr) {}

void IVTextControlQV::SetText(const char* str) {
  const char* text = str ? str : "";
  if (mStr == text) return;
  mStr = text;
  if (mSetBoundsBasedOnStr) SetBoundsBasedOnStr();
  SetDirty(true);
}

void IVTextControlQV::Draw(IGraphics& g) {
  // A fully transparent background is not filled.
  if (mBGColor.A > 0) g.FillRect(mBGColor, mRECT);
  if (!mStr.empty()) DrawTextFitted(g, mText, mStr.c_str(), mRECT);
}
