// Small pieces every editor control shares: sending a command, the centred frame of a
// bitmap and drawing one frame of it with the control's blend.
#pragma once

#include "platform/graphics/icontrol.h"

class IGraphics;

// Alpha 16 on white: the outline drawn around a hovered control when hover frames are on.
constexpr IColor kHoverFrameColor(16, 255, 255, 255);

// Sends a command code to the plug-in (the handler, as an editor change); -1 sends nothing.
void SendControlCommand(const IControl& control, int command);

// One frame of the bitmap, centred on the control's rectangle.
IRECT CentredFrame(const IControl& control, const IBitmap& bitmap);

// Frame `frame` (1-based) of the bitmap into `dest`, weakened while the control is disabled.
void DrawControlFrame(IGraphics& g, const IControl& control, const IBitmap& bitmap, const IRECT& dest, int frame);

// The rectangle of a control built at (x, y) from one frame of the bitmap.
IRECT FrameRectAt(float x, float y, const IBitmap& bitmap);

// Text drawn in r as DrawText does, but a line wider than r (less a pixel each side) is
// drawn at the smaller size that fits, so a value never runs into its neighbour.
void DrawTextFitted(IGraphics& g, const IText& text, const char* str, const IRECT& r);
