// The analyser options menu as the layout fills it, item by item, and its choices.
#include "editor/option_menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "core/param_ids.h"
#include "core/ui_command.h"
#include "display/control_tags.h"
#include "platform/files/path_rule.h"
#include "tests/editor_controls/control_fixture.h"
#include "tests/editor_controls/kind_files.h"

namespace {

using edtest::PluginRig;

// One row of the menu layout: index is a parameter or command id, and -1 marks a separator. Kind 0
// is a switch ticked when its parameter reads 1, and kind 1 is a list with a submenu; for both,
// the shown text comes from the parameter's name. Kind 2 is a command shown with its own text.
// Kinds 3 and 4 are the load and save items, which open a file prompt.
struct LayoutItem {
  const char* text;
  int index, kind;
};

// The layout in menu order, with 25 rows. Separators fall at positions 2, 7, 13, 17, 21 and 23.
// The load and save items sit at 18 and 19, which the position and cancel tests rely on.
const LayoutItem kItems[] = {
    {"", kPreFilterSpectrum, 0}, {"", kPostFilterSpectrum, 0}, {"", -1, 0},
    {"", kShowMax, 0}, {"", kSpectrumCurveType, 1}, {"", kAnalyzerResolution, 1},
    {"", kSpectrogramModeInplace, 1}, {"", -1, 0}, {"", kShowAnalyzerGrid, 0},
    {"", kShowFilterResponse, 0}, {"", kShowAddEQCurves, 0}, {"", kShowOnlySelectedCurve, 0},
    {"", kShowEQInfo, 0}, {"", -1, 0}, {"", kShowSpectrogram, 0},
    {"", kSpectrogramColorSet, 1}, {"", kSpectrogramColorInverted, 0}, {"", -1, 0},
    {"Load Reference File (ref/wav/aiff)", kCmdLoadReference, 3}, {"Save Reference File (ref)", kCmdSaveReference, 4},
    {"", kShowReference, 0}, {"", -1, 0}, {"", kEQCheatSheet, 1}, {"", -1, 0},
    {"Reset Analyzer View", kCmdResetAnalyzerView, 2},
};

// Each test gets a fresh menu control attached under kCtrlTagOptionMenu and filled from kItems.
// AddItem's return value is the item's position, so the file settings go to the right item.
class OptionMenu : public ::testing::Test {
 protected:
  OptionMenu() {
    menu = rig.Attach(new IBOptionMenuQV(772.f, 87.f, rig.plug.get(), rig.Strip("setup.png", 20, 20, 2)),
                      kCtrlTagOptionMenu);
    for (const LayoutItem& item : kItems) {
      const int position = menu->AddItem(item.text, item.index, item.kind);
      // Both file items prompt in the plugin's data folder. The load item (kind 3) offers "ref wav
      // aiff", and the save item (kind 4) offers only "ref", as the prompt tests check.
      if (item.kind >= 3) {
        menu->GetItem(position)->defaultFolder = rig.plug->DataFolder();
        menu->GetItem(position)->extensions = item.kind == 3 ? "ref wav aiff" : "ref";
      }
    }
  }
  // Take empties what the plugin has recorded as handled, so anything opening the menu sent is not
  // counted against the choice that follows.
  const IPopupMenu& Open() {
    rig.Click(*menu);
    EXPECT_TRUE(rig.ui->PopupMenuIsOpen());
    rig.plug->Take();
    return *rig.ui->GetOpenPopupMenu();
  }
  // The path names an item by its text, with '>' leading into a submenu. After any choice the
  // control's own value must be back at 0. The returned ids are the commands and parameters that
  // choice alone produced.
  std::vector<int> Choose(const std::string& path) {
    Open();
    EXPECT_TRUE(rig.ui->ChoosePopupMenuItem(path.c_str())) << path;
    EXPECT_EQ(menu->GetValue(), 0.0);
    return rig.plug->Take();
  }
  PluginRig rig;
  IBOptionMenuQV* menu = nullptr;
};

// 25 rows give positions 0 to 24, so 25 and -1 lie outside and must yield no item rather than a
// wrong one.
TEST_F(OptionMenu, AddItemReturnsPositions) {
  EXPECT_EQ(menu->NItems(), 25);
  EXPECT_EQ(menu->GetItem(18)->index, kCmdLoadReference);
  EXPECT_EQ(menu->GetItem(19)->index, kCmdSaveReference);
  EXPECT_EQ(menu->GetItem(25), nullptr);
  EXPECT_EQ(menu->GetItem(-1), nullptr);
}

TEST_F(OptionMenu, ItemsShowNamesTicksAndLists) {
  // One switch is set on and another off, so that the tick checks at the end cover both states.
  rig.plug->SetParameterFromUI(kShowMax, 1.0, true);
  rig.plug->SetParameterFromUI(kShowAnalyzerGrid, 0.0, true);
  const IPopupMenu& m = Open();
  ASSERT_EQ(m.NItems(), 25);
  for (int i = 0; i < 25; ++i) {
    const LayoutItem& want = kItems[i];
    const IPopupMenu::Item* item = m.GetItem(i);
    if (want.index == -1) {
      EXPECT_TRUE(item->GetIsSeparator()) << i;
      continue;
    }
    // Only kinds 0 and 1 are backed by a parameter. For the others the expected text is the
    // layout's own, and param stays null.
    const IParam* param = want.kind <= 1 ? rig.plug->GetParam(want.index) : nullptr;
    EXPECT_STREQ(item->GetText(), param ? param->Name() : want.text) << i;
    EXPECT_EQ(item->GetSubmenu() != nullptr, want.kind == 1) << i;
    if (want.kind == 0) {
      EXPECT_EQ(item->GetChecked(), param->Int() == 1) << i;
    }
    // A list's submenu must hold one entry per display text of its parameter, in order, with only
    // the entry at the current integer value ticked.
    if (want.kind == 1) {
      const IPopupMenu* list = item->GetSubmenu();
      ASSERT_EQ(list->NItems(), param->NDisplayTexts()) << i;
      for (int k = 0; k < list->NItems(); ++k) {
        EXPECT_STREQ(list->GetItemText(k), param->DisplayTextAt(k).text);
        EXPECT_EQ(list->GetItem(k)->GetChecked(), k == param->Int());
      }
    }
  }
  EXPECT_STREQ(m.GetItemText(0), "Pre Filter Spectrum");
  EXPECT_STREQ(m.GetItemText(4), "Spectrum Curve Type");
  EXPECT_TRUE(m.GetItem(3)->GetChecked());
  EXPECT_FALSE(m.GetItem(8)->GetChecked());
}

// Whatever the starting value, one choice flips the switch and a second restores it. Each choice
// sends exactly that one parameter.
TEST_F(OptionMenu, SwitchItemsToggle) {
  const double before = rig.Value(kShowMax);
  EXPECT_EQ(Choose("Show Max"), std::vector<int>{kShowMax});
  EXPECT_EQ(rig.Value(kShowMax), before == 1.0 ? 0.0 : 1.0);
  EXPECT_EQ(Choose("Show Max"), std::vector<int>{kShowMax});
  EXPECT_EQ(rig.Value(kShowMax), before);
}

TEST_F(OptionMenu, ThirdColourSetEntrySetsTwo) {
  // The third entry's text is read from the built submenu rather than written out. Escape then
  // closes the popup, so Choose can open it again from a closed state.
  const IPopupMenu& m = Open();
  const std::string third = m.GetItem(15)->GetSubmenu()->GetItemText(2);
  rig.ui->OnKeyDown(kVK_ESCAPE, IMouseMod());
  EXPECT_EQ(Choose("Spectrogram Color Set>" + third), std::vector<int>{kSpectrogramColorSet});
  // Entry index 2 of the list sets the parameter's value to 2.
  EXPECT_EQ(rig.Value(kSpectrogramColorSet), 2.0);
  EXPECT_TRUE(Choose("Spectrogram Color Set>" + third).empty());  // already 2: nothing sent
}

TEST_F(OptionMenu, CommandItem) {
  EXPECT_EQ(Choose("Reset Analyzer View"), std::vector<int>{kCmdResetAnalyzerView});
}

TEST_F(OptionMenu, CancelledReferenceLoadStillSendsItsCommandWithAnEmptyPath) {
  // A path left from an earlier use must not survive a cancelled prompt, so it is set here and
  // then expected to be cleared.
  menu->GetItem(18)->filePath = "/left/over.ref";
  rig.prompts.answers.push_back("");
  EXPECT_EQ(Choose("Load Reference File (ref/wav/aiff)"), std::vector<int>{kCmdLoadReference});
  // The single prompt must open in the data folder with the three load extensions.
  ASSERT_EQ(rig.prompts.asked.size(), 1u);
  EXPECT_EQ(rig.prompts.asked[0].folder, rig.plug->DataFolder());
  EXPECT_EQ(rig.prompts.asked[0].action, EFileAction::Open);
  EXPECT_EQ(rig.prompts.asked[0].extensions, "ref wav aiff");
  EXPECT_EQ(menu->GetItem(18)->filePath, "");
  // The idle tick lets any deferred error report run before the list of shown boxes is checked.
  rig.plug->IdleTick();
  EXPECT_TRUE(rig.shown.empty());  // nothing loaded, nothing to report
}

// The save writes a file at the chosen path. Loading it back and running a tick must not raise an
// error box.
TEST_F(OptionMenu, SavedCurveLoadsBackThroughTheMenu) {
  const std::string path = rig.files / "curve.ref";
  rig.prompts.answers.push_back(path);
  EXPECT_EQ(Choose("Save Reference File (ref)"), std::vector<int>{kCmdSaveReference});
  EXPECT_EQ(rig.prompts.asked.back().action, EFileAction::Save);
  EXPECT_EQ(rig.prompts.asked.back().extensions, "ref");
  std::ifstream saved(path, std::ios::binary);
  ASSERT_TRUE(saved.good());
  rig.prompts.answers.push_back(path);
  Choose("Load Reference File (ref/wav/aiff)");
  rig.plug->IdleTick();
  EXPECT_TRUE(rig.shown.empty());
}

// Only a ".ref" file loads back as a curve: a name saved without it gets it.
TEST_F(OptionMenu, ACurveSavedWithoutItsExtensionLoadsBack) {
  rig.prompts.answers.push_back(rig.files / "curve");
  Choose("Save Reference File (ref)");
  EXPECT_TRUE(rig.shown.empty());
  // The stored path gains ".ref", so the saved file and the later load use the same name.
  EXPECT_EQ(menu->GetItem(19)->filePath, rig.files / "curve.ref");
  std::ifstream saved(rig.files / "curve.ref", std::ios::binary);
  ASSERT_TRUE(saved.good());
  EXPECT_FALSE(std::ifstream(rig.files / "curve").good());
  rig.prompts.answers.push_back(rig.files / "curve.ref");
  Choose("Load Reference File (ref/wav/aiff)");
  rig.plug->IdleTick();
  EXPECT_TRUE(rig.shown.empty());
}

TEST_F(OptionMenu, BadCurveFilesAreReportedWhereTheUserActed) {
  // Three cases are tried: a .ref file with text that is not a curve, a .ref that does not exist,
  // and a folder path ending in '/'. The first two must each give one "Error Load" box naming the
  // file and the reason.
  const std::string damaged = rig.files / "damaged.ref";
  std::ofstream(damaged) << "not a curve";
  const std::string missing = rig.files / "missing.ref";
  const std::pair<std::string, std::string> cases[] = {
      {damaged, "not a curve file"}, {missing, "no such file or folder"}, {rig.files.Path() + "/", ""}};
  for (const auto& [path, reason] : cases) {
    rig.shown.clear();
    rig.prompts.answers.push_back(path);
    Choose("Load Reference File (ref/wav/aiff)");
    rig.plug->IdleTick();
    if (path.back() == '/') {
      EXPECT_TRUE(rig.shown.empty());  // no ".ref": not a curve file, nothing tried
      continue;
    }
    ASSERT_EQ(rig.shown.size(), 1u) << path;
    EXPECT_EQ(rig.shown[0].title, "Error Load");
    EXPECT_EQ(rig.shown[0].text, FileMessage(path, reason));
  }
  rig.shown.clear();
  // The folder chain does not exist, so the save cannot create the file and reports it after the
  // tick.
  const std::string unwritable = rig.files / "no/such/folder/curve.ref";
  rig.prompts.answers.push_back(unwritable);
  Choose("Save Reference File (ref)");
  rig.plug->IdleTick();
  ASSERT_EQ(rig.shown.size(), 1u);
  EXPECT_EQ(rig.shown[0].title, "Error Save");
  EXPECT_EQ(rig.shown[0].text, FileMessage(unwritable, "the folder does not exist"));
}

// "Save Reference File (ref)" replaces a curve file or an empty file, and never a file of
// another kind named as one: that is left byte for byte, and the box says which file it is
// and what.
TEST_F(OptionMenu, ACurveSaveReplacesACurveFileButNeverAFileOfAnotherKind) {
  // One .ref-named file of each kind the helper makes, plus an empty file. Saving over a curve or
  // an empty file must write exactly the encoding of the plugin's current reference.
  std::vector<edtest::KindFile> files = edtest::MakeKindFiles(rig.files, *rig.plug, ".ref");
  const std::string empty = rig.files / "empty.ref";
  std::ofstream(empty).flush();
  files.push_back({"an empty file", empty});
  const std::vector<uint8_t> curve = EncodeCurveFile(rig.plug->Reference());
  for (const edtest::KindFile& f : files) {
    SCOPED_TRACE(f.path);
    const std::string before = edtest::ReadBytes(f.path);
    rig.shown.clear();
    rig.prompts.answers.push_back(f.path);
    Choose("Save Reference File (ref)");
    rig.plug->IdleTick();
    const std::string kind = f.kind;
    if (kind == "a curve file" || kind == "an empty file") {
      EXPECT_TRUE(rig.shown.empty());
      EXPECT_EQ(edtest::ReadBytes(f.path), std::string(curve.begin(), curve.end()));
      continue;
    }
    // Any other kind must keep its bytes, and the box must name it as not a curve file.
    edtest::ExpectLeftAsItIs(rig.shown, f, "a curve file", before);
  }
}

// The reference's readers given a file of another kind say what it is: the curve reader
// for a ".ref" (a WAV larger than any curve included), the recording reader for a ".wav".
TEST_F(OptionMenu, AFileOfAnotherKindIsSaidToBeThatWhenTheReferenceDoesNotLoad) {
  // A WAV of 300000 samples named .ref is larger than any curve file, so the load must still say
  // what it is rather than fail only on size.
  const edtest::KindFile large{"a WAV audio file", rig.files / "large-wav.ref"};
  edtest::MakeWav(large.path, 300000);  // 1.2 MB
  struct Case {
    edtest::KindFile file;
    std::string title, text;
  };
  std::vector<Case> cases;
  for (const edtest::KindFile& f : edtest::MakeKindFiles(rig.files, *rig.plug, ".ref")) {
    if (std::string(f.kind) == "a curve file") continue;
    // A kind with an empty description gives the plain reason with no "it is" clause.
    const std::string what = *f.kind ? std::string("it is ") + f.kind + ", not a curve file" : "not a curve file";
    cases.push_back({f, "Error Load", FileMessage(f.path, what)});
  }
  cases.push_back({large, "Error Load", FileMessage(large.path, "it is a WAV audio file, not a curve file")});
  for (const edtest::KindFile& f : edtest::MakeKindFiles(rig.files, *rig.plug, ".wav")) {
    const std::string kind = f.kind;
    if (kind == "a WAV audio file") continue;
    // For .wav files the recording reader reports differently: the box title is the path, and the
    // text is one of the two fixed messages.
    cases.push_back({f, f.path,
                     kind.empty() ? "Error: file corrupt or unsupported!"
                                  : "Error: it is " + kind + ", not a WAV or AIFF audio file!"});
  }
  // The reference levels before any load, so that each failed load can be shown to leave them
  // unchanged.
  const std::vector<double> levels = rig.plug->Reference().mValues;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.path);
    rig.shown.clear();
    rig.prompts.answers.push_back(c.file.path);
    Choose("Load Reference File (ref/wav/aiff)");
    // Three idle ticks give any deferred loading and reporting time to finish before exactly one
    // box is expected.
    for (int tick = 0; tick < 3; ++tick) rig.plug->IdleTick();
    ASSERT_EQ(rig.shown.size(), 1u);
    EXPECT_EQ(rig.shown[0].title, c.title);
    EXPECT_EQ(rig.shown[0].text, c.text);
    EXPECT_EQ(rig.plug->Reference().mValues, levels);
  }
}

TEST_F(OptionMenu, SeparatorsAndListParentsAreNeverActed) {
  Open();
  // The built menu is used directly so that rows with no usable text can be picked by index. Index
  // 2, 7 and 23 are separators, 4 and 22 are list parents, and 99 and -1 are out of range.
  auto& built = const_cast<IPopupMenu&>(menu->GetMenu());
  for (int index : {2, 4, 7, 22, 23, 99, -1}) {
    built.SetChosenItemIdx(index);
    menu->OnPopupSelection(&built, 0);
  }
  // A null menu stands for the popup being dismissed without a choice.
  menu->OnPopupSelection(nullptr, 0);  // dismissed
  EXPECT_TRUE(rig.plug->Take().empty());
  EXPECT_TRUE(rig.prompts.asked.empty());
}

TEST_F(OptionMenu, ItemsWithoutParameterOrCommandAreNotBuilt) {
  // A second menu, filled only with rows that test what is skipped: only the switch and the
  // command are expected to be built, giving two items.
  IBOptionMenuQV* other = rig.Attach(new IBOptionMenuQV(10.f, 10.f, rig.plug.get(), rig.Strip("s2.png", 20, 20, 2)));
  other->AddItem("", kShowMax, 0);
  other->AddItem("", -1, 1);  // hidden
  other->AddItem("Nothing", -1, 2);  // hidden
  other->AddItem("", 9999, 0);  // no such parameter
  other->AddItem("Reset Analyzer View", kCmdResetAnalyzerView, 2);
  rig.Click(*other);
  const IPopupMenu& m = *rig.ui->GetOpenPopupMenu();
  ASSERT_EQ(m.NItems(), 2);
  rig.plug->Take();
  ASSERT_TRUE(rig.ui->ChoosePopupMenuItem("Reset Analyzer View"));  // the list's fifth item
  EXPECT_EQ(rig.plug->Take(), std::vector<int>{kCmdResetAnalyzerView});
}

}  // namespace
