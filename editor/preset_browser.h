// IBPresetMenuNewQV<N>: the preset browser in the editor's header.
//
// Shows the current preset's name (shortened in the middle), steps through the library's
// presets (factory first, then the user's folder) with its two arrows, opens the preset
// menu on a press on the name (load, reset, save, save as default, the factory and user
// presets) and loads a preset file dropped on it. The plug-in reads its file path for the
// load and save commands. N is the number of names in its name list. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/control_helpers.h"
#include "platform/graphics/control_bases.h"
#include "platform/graphics/ipopup_menu.h"

class PlendorV4;
struct PresetLibrary;
struct PresetRecord;

template <int N>
class IBPresetMenuNewQV : public IControl {
 public:
  // Commands of -1 are not sent. `dataFolder` is the folder of the file prompts and of the
  // folder presets; the extensions are given without the dot.
  IBPresetMenuNewQV(PlendorV4* plugin, const IRECT& bounds, const IRECT& nameArea, float leftX, float leftY,
                    const IRECT& textArea, const IText& text, const IBitmap& leftBitmap, float rightX,
                    float rightY, const IBitmap& rightBitmap, const std::array<const char*, N>& names,
                    int loadFileCommand, int saveFileCommand, int saveDefaultCommand, int rescanCommand,
                    int afterResetCommand, int afterRecallCommand, PresetLibrary* library,
                    const char* dataFolder, const char* loadExtension, const char* saveExtension,
                    int maxNameLength, bool hoverFrames, bool showArrows, bool folderPresetsFromFiles);
  ~IBPresetMenuNewQV() override;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnDrop(const char* path) override;
  void OnResize() override;
  void OnRescale() override;
  void OnPopupSelection(IPopupMenu* menu, int valIdx) override;
  void Draw(IGraphics& g) override;

  // Rebuilds the preset menu from the library and opens it.
  void BuildMenu();

  // The path the last prompt chose or the last drop gave ("" after a cancelled prompt).
  const std::string& GetFilePath() const { return mFilePath; }
  int GetCurrentIndex() const { return mCurrentIndex; }
  // The menu as last built.
  const IPopupMenu& GetMenu() const { return *mMenu; }

 private:
  int TotalPresets() const;
  // The library record at a browser position (factory first, then folder), or null.
  PresetRecord* RecordAt(int position) const;
  void Recall(const PresetRecord& record);
  void SendCommand(int command);
  // Sends the load, save or save-default command for `path`; true when the file was loaded
  // or saved. A failure is reported in a message box ("Error Load", "Error Save") with the
  // path shortened in the middle and the plug-in's reason.
  bool SendFileCommand(int command, const std::string& path);
  // Sends the load command for mFilePath, then the after-recall command when it loaded.
  void LoadFilePath();
  void StepLeft();
  void StepRight();

  PlendorV4* mPlugin;
  PresetLibrary* mLibrary;
  std::array<std::string, N> mNames;
  std::string mDialogFolder, mPresetFolder;
  std::string mFilePath;
  std::string mLoadExtension, mSaveExtension;
  std::unique_ptr<IPopupMenu> mMenu;
  IPopupMenu* mFactoryMenu = nullptr;
  IPopupMenu* mUserMenu = nullptr;
  int mSaveFileCommand, mSaveDefaultCommand, mLoadFileCommand, mRescanCommand;
  int mAfterResetCommand, mAfterRecallCommand;
  int mSaveItem = -1, mLoadItem = -1, mResetItem = -1, mSaveDefaultItem = -1;
  int mInlineSeparator = -1;  // menu position of the separator before the inline presets
  int mMaxNameLength;
  int mCurrentIndex = 0;
  IRECT mNameArea, mTextArea;
  IRECT mLeftRect, mRightRect;
  IBitmap mLeftBitmap, mRightBitmap;
  IText mText;
  bool mShowArrows, mFolderPresetsFromFiles;
  bool mHoverName = false, mHoverLeft = false, mHoverRight = false;
  bool mPressedLeft = false, mPressedRight = false;
  std::vector<int> mInlineIndices, mFactoryIndices;
  bool mHoverFrames;
  IColor mHoverColor = kHoverFrameColor;
};

extern template class IBPresetMenuNewQV<1>;
