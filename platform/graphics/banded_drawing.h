// Large drawing on the editor's surface, shared out in bands (BandPainter).
//
// The context's clip and transform, and for a fill or stroke its path, are copied in device
// space, where Cairo keeps them, so each band draws what the context would have drawn on
// its rows. Every call returns false, having drawn nothing, when the drawing is better done
// on the context itself: small, into a layer, under a clip that is not whole pixels (Cairo
// cannot copy it), or on a context in error. Internal to platform/graphics.
#pragma once

#include <cairo.h>

#include "platform/graphics/band_painter.h"

struct IGraphicsDrawState;

// Sets a band's source (or, for PaintInBands, draws the band), its transform in place.
using BandDrawing = BandPainter::Job;

// Fills or strokes the context's path with its fill rule, line settings, antialias and
// tolerance, from `source`; the context keeps its path.
bool FillInBands(IGraphicsDrawState& d, const BandDrawing& source);
bool StrokeInBands(IGraphicsDrawState& d, const BandDrawing& source);

// Runs `paint` on every band meeting the device rectangle [x1, x2) x [y1, y2), which must
// hold all it draws; it sets its own source and clip, in the context's user space.
bool PaintInBands(IGraphicsDrawState& d, double x1, double y1, double x2, double y2, const BandDrawing& paint);
