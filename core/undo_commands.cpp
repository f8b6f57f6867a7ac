// The editor's undo, redo and clear-history commands.
#include "core/plendor_v4.h"
#include "core/ui_command.h"

void PlendorV4::ClearUndo() { CMUndoRedo::Clear(); }

void PlendorV4::Undo() {
  // A Shift-click on the button empties the history instead of stepping it.
  if (GraphicsExist() && UndoRedoButtonShiftClicked(kCmdUndo)) {
    CMUndoRedo::Clear();
    return;
  }
  ApplyUndo();
}

void PlendorV4::Redo() {
  if (GraphicsExist() && UndoRedoButtonShiftClicked(kCmdRedo)) {
    CMUndoRedo::Clear();
    return;
  }
  ApplyRedo();
}
