#include "editor/panel_controls.h"

#include "platform/graphics/igraphics.h"

IVPanelControlQV::IVPanelControlQV(const IRECT& bounds, const IColor& fillColor, bool drawFrame,
                                   const IColor& frameColor, float cornerRadius, float frameThickness)
    : IControl(bounds),
      mFillColor(fillColor),
      mDrawFrame(drawFrame),
      mFrameColor(frameColor),
      mCornerRadius(cornerRadius),
      mFrameThickness(frameThickness) {}

void IVPanelControlQV::Draw(IGraphics& g) {
  const bool rounded = mCornerRadius > 0.f;
  if (g.HasPathSupport()) {
    g.PathClear();
    if (rounded)
      g.PathRoundRect(mRECT, mCornerRadius);
    else
      g.PathRect(mRECT);
    g.PathFill(mFillColor);
  } else {
    g.FillRect(mFillColor, mRECT);
  }
  if (!mDrawFrame) return;
  if (rounded)
    g.DrawRoundRect(mFrameColor, mRECT, mCornerRadius, nullptr, mFrameThickness);
  else
    g.DrawRect(mFrameColor, mRECT, nullptr, mFrameThickness);
}
