// A popup menu: items with a text and flags (enabled, checked, separator), optionally a
// submenu that the item owns. The graphics context draws it inside the editor
// (IGraphics::CreatePopupMenu) and reports the choice to the control that opened it,
// with the (sub)menu the choice was made in (its chosen index set), or null when the
// menu was dismissed. Building a menu allocates; it is built on the main thread when it
// opens.
#pragma once

#include <memory>
#include <string>
#include <vector>

class IPopupMenu {
 public:
  class Item {
   public:
    enum Flags { kNoFlags = 0, kDisabled = 1, kChecked = 2, kSeparator = 4 };
    Item(const char* text, int flags = kNoFlags, int tag = -1);
    Item(const char* text, IPopupMenu* submenu);  // takes ownership of the submenu

    const char* GetText() const { return mText.c_str(); }
    void SetText(const char* text) { mText = text ? text : ""; }
    bool GetEnabled() const { return !(mFlags & kDisabled); }
    bool GetChecked() const { return (mFlags & kChecked) != 0; }
    bool GetIsSeparator() const { return (mFlags & kSeparator) != 0; }
    // A separator, or an item with no text and no submenu, can never be chosen.
    bool GetIsChoosable() const;
    int GetTag() const { return mTag; }
    void SetEnabled(bool on) { mFlags = on ? (mFlags & ~kDisabled) : (mFlags | kDisabled); }
    void SetChecked(bool on) { mFlags = on ? (mFlags | kChecked) : (mFlags & ~kChecked); }
    IPopupMenu* GetSubmenu() const { return mSubmenu.get(); }

   private:
    std::string mText;
    int mFlags = kNoFlags;
    int mTag = -1;
    std::unique_ptr<IPopupMenu> mSubmenu;
  };

  explicit IPopupMenu(const char* rootTitle = "");
  ~IPopupMenu();
  IPopupMenu(const IPopupMenu&) = delete;
  IPopupMenu& operator=(const IPopupMenu&) = delete;

  // Appends an item (index -1) or inserts it at index; returns it.
  Item* AddItem(const char* text, int index = -1, int flags = Item::kNoFlags);
  // Appends an item that opens `submenu` (ownership passes to the item).
  Item* AddItem(const char* text, IPopupMenu* submenu, int index = -1);
  Item* AddSeparator(int index = -1);
  void RemoveAllItems();

  int NItems() const { return int(mItems.size()); }
  Item* GetItem(int index);
  const Item* GetItem(int index) const;
  const char* GetItemText(int index) const;
  void CheckItem(int index, bool on);
  void EnableItem(int index, bool on);
  void CheckItemAlone(int index);  // checks one item, unchecks the others

  const char* GetRootTitle() const { return mRootTitle.c_str(); }
  void SetRootTitle(const char* title) { mRootTitle = title ? title : ""; }
  // The chosen item of this (sub)menu, -1 for none. Set by the graphics context before it
  // reports the choice.
  int GetChosenItemIdx() const { return mChosenItemIdx; }
  void SetChosenItemIdx(int index) { mChosenItemIdx = index; }
  Item* GetChosenItem() { return GetItem(mChosenItemIdx); }

 private:
  std::string mRootTitle;
  std::vector<std::unique_ptr<Item>> mItems;
  int mChosenItemIdx = -1;
};
