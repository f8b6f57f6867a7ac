// How the editor's controls follow its size: one RepositionRecord per recorded control,
// appended by the layout right after the control is attached and never changed after.
//
// Positions are base coordinates of an editor of kGuiBaseWidth x kGuiBaseHeight. A move
// record (mode 0) keeps the control's size and places its top-left corner; a flag keeps
// that coordinate's distance to the window's right (bottom) edge. A rectangle record
// (mode 1) sets all four edges; each edge flag keeps that edge's distance to the right
// edge (left, right) or the bottom edge (top, bottom). Arithmetic in single precision.
//
// Main thread only. A record whose index names no control is skipped.
#pragma once

#include "core/plugin_config.h"
#include "editor/reposition_list.h"
#include "platform/graphics/igraphics_types.h"

constexpr int kGuiBaseWidth = kEditorBaseWidth;
constexpr int kGuiBaseHeight = kEditorBaseHeight;

// Mode 0: the top-left corner at W x H. Mode 1: the rectangle at W x H.
void RepositionedCorner(const RepositionRecord& record, int width, int height, float& x, float& y);
IRECT RepositionedRect(const RepositionRecord& record, int width, int height);
