#include "display/band_marker.h"

#include <cmath>

#include "display/display_levels.h"

namespace {

constexpr unsigned kGainTypes = 0x17279;
constexpr unsigned kCutTypes = 0xC06;

bool TypeIn(int type, unsigned mask) { return type >= 0 && type < 32 && ((mask >> type) & 1u) != 0; }

}  // namespace

bool BandTypeHasGain(int type) { return TypeIn(type, kGainTypes); }

float BandMarkerHeight(int type, double gain, double q, const AxisRange& gainAxis, float plotHeight) {
  float db = 0.f;
  if (TypeIn(type, kGainTypes)) {
    db = float(gain);
  } else if (TypeIn(type, kCutTypes)) {
    db = DisplayLevelDb(float(std::fabs(q / 0.7)));
  }
  return plotHeight * (db - gainAxis.visMin) / gainAxis.visSpan;
}
