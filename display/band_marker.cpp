/*
 * Places a band's handle at its gain in dB (gain types) or at a level from |Q / 0.7| (cut types),
 * as a height above the plot bottom on the gain window.
 */
#include "display/band_marker.h"

#include <cmath>

#include "display/display_levels.h"
#include "engine/band_type_traits.h"

bool BandTypeHasGain(int type) {
  // A type without traits has no gain, so the result is false.
  const BandTypeTraits* t = FindBandTypeTraits(type);
  return t && t->gain;
}

float BandMarkerHeight(int type, double gain, double q, const AxisRange& gainAxis, float plotHeight) {
  float db = 0.f;
  const BandTypeTraits* t = FindBandTypeTraits(type);
  if (t && t->gain) {
    db = float(gain);
  } else if (t && t->cut) {
    db = DisplayLevelDb(float(std::fabs(q / 0.7)));
  }
  // The height is not clamped. With visMin -30, visSpan 60 and a 300 px plot, a 6 dB gain gives
  // 300 * 36 / 60 = 180; a gain outside the window falls below 0 or above plotHeight.
  return plotHeight * (db - gainAxis.visMin) / gainAxis.visSpan;
}
