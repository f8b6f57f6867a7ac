/*
 * Builds and queries popup menus, where each menu owns its items through unique_ptr and each item
 * may own a submenu. All insertions go through one helper that clamps the index and returns the
 * position actually used. Index lookups give null, or empty text, for an index out of range, so
 * checking or enabling a bad index does nothing. RemoveAllItems also clears the chosen index.
 */
#include "platform/graphics/ipopup_menu.h"

IPopupMenu::Item::Item(const char* text, int flags, int tag)
    : mText(text ? text : ""), mFlags(flags), mTag(tag) {}

IPopupMenu::Item::Item(const char* text, IPopupMenu* submenu)
    : mText(text ? text : ""), mSubmenu(submenu) {}

// A separator is never choosable, even when it has text.
bool IPopupMenu::Item::GetIsChoosable() const {
  if (GetIsSeparator()) return false;
  return !mText.empty() || mSubmenu != nullptr;
}

IPopupMenu::IPopupMenu(const char* rootTitle) : mRootTitle(rootTitle ? rootTitle : "") {}

IPopupMenu::~IPopupMenu() = default;

namespace {

template <typename T>
size_t InsertAt(std::vector<std::unique_ptr<T>>& items, int index, std::unique_ptr<T> item) {
  // A negative index, or one past the end, appends; with 3 items, index 7 inserts at 3.
  const size_t at = index < 0 || size_t(index) > items.size() ? items.size() : size_t(index);
  items.insert(items.begin() + long(at), std::move(item));
  return at;
}

}  // namespace

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, int index, int flags) {
  const size_t at = InsertAt(mItems, index, std::make_unique<Item>(text, flags));
  return mItems[at].get();
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, IPopupMenu* submenu, int index) {
  const size_t at = InsertAt(mItems, index, std::make_unique<Item>(text, submenu));
  return mItems[at].get();
}

IPopupMenu::Item* IPopupMenu::AddSeparator(int index) {
  // A separator is an item with empty text and only the separator flag set.
  const size_t at = InsertAt(mItems, index, std::make_unique<Item>("", Item::kSeparator));
  return mItems[at].get();
}

void IPopupMenu::RemoveAllItems() {
  mItems.clear();
  // The chosen index is reset because it would otherwise refer to a removed item.
  mChosenItemIdx = -1;
}

IPopupMenu::Item* IPopupMenu::GetItem(int index) {
  return index >= 0 && index < NItems() ? mItems[size_t(index)].get() : nullptr;
}

const IPopupMenu::Item* IPopupMenu::GetItem(int index) const {
  return index >= 0 && index < NItems() ? mItems[size_t(index)].get() : nullptr;
}

const char* IPopupMenu::GetItemText(int index) const {
  const Item* item = GetItem(index);
  return item ? item->GetText() : "";
}

void IPopupMenu::CheckItem(int index, bool on) {
  if (Item* item = GetItem(index)) item->SetChecked(on);
}

void IPopupMenu::EnableItem(int index, bool on) {
  if (Item* item = GetItem(index)) item->SetEnabled(on);
}

void IPopupMenu::CheckItemAlone(int index) {
  // An index out of range leaves every item unchecked.
  for (int i = 0; i < NItems(); ++i) mItems[size_t(i)]->SetChecked(i == index);
}
