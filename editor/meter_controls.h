// The level meter's bar and hold line, drawn from the control's value (0..1, bottom to top).
//
// IBMeterControlQV: the part of the bitmap below the level (reverse: the part above it,
// covering a bar drawn underneath). IBMeterControlLineQV: a 2 px line at the level across
// one frame's width. Main thread only.
#pragma once

#include "editor/bitmap_control.h"

class IBMeterControlQV : public IBBitmapControlQV {
 public:
  using IBBitmapControlQV::IBBitmapControlQV;
  void Draw(IGraphics& g) override;
  void SetReverse(bool reverse) { mReverse = reverse; }

 private:
  bool mReverse = false;
};

class IBMeterControlLineQV : public IBBitmapControlQV {
 public:
  using IBBitmapControlQV::IBBitmapControlQV;
  void Draw(IGraphics& g) override;
  void SetLineColor(const IColor& color) { mLineColor = color; }

 private:
  IColor mLineColor{255, 127, 127, 127};
};
