// The band rainbow: eight colour stops from red to purple, shared by the band curves,
// the band handles and the cheat-sheet ranges (each use sets its own alpha).
#pragma once

#include "platform/graphics/igraphics_types.h"

// The colour at a position 0..7 between the stops (clamped), components truncated.
IColor RainbowColor(float position, int alpha);
// Band i of n: band 1 is purple (7), band n red (0).
float BandRainbowPosition(int band, int count);
// A frequency range by its low end: 10 Hz and below red, 22 kHz purple, on a log scale.
float RangeRainbowPosition(double lowHz);
