#include "editor/text_control.h"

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
