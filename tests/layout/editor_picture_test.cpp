// What the editor shows after each way of setting values is what an editor opened afresh
// on the same state shows: recalls of every kind, a restored state, undo and redo, the
// host's changes and edits in the editor itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/param_ids.h"
#include "core/ui_command.h"
#include "tests/layout/editor_fixture.h"
#include "tests/layout/editor_picture.h"

namespace layouttest {
namespace {

constexpr const char* kTarget = "Master:Telephone";

// A state far from the defaults in every band field: a factory preset, then a few more
// values as a host would set them.
void MoveToTarget(PlendorV4& plug) {
  ASSERT_TRUE(plug.RecallFactoryPresetByName(kTarget));
  plug.SetParameterFromHost(BandParamIndex(kFilter_Type, 9), 13, 0);  // D - High Shelf
  plug.SetParameterFromHost(BandParamIndex(kFilter_Slope, 10), 5, 0);
  plug.SetParameterFromHost(BandParamIndex(kFilter_Source, 3), 2, 0);
  plug.SetParameterFromHost(BandParamIndex(kFilter_Solo, 4), 1, 0);
  plug.SetParameterFromHost(kOutputGain, -4.5, 0);
}

// The state chunk of a plug-in moved to the target, and a preset file of it.
struct Target {
  // With its editor open, as a user leaves a project: the curve switches follow the
  // bands' routings, as a fresh editor would set them.
  EditorFixture source;
  IByteChunk state;
  std::string presetFile;
  testsupport::TempDir dir;
  Target() {
    MoveToTarget(*source.plug);
    source.plug->WriteState(state);
    presetFile = dir / "target.qvp";
    EXPECT_TRUE(source.plug->SavePresetFile(*source.plug, presetFile, "Target"));
  }
};

void Click(IGraphics& g, float x, float y) {
  g.OnMouseDown(x, y, IMouseMod(true, false));
  g.OnMouseUp(x, y, IMouseMod(true, false));
}

// The preset browser's menu, and an item of it.
void ChooseInPresetMenu(IGraphics& g, const char* item) {
  Click(g, 447.f, 18.f);
  ASSERT_TRUE(g.ChoosePopupMenuItem(item)) << item;
}

struct PathCase {
  const char* name;
  // Runs with the editor open and drawn, before the picture that counts is taken.
  std::function<void(EditorFixture&, const Target&)> before;
  std::function<void(EditorFixture&, const Target&)> path;
};

const PathCase kPaths[] = {
    {"FactoryPresetFromTheBrowserMenu", nullptr,
     [](EditorFixture& f, const Target&) {
       ChooseInPresetMenu(f.G(), (std::string("Factory>") + kTarget).c_str());
     }},
    {"BrowserArrows", nullptr,
     [](EditorFixture& f, const Target&) {
       Click(f.G(), 586.f, 18.f);
       Click(f.G(), 586.f, 18.f);
       Click(f.G(), 558.f, 18.f);
     }},
    {"LoadPresetFromTheBrowserMenu", nullptr,
     [](EditorFixture& f, const Target& t) {
       IGraphicsHostHooks hooks;
       hooks.promptForFile = [&t](std::string& path, const std::string&, EFileAction, const std::string&) {
         path = t.presetFile;
         return true;
       };
       f.G().SetHostHooks(hooks);
       ChooseInPresetMenu(f.G(), "Load preset ...");
     }},
    {"UserPresetFromTheBrowserMenu",
     [](EditorFixture& f, const Target& t) {
       const std::string copy = f.plug->DataFolder() + "/Target.qvp";
       ASSERT_TRUE(t.source.plug->SavePresetFile(*t.source.plug, copy, "Target"));
     },
     [](EditorFixture& f, const Target&) { ChooseInPresetMenu(f.G(), "User>Target"); }},
    {"ResetToDefaultFromTheBrowserMenu",
     [](EditorFixture& f, const Target&) { MoveToTarget(*f.plug); },
     [](EditorFixture& f, const Target&) { ChooseInPresetMenu(f.G(), "Reset to default"); }},
    {"HostRecallsAFactoryPreset", nullptr,
     [](EditorFixture& f, const Target&) { f.plug->RecallFactoryPresetByName(kTarget); }},
    {"HostLoadsAPresetFile", nullptr,
     [](EditorFixture& f, const Target& t) { f.plug->LoadPresetFileFromHost(t.presetFile.c_str()); }},
    {"HostRestoresAState", nullptr,
     [](EditorFixture& f, const Target& t) { ASSERT_TRUE(f.plug->UnserializeState(t.state, 0)); }},
    {"HostAutomation", nullptr,
     [](EditorFixture& f, const Target& t) {
       // The editor's size and scale are not the host's to change.
       for (int i = kGuiHeight + 1; i < f.plug->NParams(); ++i)
         if (const IParam* p = t.source.plug->GetParam(i)) f.plug->SetParameterFromHost(i, p->Value(), 0);
     }},
    {"UndoInTheEditor",
     [](EditorFixture& f, const Target&) {
       f.SetFromEditor(BandParamIndex(kFilter_Type, 2), 4);
       f.SetFromEditor(BandParamIndex(kFilter_Freq, 2), 2500);
       f.SetFromEditor(BandParamIndex(kFilter_Gain, 2), 7.5);
       f.SetFromEditor(kOutputGain, 3);
     },
     [](EditorFixture& f, const Target&) {
       for (int i = 0; i < 4; ++i) f.Command(kCmdUndo);
     }},
    {"RedoInTheEditor",
     [](EditorFixture& f, const Target&) {
       f.SetFromEditor(BandParamIndex(kFilter_Freq, 5), 700);
       f.SetFromEditor(BandParamIndex(kFilter_Q, 5), 3.3);
       f.Command(kCmdUndo);
       f.Command(kCmdUndo);
     },
     [](EditorFixture& f, const Target&) {
       f.Command(kCmdRedo);
       f.Command(kCmdRedo);
     }},
    {"HandleDraggedOnTheDisplay", nullptr,
     [](EditorFixture& f, const Target&) {
       IGraphics& g = f.G();
       g.OnMouseOver(504.f, 228.f, IMouseMod());
       g.OnMouseDown(504.f, 228.f, IMouseMod(true, false));
       g.OnMouseDrag(524.f, 218.f, 20.f, -10.f, IMouseMod(true, false));
       g.OnMouseDrag(544.f, 198.f, 20.f, -20.f, IMouseMod(true, false));
       g.OnMouseUp(544.f, 198.f, IMouseMod(true, false));
     }},
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class EditorPictureAfterPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(EditorPictureAfterPath, EqualsAFreshEditorOnTheSameState) {
  const PathCase& c = GetParam();
  Target target;
  EditorFixture f;
  if (c.before) c.before(f, target);
  const EditorPicture shown = Settle(f);
  c.path(f, target);
  const EditorPicture after = Settle(f);

  IByteChunk state;
  ASSERT_TRUE(f.plug->WriteState(state));
  EditorFixture fresh(false);
  ASSERT_TRUE(fresh.plug->UnserializeState(state, 0));
  fresh.Open();
  const EditorPicture expected = Settle(fresh);

  // The undo and redo buttons show the history, which a state does not hold.
  const std::vector<IRECT> history = {f.Control(kIdxUndo)->GetRECT(), f.Control(kIdxRedo)->GetRECT()};
  EXPECT_GT(CountDifferences(shown, expected, history).pixels, 0) << "the path changes nothing shown";
  const PictureDifference d = CountDifferences(after, expected, history);
  EXPECT_EQ(d.pixels, 0) << d.Describe();
}

INSTANTIATE_TEST_SUITE_P(EveryPath, EditorPictureAfterPath, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

}  // namespace
}  // namespace layouttest
