// What the plug-in reads from the editor's menus and buttons: the preset browser's and the
// options menu's file paths, and the Shift of an undo or redo click.
#include "core/plendor_v4.h"
#include "core/ui_command.h"
#include "editor/button_controls.h"
#include "display/control_tags.h"
#include "editor/option_menu.h"
#include "editor/preset_browser.h"
#include "platform/graphics/igraphics.h"

std::string PlendorV4::PresetMenuPath() const {
  IGraphics* ui = GetUI();
  // Empty when no editor is open or the control with this tag is not an IBPresetMenuNewQV<1>.
  const auto* browser = ui ? dynamic_cast<const IBPresetMenuNewQV<1>*>(ui->GetControlWithTag(kCtrlTagPresetMenu))
                           : nullptr;
  return browser ? browser->GetFilePath() : std::string();
}

std::string PlendorV4::ReferenceMenuPath(bool save) const {
  IGraphics* ui = GetUI();
  const auto* menu = ui ? dynamic_cast<const IBOptionMenuQV*>(ui->GetControlWithTag(kCtrlTagOptionMenu)) : nullptr;
  if (!menu) return std::string();
  // The reference item is found by its kind and command rather than its position; the first match
  // wins, and an empty path means no such item.
  const int kind = save ? kOptionSaveFile : kOptionOpenFile;
  const int command = save ? kCmdSaveReference : kCmdLoadReference;
  for (int i = 0; i < menu->NItems(); ++i) {
    const OptionMenuItem* item = menu->GetItem(i);
    if (item->kind == kind && item->index == command) return item->filePath;
  }
  return std::string();
}

bool PlendorV4::UndoRedoButtonShiftClicked(int command) const {
  IGraphics* ui = GetUI();
  if (!ui) return false;
  // Every control is scanned; any button sending this command that kept Shift from its click makes
  // the result true, and no open editor means false.
  bool shift = false;
  ui->ForAllControls([&](IControl& control) {
    const auto* button = dynamic_cast<const IBClickButtonControlQV*>(&control);
    if (button && button->GetCommand() == command && button->GetKeptMod().S) shift = true;
  });
  return shift;
}

// Reads and clears the flag, so each menu preset load is reported only once.
bool PlendorV4::TakeMenuPresetLoaded() {
  const bool loaded = mMenuPresetLoaded;
  mMenuPresetLoaded = false;
  return loaded;
}
