// The plug-in's list of how the editor's controls follow its size (the record layout
// and the repositioning rule: editor/reposition.h). Kept apart from the rest of the
// editor because the plug-in object derives from the list's owner.
#pragma once

#include <cstdint>
#include <vector>

class IGraphics;
struct IRECT;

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
