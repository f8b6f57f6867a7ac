/*
 * Implements the header preset browser. Presses on the arrows step a position through the library
 * (factory records, then folder records) and recall the record at that position. A press on the
 * name sends the rescan command, then builds and opens a popup menu whose choice is handled in
 * OnPopupSelection. File loads and saves go through SendFileCommand, which sends a command for the
 * plug-in to act on and then asks the plug-in whether it succeeded, showing a message box if not.
 * mCurrentIndex is the position shared by the arrows and the menu. Draw shows the plug-in's
 * current preset name, not the record at that position.
 */
#include "editor/preset_browser.h"

#include <algorithm>

#include "core/plendor_v4.h"
#include "editor/control_helpers.h"
#include "editor/menu_param.h"
#include "editor/truncate_middle.h"
#include "platform/files/path_rule.h"
#include "platform/graphics/igraphics.h"
#include "platform/plug/utf8_repair.h"
#include "state/preset_library.h"

template <int N>
IBPresetMenuNewQV<N>::IBPresetMenuNewQV(PlendorV4* plugin, const IRECT& bounds, const IRECT& nameArea, float leftX,
                                        float leftY, const IRECT& textArea, const IText& text,
                                        const IBitmap& leftBitmap, float rightX, float rightY,
                                        const IBitmap& rightBitmap, const std::array<const char*, N>& names,
                                        int loadFileCommand, int saveFileCommand, int saveDefaultCommand,
                                        int rescanCommand, int afterResetCommand, int afterRecallCommand,
                                        PresetLibrary* library, const char* dataFolder, const char* loadExtension,
                                        const char* saveExtension, int maxNameLength, bool hoverFrames,
                                        bool showArrows, bool folderPresetsFromFiles)
    : IControl(bounds),
      mPlugin(plugin),
      mLibrary(library),
      mDialogFolder(dataFolder ? dataFolder : ""),
      mPresetFolder(mDialogFolder),
      mLoadExtension(loadExtension ? loadExtension : ""),
      mSaveExtension(saveExtension ? saveExtension : ""),
      mMenu(std::make_unique<IPopupMenu>()),
      mSaveFileCommand(saveFileCommand),
      mSaveDefaultCommand(saveDefaultCommand),
      mLoadFileCommand(loadFileCommand),
      mRescanCommand(rescanCommand),
      mAfterResetCommand(afterResetCommand),
      mAfterRecallCommand(afterRecallCommand),
      mMaxNameLength(maxNameLength),
      mNameArea(nameArea),
      mTextArea(textArea),
      mLeftRect(FrameRectAt(leftX, leftY, leftBitmap)),
      mRightRect(FrameRectAt(rightX, rightY, rightBitmap)),
      mLeftBitmap(leftBitmap),
      mRightBitmap(rightBitmap),
      mText(text),
      mShowArrows(showArrows),
      mFolderPresetsFromFiles(folderPresetsFromFiles),
      mHoverFrames(hoverFrames) {
  // A null name becomes an empty string, as a null folder or extension does above.
  for (int i = 0; i < N; ++i) mNames[size_t(i)] = names[size_t(i)] ? names[size_t(i)] : "";
  // A double click arrives as a press, so quick repeated clicks on an arrow each step.
  SetMouseDblAsSingleClick(true);
}

template <int N>
IBPresetMenuNewQV<N>::~IBPresetMenuNewQV() = default;

template <int N>
int IBPresetMenuNewQV<N>::TotalPresets() const {
  // Without a library there is nothing to browse, so the arrows find no position.
  return mLibrary ? int(mLibrary->mFactory.size() + mLibrary->mFolder.size()) : 0;
}

template <int N>
PresetRecord* IBPresetMenuNewQV<N>::RecordAt(int position) const {
  if (!mLibrary || position < 0) return nullptr;
  const size_t p = size_t(position), factory = mLibrary->mFactory.size();
  // Positions 0 to factory size - 1 are factory records and the rest index the folder. With 3
  // factory and 2 folder records, position 3 gives mFolder[0] and position 5 gives null.
  if (p < factory) return mLibrary->mFactory[p].get();
  if (p - factory < mLibrary->mFolder.size()) return mLibrary->mFolder[p - factory].get();
  return nullptr;
}

template <int N>
void IBPresetMenuNewQV<N>::Recall(const PresetRecord& record) {
  // Recall goes through the plug-in with a second argument of true; without a plug-in nothing
  // happens.
  if (mPlugin) mPlugin->RecallPresetAsBrowser(record, true);
}

template <int N>
void IBPresetMenuNewQV<N>::SendCommand(int command) {
  SendControlCommand(*this, command);
}

template <int N>
bool IBPresetMenuNewQV<N>::SendFileCommand(int command, const std::string& path) {
  // The command is sent before any check, so even an empty path from a cancelled prompt reaches
  // the plug-in; only the result report is skipped.
  SendCommand(command);
  if (path.empty() || !mPlugin) return false;
  // Only the load command counts as a load; save and save-as-default are both judged by the saved
  // flag and titled "Error Save".
  const bool load = command == mLoadFileCommand;
  // A success returns at once, so no message box follows.
  if (load ? mPlugin->TakeMenuPresetLoaded() : mPlugin->TakeMenuPresetSaved()) return true;
  if (IGraphics* ui = GetUI())
    ui->ShowMessageBox(FileMessage(RepairUtf8(path), mPlugin->MenuPresetError()).c_str(),
                       load ? "Error Load" : "Error Save", kMB_OK);
  return false;
}

template <int N>
void IBPresetMenuNewQV<N>::LoadFilePath() {
  // Only a load that happened makes the history meaningless.
  if (SendFileCommand(mLoadFileCommand, mFilePath)) SendCommand(mAfterRecallCommand);
}

template <int N>
void IBPresetMenuNewQV<N>::StepLeft() {
  const int total = TotalPresets();
  // mCurrentIndex can be -1, or past the end after the library shrinks, so it is first clamped
  // into 0..total - 1. With total 5 and index 7, c becomes 4 and the step recalls position 3.
  int c = std::max(mCurrentIndex, 0);
  if (c >= total) c = total - 1;
  // At the first position, or in an empty library where c is -1, nothing is recalled; the index is
  // pinned to 0, or to -1 when there are no presets.
  if (c < 1) {
    mCurrentIndex = total > 0 ? 0 : -1;
    return;
  }
  mCurrentIndex = c - 1;
  if (const PresetRecord* record = RecordAt(mCurrentIndex)) Recall(*record);
}

template <int N>
void IBPresetMenuNewQV<N>::StepRight() {
  const int total = TotalPresets();
  int c = std::max(mCurrentIndex, 0);
  if (c >= total) c = total - 1;
  // At the last position the clamped index is kept and nothing is recalled; with total 0 this
  // leaves -1.
  if (c + 1 >= total) {
    mCurrentIndex = c;
    return;
  }
  mCurrentIndex = c + 1;
  if (const PresetRecord* record = RecordAt(mCurrentIndex)) Recall(*record);
}

template <int N>
void IBPresetMenuNewQV<N>::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)mod;
  mPressedLeft = mPressedRight = false;
  const bool inName = mNameArea.Contains(x, y);
  // The name area wins over the arrows where they overlap, and the arrows are only tested when
  // they are shown.
  if (mShowArrows && !inName) {
    if (mLeftRect.Contains(x, y)) {
      StepLeft();
      mPressedLeft = true;
    } else if (mRightRect.Contains(x, y)) {
      StepRight();
      mPressedRight = true;
    }
  }
  if (inName) {
    // The rescan command goes out before BuildMenu reads the library.
    SendCommand(mRescanCommand);
    SetDirty(false);
    BuildMenu();
  }
  // Redrawn without sending a value, to show the pressed arrow frame.
  SetDirty(false);
}

template <int N>
void IBPresetMenuNewQV<N>::OnMouseUp(float x, float y, const IMouseMod& mod) {
  (void)x; (void)y; (void)mod;
  // A release anywhere returns both arrows to frame 1.
  mPressedLeft = mPressedRight = false;
  SetDirty(false);
}

template <int N>
void IBPresetMenuNewQV<N>::OnMouseOver(float x, float y, const IMouseMod& mod) {
  IControl::OnMouseOver(x, y, mod);
  // These flags drive Draw: white name text and, with mHoverFrames, an outline around the hovered
  // arrow.
  mHoverName = mNameArea.Contains(x, y);
  mHoverLeft = mShowArrows && mLeftRect.Contains(x, y);
  mHoverRight = mShowArrows && mRightRect.Contains(x, y);
  SetDirty(false);
}

template <int N>
void IBPresetMenuNewQV<N>::OnMouseOut() {
  IControl::OnMouseOut();
  // Leaving the control also drops the pressed state, so an arrow left while pressed is drawn
  // released.
  mPressedLeft = mPressedRight = false;
  mHoverName = mHoverLeft = mHoverRight = false;
  SetDirty(false);
}

template <int N>
void IBPresetMenuNewQV<N>::OnDrop(const char* path) {
  // A null or empty path is ignored.
  if (!path || !*path) return;
  // Taken whole: a path too long for the system is refused by the load, with its reason.
  mFilePath = path;
  LoadFilePath();
  SetDirty(false);  // the name shows the loaded preset at once
}

template <int N>
void IBPresetMenuNewQV<N>::OnResize() {
  // Only a redraw: the name, text and arrow rectangles are fixed at construction.
  SetDirty(false);
}

template <int N>
void IBPresetMenuNewQV<N>::OnRescale() {
  if (IGraphics* ui = GetUI()) {
    // Both arrow bitmaps are replaced by their versions for the current scale.
    mLeftBitmap = ui->GetScaledBitmap(mLeftBitmap);
    mRightBitmap = ui->GetScaledBitmap(mRightBitmap);
  }
}

template <int N>
void IBPresetMenuNewQV<N>::BuildMenu() {
  mMenu->RemoveAllItems();
  // The index lists and submenu pointers are cleared along with the items, so a selection is never
  // matched against a submenu or position from an earlier build.
  mInlineIndices.clear();
  mFactoryIndices.clear();
  mFactoryMenu = mUserMenu = nullptr;
  // add returns the new item's index, which the action items keep for OnPopupSelection.
  auto add = [this](const char* text) {
    mMenu->AddItem(text);
    return mMenu->NItems() - 1;
  };
  add(">> Preset menu <<");
  // Separators take item positions too; OnPopupSelection relies on the separator before the inline
  // presets being item mSaveDefaultItem + 1.
  mMenu->AddSeparator();
  mLoadItem = add("Load preset ...");
  mResetItem = add("Reset to default");
  mMenu->AddSeparator();
  mSaveItem = add("Save preset ...");
  mSaveDefaultItem = add("Save as default");
  if (mLibrary) {
    const auto& factory = mLibrary->mFactory;
    // Factory records tagged 0 are listed inline in the main menu and those tagged -1 in the
    // Factory submenu; any other tag appears in neither, though the arrows still reach it.
    for (size_t i = 0; i < factory.size(); ++i)
      if (factory[i]->tag == 0) mInlineIndices.push_back(int(i));
    for (size_t i = 0; i < factory.size(); ++i)
      if (factory[i]->tag == -1) mFactoryIndices.push_back(int(i));
    if (!mInlineIndices.empty()) {
      mMenu->AddSeparator();
      for (int i : mInlineIndices) add(RepairUtf8(factory[size_t(i)]->name).c_str());
    }
    if (!mFactoryIndices.empty()) {
      mMenu->AddSeparator();
      mFactoryMenu = new IPopupMenu("Factory");
      // Submenu item i stands for library position mFactoryIndices[i].
      for (int i : mFactoryIndices) mFactoryMenu->AddItem(RepairUtf8(factory[size_t(i)]->name).c_str());
      mMenu->AddItem("Factory", mFactoryMenu);
    }
    if (!mLibrary->mFolder.empty()) {
      mMenu->AddSeparator();
      mUserMenu = new IPopupMenu("User");
      // User submenu item i is mFolder[i], in library order.
      for (const auto& record : mLibrary->mFolder) mUserMenu->AddItem(RepairUtf8(record->name).c_str());
      mMenu->AddItem("User", mUserMenu);
    }
  }
  // The menu opens over the whole control, and the choice comes back through OnPopupSelection.
  if (GetUI()) GetUI()->CreatePopupMenu(*this, *mMenu, mRECT);
}

template <int N>
void IBPresetMenuNewQV<N>::OnPopupSelection(IPopupMenu* menu, int valIdx) {
  (void)valIdx;
  // A null menu gives -1, and anything IsActionItem rejects leads only to the redraw.
  const int chosen = menu ? menu->GetChosenItemIdx() : -1;
  if (menu && IsActionItem(*menu, chosen)) {
    if (menu == mMenu.get()) {
      if (chosen == mLoadItem) {
        // Cleared first so a cancelled prompt leaves an empty path; SendFileCommand then returns
        // false without a message box, and no after-recall command follows.
        mFilePath.clear();
        if (GetUI()) GetUI()->PromptForFile(mFilePath, mDialogFolder, EFileAction::Open, mLoadExtension.c_str());
        LoadFilePath();
      } else if (chosen == mResetItem) {
        if (mPlugin) mPlugin->ResetToDefault();
        // The after-reset command is sent whether or not there is a plug-in.
        SendCommand(mAfterResetCommand);
      } else if (chosen == mSaveItem) {
        // Saving changes no parameter: the history stays.
        mFilePath.clear();
        if (GetUI()) GetUI()->PromptForFile(mFilePath, mDialogFolder, EFileAction::Save, mSaveExtension.c_str());
        SendFileCommand(mSaveFileCommand, mFilePath);
      } else if (chosen == mSaveDefaultItem) {
        // The item is offered even when its command is negative; choosing it then does nothing.
        if (mPlugin && mSaveDefaultCommand >= 0) SendFileCommand(mSaveDefaultCommand, mPlugin->DefaultPresetFilePath());
      } else if (chosen > mSaveDefaultItem + 1) {
        // Anything past the inline presets (a separator, a submenu's parent) does nothing.
        const size_t n = size_t(chosen - mSaveDefaultItem - 2);
        // Inline preset k sits at item mSaveDefaultItem + 2 + k. With save-as-default at item 6,
        // choosing item 8 gives n = 0, the first inline preset.
        if (n < mInlineIndices.size()) {
          if (const PresetRecord* record = RecordAt(mInlineIndices[n])) Recall(*record);
          // The arrows continue from the chosen library position.
          mCurrentIndex = mInlineIndices[n];
        }
      }
    } else if (menu == mFactoryMenu && size_t(chosen) < mFactoryIndices.size()) {
      // The submenu index is mapped back through mFactoryIndices to its library position.
      const int position = mFactoryIndices[size_t(chosen)];
      if (const PresetRecord* record = RecordAt(position)) Recall(*record);
      mCurrentIndex = position;
    } else if (menu == mUserMenu && mLibrary && size_t(chosen) < mLibrary->mFolder.size()) {
      // Folder records follow all factory records in browser positions: with 3 factory records,
      // user item 1 is position 4.
      mCurrentIndex = int(mLibrary->mFactory.size()) + chosen;
      const PresetRecord& record = *mLibrary->mFolder[size_t(chosen)];
      if (!mFolderPresetsFromFiles) {
        Recall(record);
      } else {
        // The file is looked for in the data folder as name.extension; a record named "Warm" with
        // extension "pre" gives folder/Warm.pre.
        mFilePath = mPresetFolder + "/" + record.name + "." + mLoadExtension;
        // mRestoreNamedOnly is set only for this load and is cleared after it, whatever the
        // result.
        mLibrary->mRestoreNamedOnly = true;
        LoadFilePath();
        mLibrary->mRestoreNamedOnly = false;
      }
    }
  }
  // Redraw so the name shows the outcome of the choice.
  SetDirty(false);
}

template <int N>
void IBPresetMenuNewQV<N>::Draw(IGraphics& g) {
  if (mShowArrows) {
    // The 2-pixel hover outline is drawn first, so the arrow bitmap lies over it.
    if (mHoverFrames && mHoverLeft) g.DrawRect(mHoverColor, mLeftRect, nullptr, 2.f);
    // Frame 2 shows a pressed arrow, frame 1 a released one.
    DrawControlFrame(g, *this, mLeftBitmap, mLeftRect, mPressedLeft ? 2 : 1);
    if (mHoverFrames && mHoverRight) g.DrawRect(mHoverColor, mRightRect, nullptr, 2.f);
    DrawControlFrame(g, *this, mRightBitmap, mRightRect, mPressedRight ? 2 : 1);
  }
  // The name comes from the plug-in, not from mCurrentIndex. It is cut to kPresetNameSize - 1,
  // repaired as UTF-8, then shortened to mMaxNameLength characters for display only.
  const std::string name = RepairUtf8(CutUtf8(mPlugin ? mPlugin->CurrentPresetName() : "", kPresetNameSize - 1));
  IText text = mText;
  if (mHoverName) text.mFGColor = COLOR_WHITE;
  // A shortened name can still be wider than the text area; it is drawn smaller, whole.
  DrawTextFitted(g, text, TruncateMiddle(name, mMaxNameLength).c_str(), mTextArea);
  // The tooltip carries the name before middle shortening.
  SetTooltip(("Preset menu: " + name).c_str());
}

// N = 1 is the only instantiation, matching the header's extern declaration.
template class IBPresetMenuNewQV<1>;
