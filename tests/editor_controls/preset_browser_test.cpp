// The preset browser: arrows, the menu item by item, file prompts, drops, the drawn name
// and the undo history around all of them.
#include "editor/preset_browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/param_ids.h"
#include "core/ui_command.h"
#include "display/control_tags.h"
#include "platform/files/path_rule.h"
#include "platform/plug/utf8_repair.h"
#include "state/preset_library.h"
#include "tests/editor_controls/control_fixture.h"
#include "tests/editor_controls/kind_files.h"

namespace {

using edtest::PluginRig;
namespace fs = std::filesystem;

// The gain parameter of band 4. Its value is what every save and load test checks.
const int kGain = BandParamIndex(kFilter_Gain, 4);

class PresetBrowser : public ::testing::Test {
 protected:
  // The browser spans x 356 to 600, with the menu area 356 to 540 and the name drawn in 360 to
  // 518. The left arrow is at x 548 and the right at 576, each 24 pixels wide. The commands it
  // sends are passed in, and the library and data folder come from the plugin.
  PresetBrowser() {
    left = rig.Strip("prev.png", 24, 24, 2);
    right = rig.Strip("next.png", 24, 24, 2);
    browser = rig.Attach(
        new IBPresetMenuNewQV<1>(rig.plug.get(), IRECT(356.f, 6.f, 600.f, 30.f), IRECT(356.f, 6.f, 540.f, 30.f), 548.f,
                                 6.f, IRECT(360.f, 6.f, 518.f, 30.f), IText(16.f, IColor(255, 159, 160, 161), "Bold"),
                                 left, 576.f, 6.f, right, {"Top"}, kCmdLoadPresetFile, kCmdSavePresetFile,
                                 kCmdSaveDefaultPreset, kCmdRescanUserPresets, -1, kCmdClearUndo,
                                 &rig.plug->Presets(), rig.plug->DataFolder().c_str(), "qvp", "qvp", 20, false, true,
                                 false),
        kCtrlTagPresetMenu);
  }
  PresetLibrary& Library() { return rig.plug->Presets(); }
  int Factory() const { return int(rig.plug->Presets().mFactory.size()); }
  // One change made by hand, so that the history has something to lose.
  void Edit(double gain) {
    // The gain is given in plain units and converted to the parameter's normalized range before
    // being set from the UI.
    rig.plug->SetParameterFromUI(kGain, rig.plug->GetParam(kGain)->ToNormalized(gain), true);
    // Ending the gesture closes the change as one undo step, so a single Edit leaves UndoCount at
    // 1.
    rig.plug->GestureEnd();
    rig.plug->Take();
  }
  // A left-button press and release at one point, which is what the browser acts on.
  void ClickAt(float x, float y) {
    rig.ui->OnMouseDown(x, y, IMouseMod(true, false));
    rig.ui->OnMouseUp(x, y, IMouseMod(true, false));
  }
  // x 560 falls inside the left arrow (548 to 572) and x 588 inside the right (576 to 600). Both
  // are at the vertical middle of the row.
  void Left() { ClickAt(560.f, 18.f); }
  void Right() { ClickAt(588.f, 18.f); }
  // x 400 is inside the menu area, left of both arrows.
  const IPopupMenu& Open() {
    ClickAt(400.f, 18.f);
    EXPECT_TRUE(rig.ui->PopupMenuIsOpen());
    return *rig.ui->GetOpenPopupMenu();
  }
  std::vector<int> Choose(const std::string& path) {
    Open();
    // Opening sends kCmdRescanUserPresets, so it is drained before the choice. The returned ids
    // are only what the choice caused.
    rig.plug->Take();
    EXPECT_TRUE(rig.ui->ChoosePopupMenuItem(path.c_str())) << path;
    return rig.plug->Take();
  }
  std::string Current() const { return rig.plug->CurrentPresetName(); }
  // A preset file saved through the browser, with the band's gain at `gain`.
  std::string SavePreset(const std::string& path, double gain) {
    // Edit, save, then Edit back: the file holds `gain` while the plugin returns to its old value,
    // and the history gains two steps.
    const double before = rig.Value(kGain);
    Edit(gain);
    rig.prompts.answers.push_back(path);
    Choose("Save preset ...");
    Edit(before);
    return path;
  }
  PluginRig rig;
  IBitmap left, right;
  IBPresetMenuNewQV<1>* browser = nullptr;
};

struct ItemRow {
  const char* text;  // "-" for a separator
  bool submenu;
};

// Flattens a menu into text and submenu flags, with separators written as "-", so a whole layout
// can be compared row by row.
std::vector<ItemRow> Rows(const IPopupMenu& m) {
  std::vector<ItemRow> rows;
  for (int i = 0; i < m.NItems(); ++i) {
    const IPopupMenu::Item* item = m.GetItem(i);
    rows.push_back({item->GetIsSeparator() ? "-" : item->GetText(), item->GetSubmenu() != nullptr});
  }
  return rows;
}

void ExpectRows(const IPopupMenu& m, const std::vector<ItemRow>& want) {
  const std::vector<ItemRow> got = Rows(m);
  // A size mismatch stops the comparison before the row loop could read past either list.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_STREQ(got[i].text, want[i].text) << i;
    EXPECT_EQ(got[i].submenu, want[i].submenu) << i;
  }
}

TEST_F(PresetBrowser, MenuHoldsTheItemsAndTheFactoryList) {
  const IPopupMenu& m = Open();
  EXPECT_EQ(rig.plug->Take().front(), kCmdRescanUserPresets);  // the folder is read again first
  ExpectRows(m, {{">> Preset menu <<", false}, {"-", false}, {"Load preset ...", false},
                 {"Reset to default", false}, {"-", false}, {"Save preset ...", false},
                 {"Save as default", false}, {"-", false}, {"Factory", true}});
  // Item 8 is the Factory parent. Its submenu must list every factory preset in library order.
  const IPopupMenu* factory = m.GetItem(8)->GetSubmenu();
  ASSERT_EQ(factory->NItems(), Factory());
  for (int i = 0; i < Factory(); ++i) EXPECT_STREQ(factory->GetItemText(i), Library().mFactory[size_t(i)]->name);
}

TEST_F(PresetBrowser, FactoryChoiceRecallsAndClearsTheHistory) {
  // One edit in the history, so clearing it is visible.
  Edit(3.0);
  ASSERT_EQ(rig.plug->UndoCount(), 1);
  const std::string name = Library().mFactory[5]->name;
  // Recalling a factory preset sends only kCmdClearUndo. The browser's current index is the
  // library index, here 5.
  EXPECT_EQ(Choose("Factory>" + name), std::vector<int>{kCmdClearUndo});
  EXPECT_EQ(Current(), name);
  EXPECT_EQ(browser->GetCurrentIndex(), 5);
  EXPECT_EQ(rig.plug->UndoCount(), 0);
}

TEST_F(PresetBrowser, InlinePresetsAndChoicesPastThem) {
  // Factory presets with tag 0 are shown inline under the save items and left out of the Factory
  // submenu, which is why it holds two fewer.
  Library().mFactory[2]->tag = 0;
  Library().mFactory[6]->tag = 0;
  const IPopupMenu& m = Open();
  const std::string second = Library().mFactory[2]->name, sixth = Library().mFactory[6]->name;
  ExpectRows(m, {{">> Preset menu <<", false}, {"-", false}, {"Load preset ...", false},
                 {"Reset to default", false}, {"-", false}, {"Save preset ...", false},
                 {"Save as default", false}, {"-", false}, {second.c_str(), false}, {sixth.c_str(), false},
                 {"-", false}, {"Factory", true}});
  EXPECT_EQ(m.GetItem(11)->GetSubmenu()->NItems(), Factory() - 2);
  rig.plug->Take();
  ASSERT_TRUE(rig.ui->ChoosePopupMenuItem(sixth.c_str()));
  EXPECT_EQ(Current(), sixth);
  // The current index is the library index 6, not the item's menu position 9.
  EXPECT_EQ(browser->GetCurrentIndex(), 6);
  EXPECT_EQ(rig.plug->Take(), std::vector<int>{kCmdClearUndo});
  // Past the inline list lie a separator and the Factory parent: never acted on.
  auto& built = const_cast<IPopupMenu&>(browser->GetMenu());
  // Index 0 is the title row and 1, 4, 7 and 10 are separators. 11 is the Factory parent, and 12
  // and 50 lie past the end. None may send anything or change the preset.
  for (int index : {0, 1, 4, 7, 10, 11, 12, 50}) {
    built.SetChosenItemIdx(index);
    browser->OnPopupSelection(&built, 0);
  }
  EXPECT_TRUE(rig.plug->Take().empty());
  EXPECT_EQ(Current(), sixth);
  EXPECT_EQ(browser->GetCurrentIndex(), 6);
}

TEST_F(PresetBrowser, ArrowsStepThroughTheLibraryAndStopAtItsEnds) {
  // At index 0 the left arrow has nowhere to go.
  Left();  // on the first: nothing loaded
  EXPECT_EQ(browser->GetCurrentIndex(), 0);
  EXPECT_TRUE(rig.plug->Take().empty());
  Right();
  EXPECT_EQ(browser->GetCurrentIndex(), 1);
  EXPECT_EQ(Current(), Library().mFactory[1]->name);
  // Moving by arrow recalls the preset, so it clears the history like a menu choice.
  EXPECT_EQ(rig.plug->Take(), std::vector<int>{kCmdClearUndo});
  Left();
  EXPECT_EQ(Current(), Library().mFactory[0]->name);
  const std::string last = Library().mFactory.back()->name;
  Choose("Factory>" + last);
  ASSERT_EQ(browser->GetCurrentIndex(), Factory() - 1);
  // On the last the right arrow only shows its pressed frame.
  rig.ui->OnMouseDown(588.f, 18.f, IMouseMod(true, false));
  rig.ui->SetAllControlsDirty();
  rig.ui->Clear();
  IRECT region;
  rig.ui->DrawDirty(region);
  std::vector<float> frames;
  for (const auto& call : rig.ui->Named("DrawBitmap")) frames.push_back(call.nums[4]);
  // Two arrow bitmaps are drawn, with frames 1 and 2. The held right arrow is expected at its
  // pressed frame even though it cannot move.
  EXPECT_EQ(frames, (std::vector<float>{1.f, 2.f}));
  rig.ui->OnMouseUp(588.f, 18.f, IMouseMod(true, false));
  EXPECT_EQ(browser->GetCurrentIndex(), Factory() - 1);
  EXPECT_EQ(Current(), last);
  EXPECT_TRUE(rig.plug->Take().empty());
}

TEST_F(PresetBrowser, WithoutPresetsTheArrowsLoadNothing) {
  // With no factory or folder presets the index stays -1 and neither arrow loads anything.
  Library().mFactory.clear();
  Library().mFolder.clear();
  const std::string before = Current();
  Left();
  EXPECT_EQ(browser->GetCurrentIndex(), -1);
  Right();
  EXPECT_EQ(browser->GetCurrentIndex(), -1);
  EXPECT_EQ(Current(), before);
  EXPECT_TRUE(rig.plug->Take().empty());
}

TEST_F(PresetBrowser, SaveKeepsTheHistoryLoadClearsItOnlyWhenItLoaded) {
  // SavePreset edits to 7.5, saves and edits back, so two edits stay in the history and the gain
  // reads 0 again.
  const std::string path = SavePreset(rig.files / "mine.qvp", 7.5);
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(rig.prompts.asked.back().action, EFileAction::Save);
  EXPECT_EQ(rig.prompts.asked.back().folder, rig.plug->DataFolder());
  EXPECT_EQ(rig.prompts.asked.back().extensions, "qvp");
  ASSERT_EQ(rig.plug->UndoCount(), 2);  // saving kept both edits
  EXPECT_EQ(rig.Value(kGain), 0.0);

  // An empty answer is a cancelled prompt. The load command is still sent, but the history stays,
  // the file path is cleared and no box appears.
  rig.prompts.answers.push_back("");  // cancelled
  EXPECT_EQ(Choose("Load preset ..."), std::vector<int>{kCmdLoadPresetFile});
  EXPECT_EQ(rig.plug->UndoCount(), 2);
  EXPECT_EQ(browser->GetFilePath(), "");
  EXPECT_TRUE(rig.shown.empty());

  rig.prompts.answers.push_back(path);
  const std::vector<int> handled = Choose("Load preset ...");
  ASSERT_FALSE(handled.empty());
  EXPECT_EQ(handled.front(), kCmdLoadPresetFile);
  // A successful load sends the load command first and kCmdClearUndo last. The preset's name is
  // the file name without its extension.
  EXPECT_EQ(handled.back(), kCmdClearUndo);
  EXPECT_EQ(rig.prompts.asked.back().action, EFileAction::Open);
  EXPECT_EQ(rig.Value(kGain), 7.5);
  EXPECT_EQ(Current(), "mine");
  EXPECT_EQ(rig.plug->UndoCount(), 0);
  EXPECT_TRUE(rig.shown.empty());
}

TEST_F(PresetBrowser, FilesThatDoNotLoadAreReportedAndChangeNothing) {
  const std::string damaged = rig.files / "damaged.qvp";
  std::ofstream(damaged) << "<?xml version=\"1.0\"?><PresetXMLTree><broken";
  const std::string picture = edtest::StripFile(rig.files, "picture.qvp", 8, 8, 1);  // another kind
  const std::string missing = rig.files / "missing.qvp";
  const std::string folder = rig.files.Path();
  const std::string nan = rig.files / "nan.qvp";
  {
    ASSERT_TRUE(rig.plug->SavePresetFile(*rig.plug, rig.files / "good.qvp", "Good"));
    std::ifstream in(rig.files / "good.qvp");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.insert(text.find("val=\"") + 5, "x");
    std::ofstream(nan) << text;
  }
  const std::string pipe = rig.files / "pipe.qvp";
  // A named pipe at a .qvp path, which exists but is not a regular file.
  mkfifo(pipe.c_str(), 0666);
  Edit(2.0);
  // The reason stays visible however long the path: the path is shortened in the middle.
  const std::string deep = rig.files.Path() + "/" + std::string(200, 'd') + "/far.qvp";
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {damaged, "not a preset file"},        {picture, "it is a PNG picture, not a preset file"},
      {missing, "no such file or folder"},   {folder, "it is a folder, not a preset file"},
      {nan, "a value is not a number"},      {pipe, "it is not a regular file"},
      {deep, "no such file or folder"},
  };
  for (const auto& c : cases) {
    rig.shown.clear();
    rig.prompts.answers.push_back(c.path);
    EXPECT_EQ(Choose("Load preset ..."), std::vector<int>{kCmdLoadPresetFile}) << c.path;
    // A failed load must leave the single edit in the history and the gain at 2.
    EXPECT_EQ(rig.plug->UndoCount(), 1) << c.path;
    EXPECT_EQ(rig.Value(kGain), 2.0);
    ASSERT_EQ(rig.shown.size(), 1u) << c.path;
    EXPECT_EQ(rig.shown[0].title, "Error Load");
    EXPECT_EQ(rig.shown[0].text, ShortenPathMiddle(c.path) + "\n" + c.reason);
  }
  // Mode 0 makes the file unreadable. The root user can still read it, so the case runs only for
  // other users.
  if (geteuid() != 0) {  // root reads everything
    const std::string locked = SavePreset(rig.files / "locked.qvp", 9.0);
    chmod(locked.c_str(), 0);
    rig.shown.clear();
    rig.prompts.answers.push_back(locked);
    Choose("Load preset ...");
    EXPECT_EQ(rig.shown.size(), 1u);
    EXPECT_EQ(rig.Value(kGain), 2.0);
  }
  rig.shown.clear();
  // The folder chain does not exist, so the save fails and is reported as a save error.
  rig.prompts.answers.push_back(rig.files / "no/such/folder/x.qvp");
  Choose("Save preset ...");
  ASSERT_EQ(rig.shown.size(), 1u);
  EXPECT_EQ(rig.shown[0].title, "Error Save");
  EXPECT_EQ(rig.shown[0].text, FileMessage(rig.files / "no/such/folder/x.qvp", "the folder does not exist"));
}

// "Load preset ..." and a drop given a file of another kind say what it is, whatever
// failed first (a WAV larger than any preset, a picture that does not parse).
TEST_F(PresetBrowser, AFileOfAnotherKindIsSaidToBeThatWhenItDoesNotLoad) {
  // Every kind the helper makes with a .qvp name, plus a large WAV and an empty file. Each is
  // tried both through the prompt and as a drop.
  std::vector<edtest::KindFile> files = edtest::MakeKindFiles(rig.files, *rig.plug, ".qvp");
  const std::string large = rig.files / "large-wav.qvp";
  edtest::MakeWav(large, 300000);  // 1.2 MB
  files.push_back({"a WAV audio file", large});
  const std::string empty = rig.files / "empty.qvp";
  std::ofstream(empty).flush();
  files.push_back({"an empty file", empty});
  Edit(2.0);
  for (const edtest::KindFile& f : files) {
    if (std::string(f.kind) == "a preset file") continue;
    for (const bool drop : {false, true}) {
      SCOPED_TRACE(f.path + (drop ? " dropped" : " chosen"));
      rig.shown.clear();
      if (drop) {
        browser->OnDrop(f.path.c_str());
      } else {
        rig.prompts.answers.push_back(f.path);
        Choose("Load preset ...");
      }
      EXPECT_EQ(rig.Value(kGain), 2.0);
      ASSERT_EQ(rig.shown.size(), 1u);
      EXPECT_EQ(rig.shown[0].title, "Error Load");
      // A kind with an empty description gives the plain reason with no "it is" clause.
      const std::string what = *f.kind ? std::string("it is ") + f.kind + ", not a preset file" : "not a preset file";
      EXPECT_EQ(rig.shown[0].text, FileMessage(f.path, what));
    }
  }
}

// "Save preset ..." replaces a preset or an empty file, and never a file of another kind
// named as a preset: that is left byte for byte, and the box says which file it is and
// what; so does "Save as default" where its file is of another kind.
TEST_F(PresetBrowser, ASaveReplacesAPresetButNeverAFileOfAnotherKind) {
  std::vector<edtest::KindFile> files = edtest::MakeKindFiles(rig.files, *rig.plug, ".qvp");
  const std::string empty = rig.files / "empty.qvp";
  std::ofstream(empty).flush();
  files.push_back({"an empty file", empty});
  for (const edtest::KindFile& f : files) {
    SCOPED_TRACE(f.path);
    const std::string before = edtest::ReadBytes(f.path);
    rig.shown.clear();
    // The save is attempted over each kind. Only a preset or an empty file may be replaced, and
    // reloading it must give the saved gain of 5.
    SavePreset(f.path, 5.0);
    const std::string kind = f.kind;
    if (kind == "a preset file" || kind == "an empty file") {
      EXPECT_TRUE(rig.shown.empty());
      EXPECT_NE(edtest::ReadBytes(f.path), before);
      rig.prompts.answers.push_back(f.path);
      Choose("Load preset ...");
      EXPECT_EQ(rig.Value(kGain), 5.0);
      // Returning the gain to 0 makes the next case's save differ from its file.
      Edit(0.0);
      continue;
    }
    edtest::ExpectLeftAsItIs(rig.shown, f, "a preset file", before);
  }

  // The default preset's path is made to hold a copy of the first kind file, which the expected
  // message takes to be a WAV. "Save as default" must refuse it and leave the copy unchanged.
  const std::string defaultPreset = rig.plug->PresetFolder() + "/default.qvp";
  fs::create_directories(rig.plug->PresetFolder());
  fs::copy_file(files[0].path, defaultPreset, fs::copy_options::overwrite_existing);
  rig.shown.clear();
  Choose("Save as default");
  ASSERT_EQ(rig.shown.size(), 1u);
  EXPECT_EQ(rig.shown[0].title, "Error Save");
  EXPECT_EQ(rig.shown[0].text, FileMessage(defaultPreset, "it is a WAV audio file, not a preset file; it is left "
                                                          "as it is (name another file)"));
  EXPECT_EQ(edtest::ReadBytes(defaultPreset), edtest::ReadBytes(files[0].path));
}

TEST_F(PresetBrowser, DroppedFilesLoadAsTheLoadItemDoes) {
  // A file name full of per-cent sequences, so a drop must treat the path as plain text.
  const std::string odd = SavePreset(rig.files / "50%_off%s%d.qvp", 4.0);
  Edit(1.0);
  // An empty drop does nothing and sends nothing.
  browser->OnDrop("");  // ignored
  EXPECT_TRUE(rig.plug->Take().empty());
  browser->OnDrop(odd.c_str());
  EXPECT_EQ(browser->GetFilePath(), odd);  // per cent signs unchanged
  EXPECT_EQ(rig.Value(kGain), 4.0);
  // A dropped preset that loads clears the history just as "Load preset ..." does.
  EXPECT_EQ(rig.plug->UndoCount(), 0);
  EXPECT_EQ(rig.plug->Take().back(), kCmdClearUndo);

  Edit(1.0);
  const std::string gone = rig.files / "%s%n%x.qvp";
  // The drop goes through the UI at a point over the browser, which must hand it on. The file does
  // not exist, so the path is kept and the history stays.
  rig.ui->OnDrop(gone.c_str(), 400.f, 18.f);  // through the context
  EXPECT_EQ(browser->GetFilePath(), gone);
  EXPECT_EQ(rig.plug->UndoCount(), 1);
  EXPECT_EQ(rig.plug->Take(), std::vector<int>{kCmdLoadPresetFile});
  ASSERT_EQ(rig.shown.size(), 1u);
  EXPECT_EQ(rig.shown[0].text, ShortenPathMiddle(gone) + "\nno such file or folder");
}

TEST_F(PresetBrowser, DroppedPathsAreUsedWholeOrRefused) {
  // A preset whose path is 2048 bytes long, and a missing file whose path starts with it.
  std::string folder = rig.files.Path();
  while (folder.size() < 2048 - 300) folder += "/" + std::string(200, 'f');
  fs::create_directories(folder);
  // The name length is 2048 minus the folder length minus 5: one byte for the slash and four for
  // ".qvp". The whole path is therefore exactly 2048 bytes.
  const std::string kept = SavePreset(folder + "/" + std::string(2048 - folder.size() - 5, 'v') + ".qvp", 7.0);
  ASSERT_EQ(kept.size(), 2048u);
  std::string tooLong = folder;
  while (tooLong.size() <= 4095) tooLong += "/" + std::string(200, 'x');
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {kept + ".old", "no such file or folder"},
      {tooLong + "/a.qvp", "the path is longer than 4095 bytes"},
  };
  for (const auto& c : cases) {
    Edit(1.0);
    rig.shown.clear();
    browser->OnDrop(c.path.c_str());
    // Whether missing or refused, the dropped path is kept whole. The gain is untouched and one
    // box gives the reason.
    EXPECT_EQ(browser->GetFilePath(), c.path);
    EXPECT_EQ(rig.Value(kGain), 1.0);
    ASSERT_EQ(rig.shown.size(), 1u);
    EXPECT_EQ(rig.shown[0].text, ShortenPathMiddle(c.path) + "\n" + c.reason);
  }
  // The one that exists loads, and the name shows it without waiting for the pointer.
  browser->SetClean();
  browser->OnDrop(kept.c_str());
  EXPECT_EQ(rig.Value(kGain), 7.0);
  EXPECT_EQ(Current(), std::string(2048 - folder.size() - 5, 'v'));
  EXPECT_TRUE(browser->IsDirty());
}

TEST_F(PresetBrowser, ResetAndSaveAsDefault) {
  Edit(6.0);
  // Reset loads the default values and sends only kCmdClearUndo, so the gain returns to 0 and the
  // history empties.
  EXPECT_EQ(Choose("Reset to default"), std::vector<int>{kCmdClearUndo});
  EXPECT_EQ(rig.Value(kGain), 0.0);
  EXPECT_EQ(rig.plug->UndoCount(), 0);
  EXPECT_EQ(Choose("Save as default"), std::vector<int>{kCmdSaveDefaultPreset});
  EXPECT_TRUE(fs::exists(rig.plug->PresetFolder() + "/default.qvp"));
  EXPECT_TRUE(rig.shown.empty());

  // A folder that cannot take the file is reported as "Save preset ..." reports it.
  fs::remove_all(rig.plug->PresetFolder());
  // The preset folder is replaced by a plain file, so default.qvp cannot be created under it.
  std::ofstream(rig.plug->PresetFolder()) << "a file where the folder was";
  Choose("Save as default");
  ASSERT_EQ(rig.shown.size(), 1u);
  EXPECT_EQ(rig.shown[0].title, "Error Save");
  EXPECT_EQ(rig.shown[0].text,
            FileMessage(rig.plug->PresetFolder() + "/default.qvp", "a part of the path is not a folder"));
}

TEST_F(PresetBrowser, UserPresetsFromTheFolder) {
  SavePreset(rig.plug->DataFolder() + "/Alpha.qvp", 3.0);
  SavePreset(rig.plug->DataFolder() + "/Beta.qvp", 5.0);
  const IPopupMenu& m = Open();
  // Two folder presets add a separator and a "User" parent after the Factory item, giving 11 rows.
  ASSERT_EQ(m.NItems(), 11);
  EXPECT_STREQ(m.GetItemText(10), "User");
  const IPopupMenu* user = m.GetItem(10)->GetSubmenu();
  ASSERT_EQ(user->NItems(), 2);
  EXPECT_STREQ(user->GetItemText(1), "Beta");
  rig.plug->Take();
  ASSERT_TRUE(rig.ui->ChoosePopupMenuItem("User>Beta"));
  EXPECT_EQ(rig.Value(kGain), 5.0);
  // Folder presets are indexed after all factory presets, so Beta, the second, is at Factory() +
  // 1.
  EXPECT_EQ(browser->GetCurrentIndex(), Factory() + 1);
  EXPECT_EQ(rig.plug->Take(), std::vector<int>{kCmdClearUndo});
  Left();
  EXPECT_EQ(rig.Value(kGain), 3.0);  // Alpha, the folder preset before it
}

// The save prompt asks for a "qvp" file: a name typed without an extension is saved as one,
// so that the User menu offers it again; a name with its own extension is kept as typed.
// A name typed without the prompt's extension (in any letter case) gets it, so that every
// preset saved is offered again by the User menu under the name typed.
TEST_F(PresetBrowser, ANameTypedWithoutAnExtensionIsSavedAsAPresetFile) {
  const struct {
    const char* typed;
    const char* file;    // what is saved
    const char* preset;  // its name in the User menu
  } cases[] = {
      {"MyVocal", "MyVocal.qvp", "MyVocal"},    {"Lead.qvp", "Lead.qvp", "Lead"},
      {"Take.v2", "Take.v2.qvp", "Take.v2"},    {"v1.2", "v1.2.qvp", "v1.2"},
      {"notes.txt", "notes.txt.qvp", "notes.txt"}, {"Caps.QVP", "Caps.QVP", "Caps"},
      {"Mixed.qVp", "Mixed.qVp", "Mixed"},      {"Dot.", "Dot.qvp", "Dot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string folder = rig.plug->DataFolder();
    // The typed name is given as the prompt's answer. The file actually written is what
    // GetFilePath and the folder must show.
    SavePreset(folder + "/" + c.typed, 6.0);
    EXPECT_TRUE(rig.shown.empty());
    EXPECT_EQ(browser->GetFilePath(), folder + "/" + c.file);
    EXPECT_TRUE(fs::is_regular_file(folder + "/" + c.file));
    // The typed name exists as a file only when it was saved unchanged, so no extra file is left
    // next to the renamed one.
    EXPECT_EQ(fs::exists(folder + "/" + c.typed), std::string(c.typed) == c.file);
    const IPopupMenu& m = Open();
    bool listed = false;
    // The User parent, when present, is the last item of the menu.
    if (const IPopupMenu* user = m.GetItem(m.NItems() - 1)->GetSubmenu())
      for (int i = 0; i < user->NItems(); ++i) listed = listed || std::string(c.preset) == user->GetItemText(i);
    EXPECT_TRUE(listed);
    rig.ui->OnKeyDown(kVK_ESCAPE, IMouseMod());
  }
}

TEST_F(PresetBrowser, PresetFolderThatIsAFileOrHoldsThousandsOfFiles) {
  const std::string data = rig.plug->DataFolder();
  const std::string one = SavePreset(rig.files / "one.qvp", 2.0);
  // 2000 copies of one preset in the data folder, all of which must appear in the User submenu.
  constexpr int kMany = 2000;
  for (int i = 0; i < kMany; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/p%04d.qvp", i);
    fs::copy_file(one, data + name);
  }
  const IPopupMenu& m = Open();
  ASSERT_EQ(m.NItems(), 11);
  EXPECT_EQ(m.GetItem(10)->GetSubmenu()->NItems(), kMany);
  rig.ui->OnKeyDown(kVK_ESCAPE, IMouseMod());

  // The data folder becomes a plain file. The menu must then show no User parent, and a save into
  // it must fail with a save error.
  fs::remove_all(data);
  std::ofstream(data) << "a file where the folder was";
  ExpectRows(Open(), {{">> Preset menu <<", false}, {"-", false}, {"Load preset ...", false},
                      {"Reset to default", false}, {"-", false}, {"Save preset ...", false},
                      {"Save as default", false}, {"-", false}, {"Factory", true}});
  rig.ui->OnKeyDown(kVK_ESCAPE, IMouseMod());
  rig.prompts.answers.push_back(data + "/x.qvp");
  Choose("Save preset ...");
  EXPECT_EQ(rig.shown.back().title, "Error Save");
}

TEST_F(PresetBrowser, NameShortenedInTheMiddleWithTheFullNameInTheTooltip) {
  struct Case {
    const char* name;
    const char* drawn;
  } cases[] = {
      {"Nineteen characters", "Nineteen characters"},
      {"Twenty characters ok", "Twenty c ... ters ok"},
      {"Drums \xF0\x9F\xA5\x81 bright and punchy", "Drums \xF0\x9F\xA5\x81  ...  punchy"},
      {"Bad \xFF\xFE bytes in a long name", "Bad \xEF\xBF\xBD\xEF\xBF\xBD b ... ng name"},
  };
  for (const Case& c : cases) {
    rig.plug->GetPreset(0)->name = c.name;
    rig.ui->SetAllControlsDirty();
    rig.ui->Clear();
    IRECT region;
    rig.ui->DrawDirty(region);
    const auto texts = rig.ui->Named("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.drawn);
    // The first number of the draw call is x, which must be the left edge of the text area.
    EXPECT_EQ(texts[0].nums[0], 360.f);  // in the text area
    // Whole inside it, at a smaller size when the shortened name is still too wide: the
    // editor shows nothing a control paints outside its rectangle.
    IRECT box(360.f, 6.f, 518.f, 30.f);
    // The size the text was drawn at is reused to measure it. 158 is the width of the text area,
    // 518 minus 360.
    const float width = rig.ui->MeasureText(IText(texts[0].nums[4], COLOR_WHITE, "Bold"), c.drawn, box);
    EXPECT_GT(width, 0.f);
    EXPECT_LE(width, 158.f) << c.drawn << " at " << texts[0].nums[4];
    const std::string tooltip = browser->GetTooltip();
    EXPECT_TRUE(IsValidUtf8(tooltip));
    // The tooltip carries the full name, with any bytes that are not valid UTF-8 repaired.
    EXPECT_EQ(tooltip, "Preset menu: " + RepairUtf8(c.name));
  }
}

TEST_F(PresetBrowser, HoveredNameIsWhite) {
  // x 400 is over the name area, so the name is drawn white.
  rig.ui->OnMouseOver(400.f, 18.f, IMouseMod());
  rig.ui->SetAllControlsDirty();
  rig.ui->Clear();
  IRECT region;
  rig.ui->DrawDirty(region);
  EXPECT_EQ(rig.ui->Named("DrawText").at(0).color, COLOR_WHITE);
  // x 588 is over the right arrow, so the name returns to the colour given to the browser.
  rig.ui->OnMouseOver(588.f, 18.f, IMouseMod());  // over an arrow: the name is not hovered
  rig.ui->SetAllControlsDirty();
  rig.ui->Clear();
  rig.ui->DrawDirty(region);
  EXPECT_EQ(rig.ui->Named("DrawText").at(0).color, IColor(255, 159, 160, 161));
}

TEST_F(PresetBrowser, FolderNamesThatAreNotUtf8AreRepairedInTheMenu) {
  SavePreset(rig.plug->DataFolder() + "/Plain.qvp", 1.0);
  rig.ui->OnKeyDown(kVK_ESCAPE, IMouseMod());
  Open();
  rig.ui->OnKeyDown(kVK_ESCAPE, IMouseMod());
  ASSERT_EQ(Library().mFolder.size(), 1u);
  // The folder preset's stored name is overwritten with bytes that are not valid UTF-8. Only the
  // menu's repair of it is tested.
  std::snprintf(Library().mFolder[0]->name, kPresetNameSize, "%s", "Caf\xE9");
  // A rescan would read the file again: build the menu without one.
  browser->BuildMenu();
  const IPopupMenu* user = browser->GetMenu().GetItem(browser->GetMenu().NItems() - 1)->GetSubmenu();
  ASSERT_NE(user, nullptr);
  // The invalid byte must come out as the repaired byte sequence in the menu, while the preceding
  // letters are kept.
  EXPECT_STREQ(user->GetItemText(0), "Caf\xEF\xBF\xBD");
}

}  // namespace
