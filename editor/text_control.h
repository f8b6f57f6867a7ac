// IVTextControlQV: a line of text (the meter readouts) that redraws only when its text
// changes. Main thread only.
#pragma once

#include "platform/graphics/control_bases.h"

class IVTextControlQV : public ITextControl {
 public:
  IVTextControlQV(const IRECT& bounds, const char* str, const IText& text = IText(),
                  const IColor& bgColor = COLOR_TRANSPARENT, bool setBoundsBasedOnStr = false);
  // Nothing when the text is the same; otherwise stores it, refits the bounds when asked
  // and redraws.
  void SetText(const char* str);
  void SetStr(const char* str) override { SetText(str); }
  // A readout wider than its field is drawn smaller rather than over its neighbour.
  void Draw(IGraphics& g) override;
};
