/*
 * A bitmap button that rebuilds its popup menu on every press and carries out the chosen item.
 * BuildMenu fills the menu and the mEntries list in step, one Entry per item including the title
 * and separators, and pairs each parameter submenu with its Entry in mSubmenus. OnPopupSelection
 * maps the chosen item back through these lists, and Choose acts on it by sending a command,
 * opening a path or link, or setting a parameter. A selection is valid only against the build that
 * produced the menu, since each press clears and refills all three lists.
 */
#include "editor/info_menu.h"

#include "editor/control_helpers.h"
#include "editor/menu_param.h"
#include "platform/graphics/igraphics.h"
#include "platform/plug/iplug_au.h"

namespace {

// The manual sits in the product's data folder under the product's name.
constexpr const char* kProductName = "PlendorV4";
// Example: data folder D gives the path D/PlendorV4 manual.pdf.
constexpr const char* kManualSuffix = " manual.pdf";

}  // namespace

IBInfoMenuQV::IBInfoMenuQV(float x, float y, IPlugAU* plugin, const IBitmap& bitmap, int aboutCommand,
                           int updateCheckCommand, const char* dataFolder, const char* changelogUrl,
                           int tooltipsParam, int autoUpdateParam, int enumParam, int sizeResetCommand,
                           int scaleResetCommand, int minScaleCommand, const std::vector<int>& enumParams,
                           const std::vector<int>& commands, const std::vector<std::string>& commandTexts,
                           const std::vector<IParam*>& editorOnlyParams, int firstEditorOnlyIndex)
    : IControl(FrameRectAt(x, y, bitmap)),
      IBitmapBase(bitmap),
      mPlugin(plugin),
      mAboutCommand(aboutCommand),
      mUpdateCheckCommand(updateCheckCommand),
      mDataFolder(dataFolder ? dataFolder : ""),
      mChangelogUrl(changelogUrl ? changelogUrl : ""),
      mTooltipsParam(tooltipsParam),
      mAutoUpdateParam(autoUpdateParam),
      mEnumParam(enumParam),
      mSizeResetCommand(sizeResetCommand),
      mScaleResetCommand(scaleResetCommand),
      mMinScaleCommand(minScaleCommand),
      mEnumParams(enumParams),
      mCommands(commands),
      mCommandTexts(commandTexts),
      mEditorOnlyParams(editorOnlyParams),
      mFirstEditorOnlyIndex(firstEditorOnlyIndex),
      mMenu(std::make_unique<IPopupMenu>()) {
  AttachIControl(this);
}

IBInfoMenuQV::~IBInfoMenuQV() = default;

void IBInfoMenuQV::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  SetDirty(false);
  // Building on the press reads the parameter values at that moment, so the ticks and lists
  // reflect the current state.
  BuildMenu();
}

void IBInfoMenuQV::OnMouseUp(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  SetDirty(false);
}

void IBInfoMenuQV::OnMouseOver(float x, float y, const IMouseMod& mod) {
  IControl::OnMouseOver(x, y, mod);
  // mHovered selects frame 2 in Draw.
  mHovered = true;
  SetDirty(false);
}

void IBInfoMenuQV::OnMouseOut() {
  IControl::OnMouseOut();
  mHovered = false;
  SetDirty(false);
}

void IBInfoMenuQV::Draw(IGraphics& g) {
  DrawControlFrame(g, *this, mBitmap, CentredFrame(*this, mBitmap), mHovered ? 2 : 1);
}

void IBInfoMenuQV::SetDisabled(bool disable) { IControl::SetDisabled(disable); }

void IBInfoMenuQV::OnRescale() {
  // Reloads the bitmap so the frame matches the new scale.
  if (GetUI()) ReloadBitmap(*GetUI());
}

void IBInfoMenuQV::AddEntry(const char* text, Entry entry, int flags) {
  // Item positions and mEntries positions stay equal only because every item added to mMenu also
  // pushes exactly one entry.
  mMenu->AddItem(text, -1, flags);
  mEntries.push_back(entry);
}

void IBInfoMenuQV::BuildMenu() {
  mMenu->RemoveAllItems();
  mEntries.clear();
  mSubmenus.clear();
  auto separator = [this]() {
    mMenu->AddSeparator();
    // A separator takes an item position too, so it gets an empty entry to keep the two lists
    // aligned.
    mEntries.push_back(Entry());
  };
  auto submenu = [this](const IParam& param, bool tick, Entry entry) {
    IPopupMenu* list = MakeParamListMenu(param, tick);
    mMenu->AddItem(param.Name(), list);
    // The parent item gets an empty entry; picks inside the submenu come back with the submenu
    // itself as the menu and are matched through mSubmenus.
    mEntries.push_back(Entry());
    mSubmenus.emplace_back(list, entry);
  };
  auto tick = [this](int paramIdx) {
    const IParam* param = mPlugin ? mPlugin->GetParam(paramIdx) : nullptr;
    // A toggle is ticked only when its parameter's integer value is exactly 1.
    return param && param->Int() == 1 ? int(IPopupMenu::Item::kChecked) : 0;
  };
  auto param = [this](int paramIdx) { return mPlugin ? mPlugin->GetParam(paramIdx) : nullptr; };

  AddEntry(">> Plugin menu <<", Entry());
  AddEntry("About ...", {Entry::kCommand, mAboutCommand});
  AddEntry("Open manual ...", {Entry::kOpenManual});
  AddEntry("Changelog ...", {Entry::kOpenChangelog});
  // A command of -1 leaves its item out; the same holds for the three reset items below.
  if (mUpdateCheckCommand != -1) AddEntry("Check for update ...", {Entry::kCommand, mUpdateCheckCommand});
  if (param(mAutoUpdateParam))
    AddEntry("Check for updates automatically", {Entry::kToggle, mAutoUpdateParam}, tick(mAutoUpdateParam));
  AddEntry("Open data folder ...", {Entry::kOpenDataFolder});
  if (param(mTooltipsParam)) AddEntry("Tooltips", {Entry::kToggle, mTooltipsParam}, tick(mTooltipsParam));
  if (const IParam* list = param(mEnumParam)) {
    separator();
    submenu(*list, true, {Entry::kEnum, mEnumParam});
  }
  if (mSizeResetCommand != -1) AddEntry("Reset GUI size", {Entry::kCommand, mSizeResetCommand});
  if (mScaleResetCommand != -1) AddEntry("Reset GUI scale", {Entry::kCommand, mScaleResetCommand});
  if (mMinScaleCommand != -1) AddEntry("Set min GUI scale", {Entry::kCommand, mMinScaleCommand});
  if (!mEnumParams.empty()) {
    separator();
    for (int index : mEnumParams)
      if (const IParam* list = param(index)) submenu(*list, true, {Entry::kEnum, index});
  }
  if (!mEditorOnlyParams.empty()) {
    separator();
    for (size_t i = 0; i < mEditorOnlyParams.size(); ++i)
      if (mEditorOnlyParams[i]) submenu(*mEditorOnlyParams[i], false, {Entry::kEditorOnly, -1, int(i)});
  }
  if (!mCommands.empty()) {
    separator();
    for (size_t i = 0; i < mCommands.size(); ++i)
      AddEntry(i < mCommandTexts.size() ? mCommandTexts[i].c_str() : "", {Entry::kCommand, mCommands[i]});
  }
  // The menu opens over the button's rectangle; the result returns through OnPopupSelection.
  if (GetUI()) GetUI()->CreatePopupMenu(*this, *mMenu, mRECT);
}

void IBInfoMenuQV::OnPopupSelection(IPopupMenu* menu, int valIdx) {
  (void)valIdx;
  if (menu) {
    const int chosen = menu->GetChosenItemIdx();
    if (menu == mMenu.get()) {
      if (IsActionItem(*menu, chosen) && size_t(chosen) < mEntries.size()) Choose(mEntries[size_t(chosen)], chosen);
    } else {
      for (const auto& [list, entry] : mSubmenus)
        if (list == menu && IsActionItem(*menu, chosen)) Choose(entry, chosen);
    }
  }
  // The value is reset and the button redrawn whatever was picked, including nothing.
  SetValue(0.0);
  SetDirty(false);
}

void IBInfoMenuQV::Choose(const Entry& entry, int chosen) {
  IGraphics* ui = GetUI();
  switch (entry.kind) {
    case Entry::kNothing: break;
    case Entry::kCommand: SendControlCommand(*this, entry.code); break;
    case Entry::kOpenManual:
      if (ui && !mDataFolder.empty()) ui->OpenURL((mDataFolder + "/" + kProductName + kManualSuffix).c_str());
      break;
    case Entry::kOpenChangelog:
      if (ui) ui->OpenURL(mChangelogUrl.c_str());
      break;
    case Entry::kOpenDataFolder:
      if (ui && !mDataFolder.empty()) ui->OpenURL(mDataFolder.c_str());
      break;
    case Entry::kToggle: {
      const IParam* param = mPlugin ? mPlugin->GetParam(entry.code) : nullptr;
      // The toggle turns 1 into 0 and any other value into 1.
      if (param) SetBoolParam(entry.code, param->Int() == 1 ? 0.0 : 1.0);
      break;
    }
    // Example: picking the third item of an enum list sets the value 2.
    case Entry::kEnum: SetEnumParam(entry.code, double(chosen)); break;
    case Entry::kEditorOnly: {
      IParam* param = mEditorOnlyParams[size_t(entry.position)];
      param->Set(param->Constrain(double(chosen)));
      // The parameter is set directly, constrained to its range, and then command
      // mFirstEditorOnlyIndex plus the position goes out; for example, a first index of 100 and
      // position 2 send command 102.
      SendControlCommand(*this, mFirstEditorOnlyIndex + entry.position);
      break;
    }
  }
}

void IBInfoMenuQV::SetBoolParam(int paramIdx, double value) {
  if (mPlugin) SetParamFromMenu(*mPlugin, paramIdx, value);
}

void IBInfoMenuQV::SetEnumParam(int paramIdx, double value) {
  if (mPlugin) SetParamFromMenu(*mPlugin, paramIdx, value);
}
