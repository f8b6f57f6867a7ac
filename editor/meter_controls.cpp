/*
 * Draws the meter's bar and hold line at the control's value, clamped to 0..1.
 */
#include "editor/meter_controls.h"

#include <algorithm>

#include "editor/control_helpers.h"
#include "platform/graphics/igraphics.h"

void IBMeterControlQV::Draw(IGraphics& g) {
  const IRECT r = CentredFrame(*this, mBitmap);
  const float h = r.B - r.T;
  const float v = std::clamp(float(GetValue()), 0.f, 1.f);
  if (!mReverse) {
    if (v > 0.f) {
      // With h = 100 and v = 0.25, top = 75: the bottom 25 px are drawn from bitmap row 75.
      const float top = h * (1.f - v);
      g.DrawBitmapRegion(mBitmap, IRECT(r.L, r.T + top, r.R, r.B), 0.f, float(int(top)));
    }
  } else if (v < 1.f) {
    // Reverse draws the unlit height h x (1 - v) from the bitmap's top; a full level draws
    // nothing.
    g.DrawBitmapRegion(mBitmap, IRECT(r.L, r.T, r.R, r.B - h * v), 0.f, 0.f);
  }
}

void IBMeterControlLineQV::Draw(IGraphics& g) {
  const IRECT r = CentredFrame(*this, mBitmap);
  const float v = std::clamp(float(GetValue()), 0.f, 1.f);
  const float y = r.T + (1.f - v) * (r.B - r.T);
  g.DrawLine(mLineColor, r.L, y, r.L + mBitmap.FW(), y, nullptr, 2.f);
}
