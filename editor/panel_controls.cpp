/*
 * Draws a filled panel as a path when the graphics support paths, or as a plain rectangle
 * otherwise, and reports the part it surely covers.
 */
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

// An opaque fill covers the rectangle inscribed in its rounded corners wholly; half a pixel
// more is left for the arcs' flattening.
IRECT IVPanelControlQV::OpaqueRECT() const {
  // Any transparency leaves nothing opaque, so an empty rectangle is returned.
  if (mFillColor.A != 255) return IRECT();
  // A corner arc's point at 45 degrees lies radius x (1 - 0.7071) in from each edge; for radius 10
  // the inset is 10 x 0.2929 + 0.5 = 3.43.
  const float inset = mCornerRadius > 0.f ? mCornerRadius * (1.f - 0.70710678f) + 0.5f : 0.f;
  return mRECT.GetPadded(-inset);
}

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
    // Without path support the fill has square corners even when the panel is rounded.
    g.FillRect(mFillColor, mRECT);
  }
  if (!mDrawFrame) return;
  if (rounded)
    g.DrawRoundRect(mFrameColor, mRECT, mCornerRadius, nullptr, mFrameThickness);
  else
    g.DrawRect(mFrameColor, mRECT, nullptr, mFrameThickness);
}
