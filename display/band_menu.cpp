// The band context menu: what a band is, and the choices the plug-in carries out.
#include <cstdio>
#include <utility>

#include "display/note_name.h"
#include "display/spectrum_control.h"
#include "engine/band_type_traits.h"
#include "platform/graphics/editor_delegate.h"
#include "platform/graphics/igraphics.h"
#include "platform/plug/iparam.h"

namespace {

// Each menu line is formatted into a buffer of this size, so snprintf cuts longer lines to 39
// characters.
constexpr int kMenuTextSize = 40;
// Gives "" when there is no parameter or no text for the value, so a %s argument is never null.
const char* DisplayText(const IParam* p, int value) {
  const char* text = p ? p->FindDisplayText(double(value)) : nullptr;
  return text ? text : "";
}

// A submenu of the parameter's display texts, the current one checked.
IPopupMenu* TextsSubmenu(const IParam* p, int current) {
  // The position i of an item is what OnPopupSelection later reports as the menu value for this
  // submenu.
  auto* menu = new IPopupMenu();
  // With no parameter the submenu is empty.
  const int n = p ? p->NDisplayTexts() : 0;
  for (int i = 0; i < n; ++i)
    menu->AddItem(p->DisplayTextAt(i).text, -1, i == current ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  return menu;
}

}  // namespace

// Rebuilds mBandMenu for band k and records the index of each choosable item in an mMenu*Item
// field, so OnPopupSelection can turn the chosen index back into an action. It does nothing
// without band data or when k is outside 0 .. bandCount - 1.
void SpectrumControlBase::OpenBandMenu(int k) {
  const BandDataView& v = mBandView;
  if (!v.present || k < 0 || k >= v.bandCount) return;
  IGEditorDelegate* delegate = GetDelegate();
  const IParam* typeParam = delegate ? delegate->GetParam(v.typeParam) : nullptr;
  const IParam* channelParam = delegate ? delegate->GetParam(v.channelParam) : nullptr;
  const IParam* slopeParam = delegate ? delegate->GetParam(v.slopeParam) : nullptr;
  const int type = v.type[k];
  // The type's position among the type parameter's display texts is found through mTypeIndexFunc
  // when one is set; otherwise the type value itself is used as that position.
  const int typeIndex = mTypeIndexFunc ? mTypeIndexFunc(mPlugin, type) : type;
  const int channel = v.channel[k];
  const int slope = v.slope[k];
  const double freq = v.frequency[k];
  using Item = IPopupMenu::Item;
  char text[kMenuTextSize];
  // Info lines are disabled and their indices are not recorded, so choosing one can never map to
  // an action.
  auto info = [&](const char* s) { mBandMenu.AddItem(s, -1, Item::kDisabled); };

  mBandMenu.RemoveAllItems();
  std::snprintf(text, sizeof text, "Filter %d", k + 1);
  // Each index is read before its item is added, so it is the new item's position in the menu.
  mMenuTitleItem = mBandMenu.NItems();
  // The title is checked when the band is active (active[k] >= 1); choosing it maps to
  // kBandMenuToggle.
  mBandMenu.AddItem(text, -1, v.active[k] >= 1 ? Item::kChecked : Item::kNoFlags);
  mBandMenu.AddSeparator();
  std::snprintf(text, sizeof text, "Type : %s", DisplayText(typeParam, typeIndex));
  info(text);
  std::snprintf(text, sizeof text, "Channel : %s", DisplayText(channelParam, channel));
  info(text);
  std::snprintf(text, sizeof text, "Slope : %s", DisplayText(slopeParam, slope));
  info(text);
  char note[kNoteTextSize], cents[kNoteTextSize];
  // Fills note and cents for the frequency; both buffers are then printed after it.
  FormatNoteName(freq, note, cents, nullptr);
  // Decimals by magnitude: 10000 Hz none, 1000 Hz one, 100 Hz two, 99.5 Hz three.
  const char* freqFormat = freq >= 10000.0  ? "Freq. : %.0lf Hz (%s %s)"
                           : freq >= 1000.0 ? "Freq. : %.1lf Hz (%s %s)"
                           : freq >= 100.0  ? "Freq. : %.2lf Hz (%s %s)"
                                            : "Freq. : %.3lf Hz (%s %s)";
  std::snprintf(text, sizeof text, freqFormat, freq, note, cents);
  info(text);
  std::snprintf(text, sizeof text, "Gain : %.2lf dB", v.gain[k]);
  info(text);
  std::snprintf(text, sizeof text, "Q : %.3lf", v.q[k]);
  info(text);
  mBandMenu.AddSeparator();

  mMenuTypeItem = mBandMenu.NItems();
  // The submenu's current item is checked at typeIndex, not at the raw type value.
  mBandMenu.AddItem("Type", TextsSubmenu(typeParam, typeIndex));
  mMenuChannelItem = mBandMenu.NItems();
  mBandMenu.AddItem("Channel", TextsSubmenu(channelParam, channel));
  mMenuSlopeItem = mBandMenu.NItems();
  // A value that is no type leaves slope and gain enabled.
  const BandTypeTraits* traits = FindBandTypeTraits(type);
  // The slope submenu is left out only when a known type has no slope; the item then stays as a
  // disabled entry.
  if (traits && !traits->slope) {
    mBandMenu.AddItem("Slope", -1, Item::kDisabled);
  } else {
    mBandMenu.AddItem("Slope", TextsSubmenu(slopeParam, slope));
  }
  mBandMenu.AddSeparator();
  mMenuSoloItem = mBandMenu.NItems();
  mBandMenu.AddItem("Solo", -1, v.solo[k] == 1 ? Item::kChecked : Item::kNoFlags);
  mMenuResetItem = mBandMenu.NItems();
  mBandMenu.AddItem("Reset");
  mBandMenu.AddSeparator();
  // Both invert items are disabled only for a known type whose gain BandTypeGainEditable rejects.
  const int gainFlags = traits && !BandTypeGainEditable(type) ? Item::kDisabled : Item::kNoFlags;
  mMenuInvertItem = mBandMenu.NItems();
  mBandMenu.AddItem("Invert Gain", -1, gainFlags);
  mMenuInvertAllItem = mBandMenu.NItems();
  mBandMenu.AddItem("Invert Gain All", -1, gainFlags);
  mBandMenu.AddSeparator();
  mMenuMoveOutItem = mBandMenu.NItems();
  mBandMenu.AddItem("Move Out");

  // Cleared before the menu opens, so a listener sees no action until a selection sets one.
  mEvent.menuAction = -1;
  if (IGraphics* ui = GetUI()) {
    // The menu is anchored on the band's handle rectangle (left, top, right, bottom from r[0..3])
    // when there is one, otherwise on the whole plot.
    const float* r = v.handleRects ? v.handleRects[k] : nullptr;
    ui->CreatePopupMenu(*this, mBandMenu, r ? IRECT(r[0], r[1], r[2], r[3]) : mPlotRect);
  }
}

// Called for the band menu and for each of its submenus. A submenu is recognised by comparing it
// with the submenu pointers of the type, channel and slope items recorded by OpenBandMenu.
void SpectrumControlBase::OnPopupSelection(IPopupMenu* menu, int valIdx) {
  (void)valIdx;
  mEvent.menuOpen = false;
  // The menu took the release of the press that opened it.
  mEvent.buttonHeld = false;
  SetDirty(false);
  // A null menu only closes the menu state; it produces no action.
  if (!menu) return;
  const int chosen = menu->GetChosenItemIdx();
  if (menu != &mBandMenu) {
    int action = -1;
    for (const auto& [item, code] : {std::pair<int, int>{mMenuTypeItem, kBandMenuType},
                                     {mMenuChannelItem, kBandMenuChannel},
                                     {mMenuSlopeItem, kBandMenuSlope}}) {
      const IPopupMenu::Item* it = mBandMenu.GetItem(item);
      // When several submenus match, the last match in the list wins; the three submenus are
      // distinct, so at most one matches.
      if (it && it->GetSubmenu() == menu) action = code;
    }
    // A submenu that is not one of the three, or a closed submenu with no choice, leaves
    // menuAction at the -1 set when the menu opened.
    if (action < 0 || chosen < 0) return;
    mEvent.menuAction = action;
    // The chosen position in the submenu becomes the value, in the order TextsSubmenu added the
    // display texts.
    mEvent.menuValue = chosen;
    Notify();
    return;
  }
  if (chosen < 0) return;
  // Only these six items carry actions; info lines, separators and submenu parents match none of
  // them and are ignored.
  const std::pair<int, int> items[] = {{mMenuTitleItem, kBandMenuToggle},        {mMenuSoloItem, kBandMenuSolo},
                                       {mMenuResetItem, kBandMenuReset},         {mMenuInvertItem, kBandMenuInvertGain},
                                       {mMenuInvertAllItem, kBandMenuInvertGainAll}, {mMenuMoveOutItem, kBandMenuMoveOut}};
  for (const auto& [item, code] : items) {
    if (item == chosen) {
      mEvent.menuAction = code;
      Notify();
      return;
    }
  }
}
