// Where a band sits on the display: the height of its handle (and of its info box) above
// the plot bottom, on the visible gain window. Gain types at their gain, the cuts at
// their Q (Q 0.7 on the 0 dB line, 20 log10 |Q / 0.7| above it), band-pass and notch
// shapes on the 0 dB line; any other value of the type on the 0 dB line too.
#pragma once

#include "display/axis_model.h"

float BandMarkerHeight(int type, double gain, double q, const AxisRange& gainAxis, float plotHeight);
// The types with a gain (0, 3, 4, 5, 6, 9, 12, 13, 14 and the internal 16).
bool BandTypeHasGain(int type);
