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

#include <cstdint>
#include <vector>

#include "core/plugin_config.h"
#include "platform/graphics/igraphics_types.h"

class IGraphics;

constexpr int kGuiBaseWidth = kEditorBaseWidth;
constexpr int kGuiBaseHeight = kEditorBaseHeight;

struct RepositionRecord {
  int32_t controlIndex = -1;
  uint8_t mode = 0;  // 0 move, 1 rectangle
  float x = 0.f, y = 0.f;
  uint8_t followRight = 0, followBottom = 0;
  float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
  uint8_t leftFlag = 0, topFlag = 0, rightFlag = 0, bottomFlag = 0;

  static RepositionRecord Move(int index, float x, float y, bool right, bool bottom);
  static RepositionRecord Rect(int index, const IRECT& r, bool l, bool t, bool rt, bool b);
};

// Mode 0: the top-left corner at W x H. Mode 1: the rectangle at W x H.
void RepositionedCorner(const RepositionRecord& record, int width, int height, float& x, float& y);
IRECT RepositionedRect(const RepositionRecord& record, int width, int height);

class IExtGuiRePosHelper {
 public:
  // False, and nothing kept, when the list cannot grow.
  bool AppendRecord(const RepositionRecord& record);
  // A new build starts from an empty list: the records of an earlier build name the
  // same controls and would only lengthen every resize.
  void ClearRecords() { mRecords.clear(); }
  const std::vector<RepositionRecord>& Records() const { return mRecords; }
  // Moves or re-rectangles every recorded control of `graphics` for W x H.
  void RepositionControls(IGraphics& graphics, int width, int height) const;

 private:
  std::vector<RepositionRecord> mRecords;
};
