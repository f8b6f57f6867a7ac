// What the handler reads back from the editor's controls: the preset browser's and the
// options menu's chosen files, and the Shift state of the undo and redo buttons' click.
#include "core/plendor_v4.h"
#include "core/ui_command.h"
#include "editor/button_controls.h"
#include "editor/control_tags.h"
#include "editor/option_menu.h"
#include "editor/preset_browser.h"
#include "platform/graphics/igraphics.h"

std::string PlendorV4::PresetMenuPath() const {
  IGraphics* g = GetUI();
  const auto* browser = g ? dynamic_cast<const IBPresetMenuNewQV<1>*>(g->GetControlWithTag(kCtrlTagPresetMenu)) : nullptr;
  return browser ? browser->GetFilePath() : std::string();
}

std::string PlendorV4::ReferenceMenuPath(bool save) const {
  IGraphics* g = GetUI();
  const auto* menu = g ? dynamic_cast<const IBOptionMenuQV*>(g->GetControlWithTag(kCtrlTagOptionMenu)) : nullptr;
  if (!menu) return std::string();
  const OptionMenuItem* item =
      menu->GetItem(save ? mEditorIndices.referenceSaveItem : mEditorIndices.referenceLoadItem);
  return item ? item->filePath : std::string();
}

bool PlendorV4::UndoRedoButtonShiftClicked(int command) const {
  const int role = command == kCmdUndo ? kRoleUndoButton : kRoleRedoButton;
  const auto* button = dynamic_cast<const IBClickButtonControlQV*>(EditorControl(mEditorIndices.role[role]));
  return button && button->GetKeptMod().S;
}
