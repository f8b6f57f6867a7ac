// Where the spectrum display sits in an editor of a given size: at a fixed left and top
// margin, its right and bottom edges at fixed distances from the window's edges. The large
// scope gives the display the band strip's height.
#pragma once

#include "platform/graphics/igraphics_types.h"

inline IRECT SpectrumViewRect(int editorWidth, int editorHeight, bool largeScope) {
  constexpr float kLeft = 92.f, kTop = 84.f;
  constexpr int kRightGap = 82, kBottomGap = 204, kBottomGapLargeScope = 28;
  return IRECT(kLeft, kTop, float(editorWidth - kRightGap),
               float(editorHeight - (largeScope ? kBottomGapLargeScope : kBottomGap)));
}
