/*
 * Turns base-coordinate records into positions for the current editor size and applies them to the
 * recorded controls. Move and Rect build the records. Follow shifts a followed coordinate by how
 * far the editor has grown past its base size. RepositionControls walks the list in order and
 * either places or re-rectangles each control it finds.
 */
#include "editor/reposition.h"

#include <new>

#include "platform/graphics/igraphics.h"

namespace {

// The base offset first, then the current size, as floats.
float Follow(float v, bool follow, int base, int size) {
  // A followed value keeps its distance to the far edge: with base width B, x = B - 100 at a width
  // of B + 200 becomes B + 100.
  return follow ? (v - float(base)) + float(size) : v;
}

}  // namespace

RepositionRecord RepositionRecord::Move(int index, float x, float y, bool right, bool bottom) {
  RepositionRecord r;
  r.controlIndex = index;
  r.mode = 0;
  r.x = x;
  r.y = y;
  r.followRight = right;
  r.followBottom = bottom;
  return r;
}

RepositionRecord RepositionRecord::Rect(int index, const IRECT& rect, bool l, bool t, bool rt, bool b) {
  RepositionRecord r;
  r.controlIndex = index;
  r.mode = 1;
  r.left = rect.L;
  r.top = rect.T;
  r.right = rect.R;
  r.bottom = rect.B;
  r.leftFlag = l;
  r.topFlag = t;
  r.rightFlag = rt;
  r.bottomFlag = b;
  return r;
}

void RepositionedCorner(const RepositionRecord& r, int width, int height, float& x, float& y) {
  x = Follow(r.x, r.followRight, kGuiBaseWidth, width);
  y = Follow(r.y, r.followBottom, kGuiBaseHeight, height);
}

IRECT RepositionedRect(const RepositionRecord& r, int width, int height) {
  return IRECT(Follow(r.left, r.leftFlag, kGuiBaseWidth, width), Follow(r.top, r.topFlag, kGuiBaseHeight, height),
               Follow(r.right, r.rightFlag, kGuiBaseWidth, width),
               Follow(r.bottom, r.bottomFlag, kGuiBaseHeight, height));
}

bool IExtGuiRePosHelper::AppendRecord(const RepositionRecord& record) {
  // push_back leaves the vector unchanged when it throws, so a failed append keeps nothing.
  try {
    mRecords.push_back(record);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void IExtGuiRePosHelper::RepositionControls(IGraphics& graphics, int width, int height) const {
  for (const RepositionRecord& r : mRecords) {
    IControl* control = graphics.GetControl(r.controlIndex);
    // An index that names no control is skipped.
    if (!control) continue;
    if (r.mode == 0) {
      float x, y;
      RepositionedCorner(r, width, height, x, y);
      control->SetPosition(x, y);
    } else {
      control->SetTargetAndDrawRECTs(RepositionedRect(r, width, height));
      // Mouse-over is cleared and OnResize is called so the control can react to its new
      // rectangle; a move keeps the size and does neither.
      control->ClearMouseOver();
      control->OnResize();
    }
  }
}
