/*
 * The options button keeps a fixed list of OptionMenuItem records and rebuilds an IPopupMenu from
 * it on each press, recording in mMenuToItem which record each main-menu position came from.
 * OnPopupSelection uses that map to act on a main-menu choice, or finds the record whose submenu
 * was chosen in and sets its enumeration parameter to the chosen entry. File items keep the last
 * prompt's path in their record, so the plug-in can read it once the command arrives. Parameter
 * changes go through SetParamFromMenu.
 */
#include "editor/option_menu.h"

#include "editor/control_helpers.h"
#include "editor/menu_param.h"
#include "platform/graphics/igraphics.h"
#include "platform/plug/iplug_au.h"

IBOptionMenuQV::IBOptionMenuQV(float x, float y, IPlugAU* plugin, const IBitmap& bitmap, IActionFunction action)
    : IControl(FrameRectAt(x, y, bitmap), kNoParameter, std::move(action)),
      IBitmapBase(bitmap),
      mPlugin(plugin),
      mMenu(std::make_unique<IPopupMenu>()) {
  AttachIControl(this);
}

IBOptionMenuQV::~IBOptionMenuQV() = default;

void IBOptionMenuQV::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  // Redraws without calling the action function, then builds and opens the menu.
  SetDirty(false);
  BuildMenu();
}

void IBOptionMenuQV::OnMouseUp(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  SetDirty(false);
}

void IBOptionMenuQV::OnMouseOver(float x, float y, const IMouseMod& mod) {
  IControl::OnMouseOver(x, y, mod);
  mHovered = true;
  SetDirty(false);
}

void IBOptionMenuQV::OnMouseOut() {
  IControl::OnMouseOut();
  mHovered = false;
  SetDirty(false);
}

void IBOptionMenuQV::Draw(IGraphics& g) {
  DrawControlFrame(g, *this, mBitmap, CentredFrame(*this, mBitmap), mHovered ? 2 : 1);
}

void IBOptionMenuQV::SetDisabled(bool disable) { IControl::SetDisabled(disable); }

void IBOptionMenuQV::OnRescale() {
  if (GetUI()) ReloadBitmap(*GetUI());
}

int IBOptionMenuQV::AddItem(const char* text, int index, int kind) {
  OptionMenuItem item;
  // A null text is stored as empty.
  item.text = text ? text : "";
  item.index = index;
  item.kind = kind;
  mItems.push_back(std::move(item));
  return int(mItems.size()) - 1;
}

OptionMenuItem* IBOptionMenuQV::GetItem(int position) {
  return position >= 0 && position < NItems() ? &mItems[size_t(position)] : nullptr;
}

const OptionMenuItem* IBOptionMenuQV::GetItem(int position) const {
  return position >= 0 && position < NItems() ? &mItems[size_t(position)] : nullptr;
}

void IBOptionMenuQV::BuildMenu() {
  // The menu and the map both start empty, so positions from an earlier build never leak into this
  // one.
  mMenu->RemoveAllItems();
  mMenuToItem.clear();
  for (size_t i = 0; i < mItems.size(); ++i) {
    OptionMenuItem& item = mItems[i];
    // Submenu pointers from the last build are dropped; only the list items of this build get a
    // new one.
    item.submenu = nullptr;
    const IParam* param = mPlugin ? mPlugin->GetParam(item.index) : nullptr;
    if (item.kind == kOptionSwitch && item.index == -1) {
      mMenu->AddSeparator();
    } else if (item.kind == kOptionSwitch) {
      // An item whose parameter is missing is skipped without a map entry, so later menu positions
      // stay aligned with their records.
      if (!param) continue;
      mMenu->AddItem(param->Name(), -1, param->Int() == 1 ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
    } else if (item.kind == kOptionList) {
      if (!param) continue;
      item.submenu = MakeParamListMenu(*param, true);
      mMenu->AddItem(param->Name(), item.submenu);
    } else if (item.kind >= kOptionCommand && item.kind <= kOptionSaveFile && item.index != -1) {
      mMenu->AddItem(item.text.c_str());
    } else {
      continue;
    }
    // Separators get a map entry as well, since they take up a menu position.
    mMenuToItem.push_back(int(i));
  }
  if (GetUI()) GetUI()->CreatePopupMenu(*this, *mMenu, mRECT);
}

void IBOptionMenuQV::OnPopupSelection(IPopupMenu* menu, int valIdx) {
  (void)valIdx;
  SetValue(0.0);
  SetDirty(false);
  if (!menu) return;
  const int chosen = menu->GetChosenItemIdx();
  if (!IsActionItem(*menu, chosen)) return;
  if (menu != mMenu.get()) {
    for (const OptionMenuItem& item : mItems)
      if (item.submenu == menu) SetEnumParam(item.index, double(chosen));
    return;
  }
  if (size_t(chosen) >= mMenuToItem.size()) return;
  OptionMenuItem& item = mItems[size_t(mMenuToItem[size_t(chosen)])];
  switch (item.kind) {
    // A ticked switch is set to 0 and an unticked one to 1.
    case kOptionSwitch: SetBoolParam(item.index, menu->GetItem(chosen)->GetChecked() ? 0.0 : 1.0); break;
    case kOptionCommand: SendControlCommand(*this, item.index); break;
    case kOptionOpenFile:
    case kOptionSaveFile: {
      // The command goes out also when the prompt was cancelled, with the path empty.
      item.filePath.clear();
      if (IGraphics* ui = GetUI())
        ui->PromptForFile(item.filePath, item.defaultFolder,
                          item.kind == kOptionOpenFile ? EFileAction::Open : EFileAction::Save,
                          item.extensions.c_str());
      SendControlCommand(*this, item.index);
      break;
    }
    default: break;
  }
}

void IBOptionMenuQV::SetBoolParam(int paramIdx, double value) {
  if (mPlugin) SetParamFromMenu(*mPlugin, paramIdx, value);
}

void IBOptionMenuQV::SetEnumParam(int paramIdx, double value) {
  if (mPlugin) SetParamFromMenu(*mPlugin, paramIdx, value);
}
