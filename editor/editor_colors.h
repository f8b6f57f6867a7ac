// Colour helpers of the editor.
//
// BandColorRamp: the band rainbow (eight stops, cyclic) at `value` between low and high;
// BlendColor: a blended towards b as `value` goes from low to high. Both clamp `value`
// to the range and truncate each component; a range of no width gives the first colour
// (black for the ramp, `a` for the blend).
#pragma once

#include "platform/graphics/igraphics_types.h"

IColor BandColorRamp(double low, double high, double value);
IColor BlendColor(const IColor& a, const IColor& b, double low, double high, double value);
