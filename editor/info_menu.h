// IBInfoMenuQV: the plug-in menu button. A press builds the menu from the current values
// (About, manual, changelog, update check, automatic check, data folder, tooltips, editor
// size and scale, the editor-only parameters' lists) and opens it; a choice sends its
// command, opens a link or path, or sets a parameter. The button shows frame 2 while
// hovered. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/control_bases.h"
#include "platform/graphics/ipopup_menu.h"

class IPlugAU;
class IParam;

class IBInfoMenuQV : public IControl, public IBitmapBase {
 public:
  // Parameters and commands of -1 leave their items out. `commandTexts` holds one text per
  // entry of `commands`; `editorOnlyParams` are the plug-in's editor-only parameters, the
  // first with the index `firstEditorOnlyIndex` (the command sent after setting one).
  IBInfoMenuQV(float x, float y, IPlugAU* plugin, const IBitmap& bitmap, int aboutCommand,
               int updateCheckCommand, const char* dataFolder, const char* changelogUrl,
               int tooltipsParam, int autoUpdateParam, int enumParam, int sizeResetCommand,
               int scaleResetCommand, int minScaleCommand, const std::vector<int>& enumParams,
               const std::vector<int>& commands, const std::vector<std::string>& commandTexts,
               const std::vector<IParam*>& editorOnlyParams, int firstEditorOnlyIndex);
  ~IBInfoMenuQV() override;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnPopupSelection(IPopupMenu* menu, int valIdx) override;
  void Draw(IGraphics& g) override;
  void SetDisabled(bool disable) override;
  void OnRescale() override;

  // Rebuilds the menu from the current values and opens it.
  void BuildMenu();
  void SetBoolParam(int paramIdx, double value);
  void SetEnumParam(int paramIdx, double value);

  // The menu as last built (for the host's and the tests' eyes).
  const IPopupMenu& GetMenu() const { return *mMenu; }

 private:
  // What a built item does when chosen.
  struct Entry {
    enum Kind { kNothing, kCommand, kOpenManual, kOpenChangelog, kOpenDataFolder, kToggle, kEnum, kEditorOnly };
    Kind kind = kNothing;
    int code = -1;      // command, or parameter index
    int position = -1;  // editor-only parameter's position in its list
  };
  void AddEntry(const char* text, Entry entry, int flags = 0);
  void Choose(const Entry& entry, int chosen);

  IPlugAU* mPlugin;
  int mAboutCommand, mUpdateCheckCommand;
  std::string mDataFolder, mChangelogUrl;
  int mTooltipsParam, mAutoUpdateParam, mEnumParam;
  int mSizeResetCommand, mScaleResetCommand, mMinScaleCommand;
  std::vector<int> mEnumParams;
  std::vector<int> mCommands;
  std::vector<std::string> mCommandTexts;
  std::vector<IParam*> mEditorOnlyParams;
  int mFirstEditorOnlyIndex;

  std::unique_ptr<IPopupMenu> mMenu;
  std::vector<Entry> mEntries;  // one per item of the main menu
  // Submenu -> what a choice in it does.
  std::vector<std::pair<const IPopupMenu*, Entry>> mSubmenus;
  bool mHovered = false;
};
