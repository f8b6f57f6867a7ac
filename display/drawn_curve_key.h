// What a curve of the display leaves on its plot, as a key: two curves with equal keys
// draw the same pixels, so a frame whose curves keep their keys need not be drawn.
//
// A key holds the exact coordinates of everything that can reach the plot. A point, a
// segment or a bar that lies wholly below `hiddenBelow` (the plot's bottom plus room for
// the stroke and its miter joins) draws nothing on the plot, and so is in the key only as
// hidden: a spectrum that goes on falling below the plot's floor keeps its key. Points
// are judged with their neighbours, since a segment from a hidden point to a shown one
// draws, and a Bezier segment with its control points, since it bulges towards them.
//
// The caller reserves the key; adding to it allocates nothing while it fits.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/igraphics_types.h"

using CurveKey = std::vector<uint32_t>;

// The points of a path as the curve renderer strokes and fills it: a polyline, or with
// `bezier` its cubic segments whose control points come from the neighbours
// (P[j-1] + (P[j] - P[j-2]) / 4 and P[j] - (P[j+1] - P[j-1]) / 4, the ends repeated).
void AddPathKey(CurveKey& key, const float* xs, const float* ys, int count, bool bezier, float hiddenBelow);

// Bars with their tops at ys[b], each drawn when drawn[b] is set, filled down to the plot.
void AddBarsKey(CurveKey& key, const float* ys, const uint8_t* drawn, int count, float hiddenBelow);

// Columns of colour, each drawn when drawn[c] is set; one without alpha draws nothing.
void AddColumnsKey(CurveKey& key, const IColor* colors, const uint8_t* drawn, int count);
