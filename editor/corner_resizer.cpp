/*
 * Places a bitmap grip in the editor's bottom-right corner and turns mouse gestures on it into the
 * framework's drag-resize or into commands. The constructor derives a mode from which of the four
 * commands are given, where -1 means a command is absent. Both mouse handlers and OnRescale branch
 * on that mode. OnRescale reloads the bitmap, moves the grip back to the corner through OnResize,
 * and then reports a size or scale change according to the resizer mode that the last press left
 * set.
 */
#include "editor/corner_resizer.h"

#include "editor/control_helpers.h"
#include "platform/graphics/igraphics.h"

namespace {

// Commands count only in complete pairs. Example: size commands 10 and 11 with both scale commands
// at -1 give mode 1. A half-given pair, such as 10 and -1, gives -1.
int ResizerMode(int sizeChanged, int sizeReset, int scaleChanged, int scaleReset) {
  const bool size = sizeChanged != -1 && sizeReset != -1;
  const bool scale = scaleChanged != -1 && scaleReset != -1;
  const bool noSize = sizeChanged == -1 && sizeReset == -1;
  const bool noScale = scaleChanged == -1 && scaleReset == -1;
  if (size && scale) return 0;
  if (size && noScale) return 1;
  if (noSize && scale) return 2;
  return -1;
}

// The grip's square in the corner at (right, bottom), kept one pixel off both edges: the
// same whether the editor opens at a size or is resized to it.
IRECT GripRect(float right, float bottom, float size) {
  // Example: right 800, bottom 600 and size 24 give (776, 576, 800, 600), which padding by -1
  // shrinks to (777, 577, 799, 599).
  return IRECT(right - size, bottom - size, right, bottom).GetPadded(-1.f);
}

}  // namespace

IBCornerResizerControlQV::IBCornerResizerControlQV(const IBitmap& bitmap, int sizeChangedCommand,
                                                   int sizeResetCommand, int scaleChangedCommand,
                                                   int scaleResetCommand, const IRECT& graphicsBounds,
                                                   float xOffset, float yOffset)
    : ICornerResizerControl(graphicsBounds, bitmap.W()),
      IBitmapBase(bitmap),
      mSizeChangedCommand(sizeChangedCommand),
      mSizeResetCommand(sizeResetCommand),
      mScaleChangedCommand(scaleChangedCommand),
      mScaleResetCommand(scaleResetCommand),
      mMode(ResizerMode(sizeChangedCommand, sizeResetCommand, scaleChangedCommand, scaleResetCommand)),
      mXOffset(xOffset),
      mYOffset(yOffset) {
  AttachIControl(this);
  // The grip starts from the bounds passed in here; OnResize later places it from the live window
  // size instead.
  SetTargetAndDrawRECTs(GripRect(graphicsBounds.R, graphicsBounds.B, bitmap.W()));
}

void IBCornerResizerControlQV::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y;
  IGraphics* ui = GetUI();
  if (!ui) return;
  // In mode 0, Ctrl picks scale over size. In mode -1 no mode is set, so the drag starts in
  // whatever mode the framework already holds.
  if (mMode == 0)
    ui->SetResizerMode(mod.C ? EUIResizerMode::Scale : EUIResizerMode::Size);
  else if (mMode == 1)
    ui->SetResizerMode(EUIResizerMode::Size);
  else if (mMode == 2)
    ui->SetResizerMode(EUIResizerMode::Scale);
  ui->StartDragResize();
}

void IBCornerResizerControlQV::OnMouseDoubleClick(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y;
  IGraphics* ui = GetUI();
  if (!ui || mMode < 0) return;
  // A plain double click in mode 0 resets size and a Ctrl double click resets scale; mode 2 always
  // takes the scale branch.
  if (mMode == 1 || (mMode == 0 && !mod.C)) {
    ui->SetResizerMode(EUIResizerMode::Size);
    SendControlCommand(*this, mSizeResetCommand);
  } else {
    ui->SetResizerMode(EUIResizerMode::Scale);
    SendControlCommand(*this, mScaleResetCommand);
  }
}

void IBCornerResizerControlQV::OnRescale() {
  IGraphics* ui = GetUI();
  if (!ui) return;
  ReloadBitmap(*ui);
  OnResize();
  if (mMode < 0) return;
  // The resizer mode chosen at the press decides which changed-command goes out.
  SendControlCommand(*this, ui->GetResizerMode() == EUIResizerMode::Size ? mSizeChangedCommand : mScaleChangedCommand);
}

void IBCornerResizerControlQV::OnResize() {
  IGraphics* ui = GetUI();
  if (!ui) return;
  SetTargetAndDrawRECTs(GripRect(float(ui->Width()), float(ui->Height()), mBitmap.W()));
}

void IBCornerResizerControlQV::Draw(IGraphics& g) {
  // Frame 2 shows while hovered or during any drag-resize, frame 1 otherwise. The offsets move
  // only where the bitmap is drawn, not the hit area.
  const bool active = GetMouseIsOver() || g.IsDragResizing();
  DrawControlFrame(g, *this, mBitmap, mRECT.GetTranslated(mXOffset, mYOffset), active ? 2 : 1);
}
