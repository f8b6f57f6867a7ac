// IVPanelControlQV: a filled (rounded) rectangle with an optional outline; it catches the
// mouse so that nothing under it is hit. Main thread only.
#pragma once

#include "platform/graphics/control_bases.h"

class IVPanelControlQV : public IControl {
 public:
  IVPanelControlQV(const IRECT& bounds, const IColor& fillColor, bool drawFrame, const IColor& frameColor,
                   float cornerRadius, float frameThickness);
  void Draw(IGraphics& g) override;
  IRECT OpaqueRECT() const override;

 private:
  IColor mFillColor;
  bool mDrawFrame;
  IColor mFrameColor;
  float mCornerRadius;
  float mFrameThickness;
};
