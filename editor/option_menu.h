// IBOptionMenuQV: the analyser options button. The layout adds its items once; a press
// builds the menu from them and the current values and opens it. A choice switches a
// parameter (kind 0), picks a list entry (kind 1), sends a command (kind 2) or asks for a
// file to open (kind 3) or save (kind 4) and then sends the command, also when the prompt
// was cancelled (the item's path is then empty). The plug-in reads the reference-file
// items' paths. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/control_bases.h"
#include "platform/graphics/ipopup_menu.h"

class IPlugAU;

enum OptionMenuItemKind {
  kOptionSwitch = 0,   // a switch parameter; index -1 makes a separator
  kOptionList = 1,     // a submenu of an enumeration parameter's entries
  kOptionCommand = 2,
  kOptionOpenFile = 3,
  kOptionSaveFile = 4,
};

struct OptionMenuItem {
  std::string text;         // shown by command and file items; parameter items show the name
  int index = -1;           // parameter (kinds 0, 1) or command (kinds 2-4)
  int kind = kOptionSwitch;
  IPopupMenu* submenu = nullptr;  // kind 1, while the menu is open; owned by the menu
  std::string defaultFolder;
  std::string extensions;   // separated by spaces
  std::string filePath;     // what the last prompt left
};

class IBOptionMenuQV : public IControl, public IBitmapBase {
 public:
  IBOptionMenuQV(float x, float y, IPlugAU* plugin, const IBitmap& bitmap, IActionFunction action = nullptr);
  ~IBOptionMenuQV() override;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnPopupSelection(IPopupMenu* menu, int valIdx) override;
  void Draw(IGraphics& g) override;
  void SetDisabled(bool disable) override;
  void OnRescale() override;

  // Appends an item; returns its position in the list.
  int AddItem(const char* text, int index, int kind);
  int NItems() const { return int(mItems.size()); }
  // Null outside the list.
  OptionMenuItem* GetItem(int position);
  const OptionMenuItem* GetItem(int position) const;

  // Rebuilds the menu from the items and the current values and opens it.
  void BuildMenu();
  void SetBoolParam(int paramIdx, double value);
  void SetEnumParam(int paramIdx, double value);

  // The menu as last built.
  const IPopupMenu& GetMenu() const { return *mMenu; }

 private:
  IPlugAU* mPlugin;
  std::unique_ptr<IPopupMenu> mMenu;
  std::vector<OptionMenuItem> mItems;
  // Menu position -> item position, for the items the last build showed.
  std::vector<int> mMenuToItem;
  bool mHovered = false;
};
