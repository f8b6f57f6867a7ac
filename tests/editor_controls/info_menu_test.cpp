// The plug-in menu, item by item, and what each choice does.
#include "editor/info_menu.h"

#include <gtest/gtest.h>

#include "core/param_ids.h"
#include "core/ui_command.h"
#include "display/control_tags.h"
#include "tests/editor_controls/control_fixture.h"

namespace {

using edtest::PluginRig;

// Shared by Make and by the expectations of what the menu opens.
constexpr const char* kChangelog = "https://www.plendor.invalid/products/plendor#Changelog";

class InfoMenu : public ::testing::Test {
 protected:
  // The data folder is a parameter so one test can pass an empty folder. The last list holds the
  // Fixed GUI Scale editor-only parameter, which becomes the menu's submenu item.
  void Make(const std::string& dataFolder) {
    menu = rig.Attach(new IBInfoMenuQV(3.f, 7.f, rig.plug.get(), rig.Strip("pm.png", 24, 20, 2), kCmdShowAbout,
                                       kCmdCheckUpdateNow, dataFolder.c_str(), kChangelog, kToggleTooltips,
                                       kOnlineUpdateCheck, -1, kCmdResetGuiSize, kCmdResetGuiScale, kCmdMinGuiScale,
                                       {}, {}, {}, {rig.plug->GetEditorOnlyParam(kFixedGuiScale)}, kFixedGuiScale),
                      kCtrlTagPluginMenu);
  }
  // Opens the menu with a click and returns the menu the framework holds open.
  const IPopupMenu& Open() {
    rig.Click(*menu);
    EXPECT_TRUE(rig.ui->PopupMenuIsOpen());
    return *rig.ui->GetOpenPopupMenu();
  }
  // Opens the menu, chooses by text path and returns what the handler got.
  std::vector<int> Choose(const char* path) {
    // Take before the choice drains earlier records, so the returned list holds only what the
    // choice itself caused. After any choice, the button's value returns to 0.
    Open();
    rig.plug->Take();
    EXPECT_TRUE(rig.ui->ChoosePopupMenuItem(path)) << path;
    EXPECT_EQ(menu->GetValue(), 0.0);
    return rig.plug->Take();
  }
  PluginRig rig;
  IBInfoMenuQV* menu = nullptr;
};

struct ItemRow {
  const char* text;
  bool separator, checked, submenu;
};

// With update checking on and tooltips off, only "Check for updates automatically" is ticked. Item
// 11 is the one separator and item 12 the only submenu.
TEST_F(InfoMenu, ItemsInOrderWithTicksFromTheCurrentValues) {
  Make(rig.plug->DataFolder());
  rig.plug->SetParameterFromUI(kOnlineUpdateCheck, 1.0, true);
  rig.plug->SetParameterFromUI(kToggleTooltips, 0.0, true);
  const IPopupMenu& m = Open();
  const ItemRow rows[] = {
      {">> Plugin menu <<", false, false, false}, {"About ...", false, false, false},
      {"Open manual ...", false, false, false}, {"Changelog ...", false, false, false},
      {"Check for update ...", false, false, false}, {"Check for updates automatically", false, true, false},
      {"Open data folder ...", false, false, false}, {"Tooltips", false, false, false},
      {"Reset GUI size", false, false, false}, {"Reset GUI scale", false, false, false},
      {"Set min GUI scale", false, false, false}, {"", true, false, false},
      {"Fixed GUI Scale", false, false, true},
  };
  ASSERT_EQ(m.NItems(), int(std::size(rows)));
  for (int i = 0; i < m.NItems(); ++i) {
    const IPopupMenu::Item* item = m.GetItem(i);
    if (!rows[i].separator) {
      EXPECT_STREQ(item->GetText(), rows[i].text) << i;
    }
    EXPECT_EQ(item->GetIsSeparator(), rows[i].separator) << i;
    EXPECT_EQ(item->GetChecked(), rows[i].checked) << i;
    EXPECT_EQ(item->GetSubmenu() != nullptr, rows[i].submenu) << i;
    EXPECT_TRUE(item->GetEnabled()) << i;
  }
  // The scale list has 11 entries, from 50% to 300%, and none of them is ticked.
  const IPopupMenu* scales = m.GetItem(12)->GetSubmenu();
  ASSERT_EQ(scales->NItems(), 11);
  EXPECT_STREQ(scales->GetItemText(0), "50%");
  EXPECT_STREQ(scales->GetItemText(10), "300%");
  for (int i = 0; i < 11; ++i) EXPECT_FALSE(scales->GetItem(i)->GetChecked());  // no tick here
  // The title does nothing (its '>' cannot be named in a choice path: chosen directly).
  rig.ui->OnKeyDown(kVK_ESCAPE, IMouseMod());
  rig.plug->Take();
  // const_cast lets the test mark item 0 as chosen on the built menu and call the selection
  // handler directly. The handler must neither send anything nor open anything.
  auto& built = const_cast<IPopupMenu&>(menu->GetMenu());
  built.SetChosenItemIdx(0);
  menu->OnPopupSelection(&built, 0);
  EXPECT_TRUE(rig.plug->Take().empty());
  EXPECT_TRUE(rig.prompts.opened.empty());
}

// In each of three rounds the tick shows the value before the choice. The choice flips the value
// and records only kOnlineUpdateCheck.
TEST_F(InfoMenu, SwitchesFollowAndToggleTheirParameters) {
  Make(rig.plug->DataFolder());
  for (int round = 0; round < 3; ++round) {
    const double before = rig.Value(kOnlineUpdateCheck);
    const double expected = before == 1.0 ? 0.0 : 1.0;
    const bool ticked = Open().GetItem(5)->GetChecked();
    EXPECT_EQ(ticked, before == 1.0);
    rig.plug->Take();
    ASSERT_TRUE(rig.ui->ChoosePopupMenuItem("Check for updates automatically"));
    EXPECT_EQ(rig.Value(kOnlineUpdateCheck), expected);
    EXPECT_EQ(rig.plug->Take(), std::vector<int>{kOnlineUpdateCheck});
  }
  const double tooltips = rig.Value(kToggleTooltips);
  EXPECT_EQ(Choose("Tooltips"), std::vector<int>{kToggleTooltips});
  EXPECT_EQ(rig.Value(kToggleTooltips), 1.0 - tooltips);
}

TEST_F(InfoMenu, CommandsOfTheItems) {
  Make(rig.plug->DataFolder());
  EXPECT_EQ(Choose("About ..."), std::vector<int>{kCmdShowAbout});
  EXPECT_EQ(Choose("Check for update ..."), std::vector<int>{kCmdCheckUpdateNow});
  EXPECT_EQ(Choose("Reset GUI size"), std::vector<int>{kCmdResetGuiSize});
  EXPECT_EQ(Choose("Reset GUI scale"), std::vector<int>{kCmdResetGuiScale});
  EXPECT_EQ(Choose("Set min GUI scale"), std::vector<int>{kCmdMinGuiScale});
}

// Choosing the 150% entry stores 4.0 in the editor-only parameter, which is the entry's index, and
// records that parameter's id.
TEST_F(InfoMenu, EditorOnlyListSetsItsParameterThenSendsItsIndex) {
  Make(rig.plug->DataFolder());
  EXPECT_EQ(Choose("Fixed GUI Scale>150%"), std::vector<int>{kFixedGuiScale});
  EXPECT_EQ(rig.plug->GetEditorOnlyParam(kFixedGuiScale)->Value(), 4.0);
}

// The manual opens as "<folder>/PlendorV4 manual.pdf", then the changelog link, then the folder
// itself, in the order they were chosen.
TEST_F(InfoMenu, LinksAndFolders) {
  const std::string folder = rig.plug->DataFolder();
  Make(folder);
  Choose("Open manual ...");
  Choose("Changelog ...");
  Choose("Open data folder ...");
  EXPECT_EQ(rig.prompts.opened,
            (std::vector<std::string>{folder + "/PlendorV4 manual.pdf", kChangelog, folder}));
}

// With an empty folder, the manual and folder items stay in the menu but open nothing. The
// changelog link still opens.
TEST_F(InfoMenu, WithoutADataFolderTheManualAndFolderOpenNothing) {
  Make("");
  Choose("Open manual ...");
  Choose("Open data folder ...");
  Choose("Changelog ...");
  EXPECT_EQ(rig.prompts.opened, std::vector<std::string>{kChangelog});
}

// Escape closes the menu and leaves the button at 0. Then index 11 (the separator), 12 (the
// submenu's parent), 40 (past the end) and −1 (none) each reach the handler by hand, and none of
// them sends anything.
TEST_F(InfoMenu, DismissedOrUnchoosableChangesNothingButTheButton) {
  Make(rig.plug->DataFolder());
  Open();
  rig.plug->Take();
  rig.ui->OnKeyDown(kVK_ESCAPE, IMouseMod());
  EXPECT_FALSE(rig.ui->PopupMenuIsOpen());
  EXPECT_EQ(menu->GetValue(), 0.0);
  // The framework never reports a separator or a submenu's parent; if it did, nothing.
  auto& built = const_cast<IPopupMenu&>(menu->GetMenu());
  for (int index : {11, 12, 40, -1}) {
    built.SetChosenItemIdx(index);
    menu->OnPopupSelection(&built, 0);
  }
  EXPECT_TRUE(rig.plug->Take().empty());
}

// Items whose command or parameter is −1 are dropped: update check, tooltips and the GUI resets.
// The manual and data folder items stay even with an empty folder. The optional parameter, the
// further parameter list and the extra command each come after their own separator.
TEST_F(InfoMenu, ItemsWithoutTheirParameterOrCommandAreLeftOut) {
  auto* bare = rig.Attach(new IBInfoMenuQV(3.f, 7.f, rig.plug.get(), rig.Strip("pm.png", 24, 20, 2), kCmdShowAbout,
                                           -1, "", kChangelog, -1, -1, kSpectrogramColorSet, -1, -1, -1,
                                           {kSpectrumCurveType}, {kCmdResetAnalyzerView}, {"Reset view"}, {}, 0));
  rig.Click(*bare);
  const IPopupMenu& m = *rig.ui->GetOpenPopupMenu();
  std::vector<std::string> texts;
  for (int i = 0; i < m.NItems(); ++i) texts.push_back(m.GetItem(i)->GetIsSeparator() ? "-" : m.GetItemText(i));
  EXPECT_EQ(texts, (std::vector<std::string>{">> Plugin menu <<", "About ...", "Open manual ...", "Changelog ...",
                                             "Open data folder ...", "-", "Spectrogram Color Set", "-",
                                             "Spectrum Curve Type", "-", "Reset view"}));
  // The optional and the further lists tick the current entry and set it.
  EXPECT_TRUE(m.GetItem(6)->GetSubmenu()->GetItem(int(rig.Value(kSpectrogramColorSet)))->GetChecked());
  rig.plug->Take();
  ASSERT_TRUE(rig.ui->ChoosePopupMenuItem(
      (std::string("Spectrogram Color Set>") + m.GetItem(6)->GetSubmenu()->GetItemText(1)).c_str()));
  EXPECT_EQ(rig.Value(kSpectrogramColorSet), 1.0);
  rig.Click(*bare);
  ASSERT_TRUE(rig.ui->ChoosePopupMenuItem("Reset view"));
  // Choosing a list entry records its parameter, and the extra command records its id, in the
  // order they were chosen.
  EXPECT_EQ(rig.plug->Take(), (std::vector<int>{kSpectrogramColorSet, kCmdResetAnalyzerView}));
}

}  // namespace
