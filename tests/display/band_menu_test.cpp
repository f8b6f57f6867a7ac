// The band menu: its items, texts, check marks and disabled items by band type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/display/display_rig.h"

using namespace displaytest;

namespace {

struct ItemView {
  std::string text;
  bool enabled, checked, separator, submenu;
};

std::vector<ItemView> Items(const IPopupMenu& m) {
  std::vector<ItemView> out;
  for (int i = 0; i < m.NItems(); ++i) {
    const IPopupMenu::Item* it = m.GetItem(i);
    out.push_back({it->GetText(), it->GetEnabled(), it->GetChecked(), it->GetIsSeparator(), it->GetSubmenu() != nullptr});
  }
  return out;
}

// Opens band b's menu with a right click on its handle.
IPopupMenu& OpenMenu(ControlRig& r, int b) {
  // Drawing first lays out the bands, so r.rects[b] holds the handle's place before the clicks
  // below read it.
  r.Draw();
  // The point sits 9 in from the first two values of the band's rect, which the test takes as
  // inside its handle.
  const float x = r.rects[b][0] + 9.f, y = r.rects[b][1] + 9.f;
  // Hovering before the press matches a real pointer; that hover reaches the delegate and is
  // cleared below, so each test sees only what its menu choice sends.
  r.Over(x, y);
  r.Press(x, y, kRight);
  EXPECT_TRUE(r.g->PopupMenuIsOpen());
  r.delegate.seen.clear();  // the hover onto the handle
  // The reference is to the control's own menu, so it stays usable only while the rig is alive.
  return r.control->BandMenu();
}

// The defaults describe a plain enabled item, so a braced entry like {"Solo"} states only its
// text.
struct Expect {
  const char* text;
  bool enabled = true, checked = false, separator = false, submenu = false;
};

// The size is asserted first, so a mismatch stops before either vector is indexed past its end;
// each failure names the case and the item's text or index.
void Check(const std::vector<ItemView>& items, const std::vector<Expect>& expected, const char* what) {
  ASSERT_EQ(items.size(), expected.size()) << what;
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].text, expected[i].text) << what << " item " << i;
    EXPECT_EQ(items[i].enabled, expected[i].enabled) << what << " " << items[i].text;
    EXPECT_EQ(items[i].checked, expected[i].checked) << what << " " << items[i].text;
    EXPECT_EQ(items[i].separator, expected[i].separator) << what << " item " << i;
    EXPECT_EQ(items[i].submenu, expected[i].submenu) << what << " " << items[i].text;
  }
}

Expect Sep() {
  Expect e{""};
  e.separator = true;
  return e;
}
// Information lines are disabled items with no check mark.
Expect Info(const char* t) { return {t, false}; }
// A submenu entry is enabled, unchecked and no separator.
Expect Sub(const char* t) { return {t, true, false, false, true}; }

// Band 3 is titled "Filter 4": the title counts from one; type 0 reads "A - Peak" and channel 1
// reads "Left".
TEST(BandMenu, APeakBand) {
  ControlRig r;
  r.type[3] = 0;
  r.gain[3] = 4.5;
  r.slope[3] = 2;
  r.channel[3] = 1;
  IPopupMenu& m = OpenMenu(r, 3);
  // For a peak band "Slope" is a disabled line with no submenu, while the title is checked because
  // the band is left active.
  Check(Items(m),
        {{"Filter 4", true, true}, Sep(), Info("Type : A - Peak"), Info("Channel : Left"), Info("Slope : 18 dB"),
         Info("Freq. : 240.00 Hz (B 3 -49C)"), Info("Gain : 4.50 dB"), Info("Q : 0.707"), Sep(), Sub("Type"),
         Sub("Channel"), Info("Slope"), Sep(), {"Solo"}, {"Reset"}, Sep(), {"Invert Gain"}, {"Invert Gain All"}, Sep(),
         {"Move Out"}},
        "peak");
  // Item 9 is the Type submenu: 16 types, and only the entry at the band's type index (0) is
  // checked.
  const IPopupMenu* types = m.GetItem(9)->GetSubmenu();
  ASSERT_EQ(types->NItems(), 16);
  EXPECT_STREQ(types->GetItemText(15), "D - Band Pass");
  for (int i = 0; i < 16; ++i) EXPECT_EQ(types->GetItem(i)->GetChecked(), i == 0);
  // The Channel submenu's checked entry is the band's channel index, here 1.
  const IPopupMenu* channels = m.GetItem(10)->GetSubmenu();
  ASSERT_EQ(channels->NItems(), 5);
  EXPECT_TRUE(channels->GetItem(1)->GetChecked());
  EXPECT_FALSE(channels->GetItem(0)->GetChecked());
}

TEST(BandMenu, ACutBandHasSlopesAndNoGainToInvert) {
  ControlRig r;
  r.type[0] = 1;  // A - Low Cut
  r.slope[0] = 3;
  // With active 0 the title loses its check mark; with solo 1 "Solo" gains one.
  r.active[0] = 0;
  r.solo[0] = 1;
  r.freq[0] = 1000.0;
  r.q[0] = 1.25;
  IPopupMenu& m = OpenMenu(r, 0);
  Check(Items(m),
        {{"Filter 1", true, false}, Sep(), Info("Type : A - Low Cut"), Info("Channel : All"), Info("Slope : 24 dB"),
         Info("Freq. : 1000.0 Hz (B 5 +21C)"), Info("Gain : 0.00 dB"), Info("Q : 1.250"), Sep(), Sub("Type"),
         Sub("Channel"), Sub("Slope"), Sep(), {"Solo", true, true}, {"Reset"}, Sep(), {"Invert Gain", false},
         {"Invert Gain All", false}, Sep(), {"Move Out"}},
        "cut");
  // For a cut band item 11 becomes a real Slope submenu whose checked entry is the slope index (3,
  // shown as "Slope : 24 dB"); entry texts are padded, as in " 6 dB".
  const IPopupMenu* slopes = m.GetItem(11)->GetSubmenu();
  ASSERT_EQ(slopes->NItems(), 16);
  EXPECT_STREQ(slopes->GetItemText(0), " 6 dB");
  for (int i = 0; i < 16; ++i) EXPECT_EQ(slopes->GetItem(i)->GetChecked(), i == 3);
}

TEST(BandMenu, AShelfBandHasGainAndNoSlope) {
  ControlRig r;
  r.type[11] = 3;  // A - Low Shelf
  r.freq[11] = 10000.0;
  r.gain[11] = -3.0;
  IPopupMenu& m = OpenMenu(r, 11);
  // Only spot checks follow; indices match the full layout checked in the tests above.
  const auto items = Items(m);
  EXPECT_EQ(items[2].text, "Type : A - Low Shelf");
  EXPECT_EQ(items[5].text, "Freq. : 10000 Hz (D#9  +8C)");
  EXPECT_EQ(items[6].text, "Gain : -3.00 dB");
  // A shelf has no slope submenu but keeps its gain, so both invert items (16, 17) stay enabled.
  EXPECT_EQ(items[11].text, "Slope");
  EXPECT_FALSE(items[11].enabled);
  EXPECT_FALSE(items[11].submenu);
  EXPECT_TRUE(items[16].enabled);
  EXPECT_TRUE(items[17].enabled);
}

// Decimals shrink as the frequency grows: 10000 shows none, 9999.5 and 1000.0 one, 999.00 and
// 100.00 two, and 99.990 three.
TEST(BandMenu, FrequencyDecimalsByMagnitude) {
  struct Case { double hz; const char* prefix; };
  const Case cases[] = {{10000.0, "Freq. : 10000 Hz"}, {9999.5, "Freq. : 9999.5 Hz"}, {99.99, "Freq. : 99.990 Hz"}, {1000.0, "Freq. : 1000.0 Hz"},
                        {999.0, "Freq. : 999.00 Hz"}, {100.0, "Freq. : 100.00 Hz"}, {99.5, "Freq. : 99.500 Hz"}};
  for (const Case& c : cases) {
    ControlRig r;
    r.freq[5] = c.hz;
    const std::string text = OpenMenu(r, 5).GetItemText(5);
    // rfind at position 0 tests only the prefix, so the note name after it is left unchecked.
    EXPECT_EQ(text.rfind(c.prefix, 0), 0u) << text;
  }
}

TEST(BandMenu, TypesOutsideTheListsStayInsideTheTables) {
  // Types past the list and negative ones, with channel 9 and slope 40, must yield empty labels
  // after the colon and no checked type, so none of them may read past a table.
  for (int type : {16, 17, 99, -1}) {
    ControlRig r;
    r.type[2] = type;
    r.channel[2] = 9;
    r.slope[2] = 40;
    IPopupMenu& m = OpenMenu(r, 2);
    EXPECT_STREQ(m.GetItemText(2), "Type : ");
    EXPECT_STREQ(m.GetItemText(3), "Channel : ");
    EXPECT_STREQ(m.GetItemText(4), "Slope : ");
    const IPopupMenu* types = m.GetItem(9)->GetSubmenu();
    for (int i = 0; i < types->NItems(); ++i) EXPECT_FALSE(types->GetItem(i)->GetChecked());
  }
}

TEST(BandMenu, ChoicesOfTheMainMenuAndDismissal) {
  struct Case { const char* path; int action; };
  const Case cases[] = {{"Filter 4", kBandMenuToggle}, {"Solo", kBandMenuSolo},
                        {"Reset", kBandMenuReset},     {"Invert Gain", kBandMenuInvertGain},
                        {"Invert Gain All", kBandMenuInvertGainAll}, {"Move Out", kBandMenuMoveOut},
                        {"Type>A - Notch", kBandMenuType}};
  for (const Case& c : cases) {
    ControlRig r;
    OpenMenu(r, 3);
    // The preset 77 shows which choices write menuValue: only the Type choice does, with 8 for "A
    // - Notch"; the rest leave 77.
    Probe(r.control).Event().menuValue = 77;
    ASSERT_TRUE(r.graphics->ChoosePopupMenuItem(c.path)) << c.path;
    ASSERT_EQ(r.delegate.seen.size(), 1u) << c.path;
    EXPECT_EQ(r.delegate.seen[0].event.menuAction, c.action) << c.path;
    EXPECT_EQ(r.delegate.seen[0].event.menuValue, c.action == kBandMenuType ? 8 : 77) << c.path;
  }
  // Escape closes the menu without any delegate event and leaves the event's menuOpen flag
  // cleared.
  ControlRig r;
  OpenMenu(r, 3);
  r.g->OnKeyDown(kVK_ESCAPE, IMouseMod());
  EXPECT_FALSE(r.g->PopupMenuIsOpen());
  EXPECT_TRUE(r.delegate.seen.empty());
  EXPECT_FALSE(r.control->Event().menuOpen);
}

}  // namespace
