// IBCornerResizerControlQV: the bitmap square in the editor's bottom-right corner.
//
// Mode from the commands: 0 size and scale (Ctrl chooses scale) when all four are given,
// 1 size only, 2 scale only, -1 none. A press starts the framework's resize gesture in the
// mode's resizer mode; a double click sends the size- or scale-reset command; after every
// change of size or scale it sends the size- or scale-changed command and keeps itself in
// the corner. Main thread only.
#pragma once

#include "platform/graphics/control_bases.h"

class IBCornerResizerControlQV : public ICornerResizerControl, public IBitmapBase {
 public:
  IBCornerResizerControlQV(const IBitmap& bitmap, int sizeChangedCommand, int sizeResetCommand,
                           int scaleChangedCommand, int scaleResetCommand, const IRECT& graphicsBounds,
                           float xOffset = 0.f, float yOffset = 0.f);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDoubleClick(float x, float y, const IMouseMod& mod) override;
  void OnRescale() override;
  void OnResize() override;
  void Draw(IGraphics& g) override;

  int GetMode() const { return mMode; }

 private:
  int mSizeChangedCommand, mSizeResetCommand, mScaleChangedCommand, mScaleResetCommand;
  int mMode;
  float mXOffset, mYOffset;
};
