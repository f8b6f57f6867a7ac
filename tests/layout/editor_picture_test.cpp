// What the editor shows after each way of setting values is what an editor opened afresh
// on the same state shows: recalls of every kind, a restored state, undo and redo, the
// host's changes and edits in the editor itself. And after each change of what the
// display draws, by whatever path, the picture is a full redraw's (equal to the level, but
// for the display's gradients: GradientLeeway).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/curve_file.h"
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

// An editor opened afresh on `f`'s state, settled: its picture (kept as NAME-fresh) and scale.
struct FreshEditor {
  EditorPicture picture;
  float scale = 0.f;
};
void OpenFreshEditorOf(EditorFixture& f, const std::string& name, FreshEditor* opened) {
  IByteChunk state;
  ASSERT_TRUE(f.plug->WriteState(state));
  EditorFixture fresh(false);
  ASSERT_TRUE(fresh.plug->UnserializeState(state, 0));
  fresh.Open();
  *opened = {Settle(fresh), fresh.G().GetDrawScale()};
  KeepPicture(opened->picture, name + "-fresh");
}

TEST_P(EditorPictureAfterPath, EqualsAFreshEditorOnTheSameState) {
  const PathCase& c = GetParam();
  Target target;
  EditorFixture f;
  if (c.before) c.before(f, target);
  const EditorPicture shown = Settle(f);
  c.path(f, target);
  const EditorPicture after = Settle(f);

  FreshEditor fresh;
  ASSERT_NO_FATAL_FAILURE(OpenFreshEditorOf(f, c.name, &fresh));
  const EditorPicture& expected = fresh.picture;

  // The undo and redo buttons show the history, which a state does not hold.
  const std::vector<IRECT> history = {f.Control(kIdxUndo)->GetRECT(), f.Control(kIdxRedo)->GetRECT()};
  EXPECT_GT(CountDifferences(shown, expected, history).pixels, 0) << "the path changes nothing shown";
  const PictureDifference d = CountDifferences(after, expected, history);
  EXPECT_EQ(d.pixels, 0) << d.Describe();
}

INSTANTIATE_TEST_SUITE_P(EveryPath, EditorPictureAfterPath, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// ---- Changes of what the display draws ----

// The plug-in's editor settings as a saved project brings them, before the editor opens.
void EditorSettings(EditorFixture& f, double scale, int width, int height) {
  const std::pair<int, double> settings[] = {{kGuiScale, scale}, {kGuiWidth, width}, {kGuiHeight, height}};
  for (const auto& [param, value] : settings) {
    f.plug->GetParam(param)->Set(value);
    f.plug->HandleParamChange(param, kFromStateRestore, 0);
  }
}

// What a state does not hold: the history (the undo and redo buttons) and the level the
// plug-in last heard (the meters).
std::vector<IRECT> NotInTheState(const EditorFixture& f) {
  IRECT meters = f.Control(kIdxMeterA)->GetRECT();
  for (int i = kIdxMeterA + 1; i < kIdxMeterA + 12; ++i) meters = meters.Union(f.Control(i)->GetRECT());
  return {f.Control(kIdxUndo)->GetRECT(), f.Control(kIdxRedo)->GetRECT(), meters};
}

void Host(EditorFixture& f, int param, double value) { f.plug->SetParameterFromHost(param, value, 0); }

void TwoBellsOn(EditorFixture& f) {
  Host(f, BandParamIndex(kFilter_Active, 2), 1);
  Host(f, BandParamIndex(kFilter_Gain, 2), 12);
  Host(f, BandParamIndex(kFilter_Active, 6), 1);
  Host(f, BandParamIndex(kFilter_Gain, 6), 6);
}

// Bands raised and lowered with their own curves shown, so that curves cross the plot
// where the menus and tooltips open.
void CurvesAcrossThePlot(EditorFixture& f) {
  const double gains[kNumBands] = {0, 0, 9, -7, 12, -11, 6, 14, -9, 10, -13, 0};
  for (int b = 2; b < 11; ++b) {
    Host(f, BandParamIndex(kFilter_Active, b), 1);
    Host(f, BandParamIndex(kFilter_Gain, b), gains[b]);
    Host(f, BandParamIndex(kFilter_Q, b), 2.5);
  }
  Host(f, kShowAddEQCurves, 1);
}

void OnlyTheSelectedCurve(EditorFixture& f) { Host(f, kShowOnlySelectedCurve, 1); }

// An item of the analyser options menu; `path` answers the file prompt it may ask.
void ChooseInOptionsMenu(EditorFixture& f, const char* item, const std::string& path = "") {
  IGraphicsHostHooks hooks;
  hooks.promptForFile = [path](std::string& chosen, const std::string&, EFileAction, const std::string&) {
    chosen = path;
    return !path.empty();
  };
  f.G().SetHostHooks(hooks);
  Click(f.G(), 780.f, 95.f);
  ASSERT_TRUE(f.G().ChoosePopupMenuItem(item)) << item;
}

// The pointer at (x, y), then `ticks` idle ticks, each followed by a redraw, as a host
// leaves the editor between events.
void Hover(EditorFixture& f, float x, float y, int ticks = 1) {
  f.G().OnMouseOver(x, y, IMouseMod());
  for (int tick = 0; tick < ticks; ++tick) {
    f.plug->OnIdle();
    f.G().OnIdle();
    Redraw(f.G());
  }
}

// The popup menu a click at (x, y) opens, drawn and then closed with Escape.
void OpenMenuAndCloseIt(EditorFixture& f, float x, float y) {
  Click(f.G(), x, y);
  Redraw(f.G());
  f.G().OnKeyDown(kVK_ESCAPE, IMouseMod());
}

// The curve file of a reference that rises and falls over the frequencies, far from the
// flat default.
std::string WriteShapedCurve(const EditorFixture& f) {
  ReferenceSpectrum curve = f.plug->Reference();
  for (int i = 0; i < curve.mNumPoints; ++i) curve.mValues[size_t(i)] = 0.02 + 0.5 * std::fabs(std::sin(0.11 * i));
  const std::string path = f.plug->DataFolder() + "/shaped.ref";
  EXPECT_TRUE(WriteCurveFile(path.c_str(), curve));
  return path;
}

constexpr double kPi = 3.14159265358979323846;

// Music-like input, then silence until every spectrum has fallen off the plot; `hide`
// runs a moment into the music. The analyser falls at its fastest speed (set up before).
void MusicThenSilence(EditorFixture& f, const std::function<void()>& hide) {
  std::vector<float> in(512), out(512);
  const float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {out.data(), out.data()};
  uint32_t noise = 1;
  int64_t n = 0;
  auto blocks = [&](int count, bool music) {
    for (int b = 0; b < count; ++b) {
      for (float& v : in) {
        noise = noise * 1664525u + 1013904223u;
        const double t = double(n++) / 48000.0;
        v = music ? float(0.3 * std::sin(2.0 * kPi * 220.0 * t) + 0.2 * std::sin(2.0 * kPi * 3100.0 * t) +
                          0.1 * (double(noise >> 8) / double(1u << 24) - 0.5))
                  : 0.f;
      }
      f.plug->ProcessBuffers(ins, outs, 512);
      f.plug->OnIdle();
    }
  };
  blocks(24, true);
  hide();
  blocks(24, true);
  blocks(100, false);
}

void FastestAnalyser(EditorFixture& f) { Host(f, kAnalyzerUpdateSpeed, 0); }

struct ChangeCase {
  const char* name;
  std::function<void(EditorFixture&)> setUp;   // before the editor opens, as a project brings it
  std::function<void(EditorFixture&)> before;  // with the editor open and drawn
  std::function<void(EditorFixture&)> change;
  // The change draws something new (a spectrum shown again after the sound has stopped
  // draws nothing).
  bool changeShows;
  // What the editor shows after the change is all in the state (a spectrum has fallen off
  // the plot once the sound has stopped), and an editor opened afresh on it shows the
  // same. Not so once a band was chosen with "Show only selected curve" on: an editor
  // opening shows no sum curve until a band is chosen again.
  bool stateShowsAll;
  // The editor's scales the change is made at: those where what it leaves behind has
  // differed from a whole redraw.
  std::vector<double> scales = {1.0};
};

const std::vector<double> kHighScales = {1.0, 2.5, 3.0};

const ChangeCase kChanges[] = {
    {"ReferenceLoadedFromACurveFile", [](EditorFixture& f) { Host(f, kShowReference, 1); }, nullptr,
     [](EditorFixture& f) {
       ChooseInOptionsMenu(f, "Load Reference File (ref/wav/aiff)", WriteShapedCurve(f));
     },
     true, true},
    {"SoloFromTheBandStrip", TwoBellsOn, nullptr, [](EditorFixture& f) { Click(f.G(), 495.f, 466.f); }, true, true},
    {"SoloFromTheHost", TwoBellsOn, nullptr,
     [](EditorFixture& f) { Host(f, BandParamIndex(kFilter_Solo, 6), 1); }, true, true},
    {"SoloMovedByTheHost", TwoBellsOn, [](EditorFixture& f) { Host(f, BandParamIndex(kFilter_Solo, 2), 1); },
     [](EditorFixture& f) { Host(f, BandParamIndex(kFilter_Solo, 6), 1); }, true, true},
    {"InactiveBandFrequencyFromTheHost", OnlyTheSelectedCurve, nullptr,
     [](EditorFixture& f) { Host(f, BandParamIndex(kFilter_Freq, 4), 7852.5); }, true, true},
    {"InactiveBandRoutingAndGainFromTheHost", OnlyTheSelectedCurve, nullptr,
     [](EditorFixture& f) {
       Host(f, BandParamIndex(kFilter_Source, 4), 2);
       Host(f, BandParamIndex(kFilter_Gain, 4), -18);
     },
     true, true},
    {"ConnectorOfABandSwitchedOffAndMovedByTheHost",
     [](EditorFixture& f) {
       Host(f, BandParamIndex(kFilter_Freq, 0), 200);
       Host(f, BandParamIndex(kFilter_Active, 0), 1);
     },
     [](EditorFixture& f) { Host(f, BandParamIndex(kFilter_Active, 0), 0); },
     [](EditorFixture& f) { Host(f, BandParamIndex(kFilter_Freq, 0), 60); }, true, true},
    {"BandSwitchedOffByTheHost",
     [](EditorFixture& f) {
       OnlyTheSelectedCurve(f);
       Host(f, BandParamIndex(kFilter_Active, 4), 1);
     },
     nullptr, [](EditorFixture& f) { Host(f, BandParamIndex(kFilter_Active, 4), 0); }, true, true},
    {"UndoSwitchesABandOff", OnlyTheSelectedCurve,
     [](EditorFixture& f) {
       f.SetFromEditor(BandParamIndex(kFilter_Freq, 4), 3000);
       f.SetFromEditor(BandParamIndex(kFilter_Active, 4), 1);
     },
     [](EditorFixture& f) {
       f.Command(kCmdUndo);
       f.Command(kCmdUndo);
     },
     true, false},
    {"PreSpectrumShownAgainFromTheOptionsMenu", FastestAnalyser,
     [](EditorFixture& f) { MusicThenSilence(f, [&f] { Host(f, kPreFilterSpectrum, 0); }); },
     [](EditorFixture& f) { ChooseInOptionsMenu(f, "Pre Filter Spectrum"); }, false, true},
    {"PostSpectrumShownAgainByTheHost", FastestAnalyser,
     [](EditorFixture& f) { MusicThenSilence(f, [&f] { Host(f, kPostFilterSpectrum, 0); }); },
     [](EditorFixture& f) { Host(f, kPostFilterSpectrum, 1); }, false, true},
    {"PresetMenuClosedOverTheCurves", CurvesAcrossThePlot, nullptr,
     [](EditorFixture& f) { OpenMenuAndCloseIt(f, 447.f, 18.f); },
     false, true, kHighScales},
    {"OptionsMenuClosedOverTheCurves", CurvesAcrossThePlot, nullptr,
     [](EditorFixture& f) { OpenMenuAndCloseIt(f, 780.f, 95.f); },
     false, true, kHighScales},
    {"TooltipGoneOverTheCurves", CurvesAcrossThePlot, nullptr, [](EditorFixture& f) { Hover(f, 780.f, 95.f, 40); },
     false, true, kHighScales},
    // The band strip's popup closes beside the analyser slope's value, the tooltip of the
    // level match's freeze button goes from over the frequency labels.
    {"SlopeChosenInABandsPopup",
     [](EditorFixture& f) {
       Host(f, BandParamIndex(kFilter_Active, 1), 1);
       Host(f, BandParamIndex(kFilter_Gain, 1), 5);
     },
     nullptr,
     [](EditorFixture& f) {
       Click(f.G(), 92.f, 535.f);
       ASSERT_TRUE(f.G().ChoosePopupMenuItem("24 dB"));
     },
     true, true, kHighScales},
    {"TooltipGoneOverTheFrequencyLabels", nullptr, nullptr,
     [](EditorFixture& f) {
       Hover(f, 817.f, 383.f);
       Hover(f, 857.f, 383.f, 40);
       Hover(f, 45.f, 230.f, 10);
     },
     false, true, kHighScales},
    // A cheat sheet's range or key lit under the pointer goes out when the pointer moves
    // on to another control, leaves the editor or the editor is opened anew.
    {"CheatSheetRangeLitThenThePointerMovesOn", nullptr,
     [](EditorFixture& f) { ChooseInOptionsMenu(f, "EQ Cheat Sheet>Vocal"); },
     [](EditorFixture& f) {
       Hover(f, 400.f, 200.f, 2);
       Hover(f, 400.f, 520.f);
     },
     false, true, {1.0, 1.7}},
    {"PianoKeyLitThenThePointerLeaves", nullptr,
     [](EditorFixture& f) { ChooseInOptionsMenu(f, "EQ Cheat Sheet>Piano Keys"); },
     [](EditorFixture& f) {
       Hover(f, 400.f, 200.f, 2);
       f.G().OnMouseOut();
     },
     false, true},
    {"CheatSheetRangeLitThenTheEditorOpensAnew", nullptr,
     [](EditorFixture& f) { ChooseInOptionsMenu(f, "EQ Cheat Sheet>Vocal"); },
     [](EditorFixture& f) {
       Hover(f, 400.f, 200.f, 2);
       f.plug->CloseEditor();
       f.Open();
     },
     false, true},
    // An editor opening sets the curve switches from the bands (a Left switch the state
    // holds goes off, and with only the selected curve shown all go off): what it shows is
    // what the plug-in then holds, as an editor opened on that state shows it.
    {"OpenedOnACurveSwitchOfTheState", [](EditorFixture& f) { Host(f, kShowCurveLeft, 1); }, nullptr,
     [](EditorFixture&) {}, false, true},
    {"OpenedWithOnlyTheSelectedCurve",
     [](EditorFixture& f) {
       OnlyTheSelectedCurve(f);
       Host(f, kShowCurveAll, 1);
       Host(f, kShowCurveMid, 1);
     },
     nullptr, [](EditorFixture&) {}, false, true},
    {"BandSelectedByTheHost", nullptr, nullptr, [](EditorFixture& f) { Host(f, kCurrentFilterNr, 9); }, true, true},
    {"BandSelectedByARestoredState", nullptr, nullptr,
     [](EditorFixture& f) {
       EditorFixture other(false);
       Host(other, kCurrentFilterNr, 2);
       IByteChunk state;
       ASSERT_TRUE(other.plug->WriteState(state));
       ASSERT_TRUE(f.plug->UnserializeState(state, 0));
     },
     true, true},
    {"BandSelectionUndone", nullptr,
     [](EditorFixture& f) {
       f.SetFromEditor(kCurrentFilterNr, 9);
       f.SetFromEditor(kCurrentFilterNr, 2);
     },
     [](EditorFixture& f) { f.Command(kCmdUndo); }, true, true},
};

// One change at one of its scales.
struct ScaledChange {
  const ChangeCase* change;
  double scale;
  std::string name;
};

std::vector<ScaledChange> EveryChangeAtItsScales() {
  std::vector<ScaledChange> all;
  for (const ChangeCase& c : kChanges)
    for (double scale : c.scales)
      all.push_back({&c, scale, std::string(c.name) + (scale == 1.0 ? "" : "At" + std::to_string(int(scale * 100.0)))});
  return all;
}

void PrintTo(const ScaledChange& c, std::ostream* os) { *os << c.name; }

class EditorPictureAfterChange : public ::testing::TestWithParam<ScaledChange> {};

TEST_P(EditorPictureAfterChange, EqualsAFullRedrawAndAFreshEditor) {
  const ChangeCase& c = *GetParam().change;
  const double scale = GetParam().scale;
  const std::string name = GetParam().name;
  EditorFixture f(false);
  if (scale != 1.0) EditorSettings(f, scale, 872, 632);
  if (c.setUp) c.setUp(f);
  f.Open();
  Settle(f);
  if (c.before) {
    c.before(f);
    Settle(f);
  }
  const EditorPicture shown = CopyPicture(f.G());
  c.change(f);
  const EditorPicture after = Settle(f);
  f.G().SetAllControlsDirty();
  const EditorPicture full = Redraw(f.G());
  if (c.changeShows) {
    EXPECT_GT(CountDifferences(shown, full).pixels, 0) << "the change draws nothing new";
  }
  KeepPicture(after, name + "-after");
  KeepPicture(full, name + "-full");
  const PictureDifference d = CountDifferences(after, full, {}, f.G().GetDrawScale(), GradientLeeway(f));
  EXPECT_EQ(d.pixels, 0) << "against a full redraw: " << d.Describe();
  if (!c.stateShowsAll) return;

  FreshEditor fresh;
  ASSERT_NO_FATAL_FAILURE(OpenFreshEditorOf(f, name, &fresh));
  EXPECT_FLOAT_EQ(fresh.scale, float(scale));
  const EditorPicture& expected = fresh.picture;
  const PictureDifference e = CountDifferences(after, expected, NotInTheState(f), fresh.scale, GradientLeeway(f));
  EXPECT_EQ(e.pixels, 0) << "against a fresh editor: " << e.Describe();
}

INSTANTIATE_TEST_SUITE_P(EveryPath, EditorPictureAfterChange, ::testing::ValuesIn(EveryChangeAtItsScales()),
                         [](const ::testing::TestParamInfo<ScaledChange>& info) { return info.param.name; });

// ---- Changes of the editor's size and scale ----

// The plug-in's menu, and an item of it.
void ChooseInPluginMenu(EditorFixture& f, const char* item) {
  const IRECT r = f.Control(kIdxPluginMenu)->GetRECT();
  Click(f.G(), r.MW(), r.MH());
  ASSERT_TRUE(f.G().ChoosePopupMenuItem(item)) << item;
}

// A drag of the corner grip by (dx, dy); with ctrl it scales instead of sizing.
void DragTheGrip(EditorFixture& f, float dx, float dy, bool ctrl = false) {
  IGraphics& g = f.G();
  const IMouseMod mod(true, false, false, ctrl);
  const float x = float(g.Width()) - 6.f, y = float(g.Height()) - 6.f;
  g.OnMouseDown(x, y, mod);
  g.OnMouseDrag(x + dx / 2.f, y + dy / 2.f, dx / 2.f, dy / 2.f, mod);
  g.OnMouseDrag(x + dx, y + dy, dx / 2.f, dy / 2.f, mod);
  g.OnMouseUp(x + dx, y + dy, mod);
}

struct ResizeCase {
  const char* name;
  double scale;  // the editor's scale and size when it opens
  int width, height;
  std::function<void(EditorFixture&)> resize;
};

const ResizeCase kResizes[] = {
    {"GripSizesAt1x", 1.0, 872, 632, [](EditorFixture& f) { DragTheGrip(f, 128.f, 68.f); }},
    {"GripSizesAt2x", 2.0, 872, 632, [](EditorFixture& f) { DragTheGrip(f, 128.f, 68.f); }},
    // To 1.5 exactly: a saved state holds the scale to six decimals.
    {"GripScalesFrom1x", 1.0, 872, 632, [](EditorFixture& f) { DragTheGrip(f, 433.f, 313.f, true); }},
    {"ScaleMenuEntryFrom1x", 1.0, 872, 632,
     [](EditorFixture& f) { ChooseInPluginMenu(f, "Fixed GUI Scale>150%"); }},
    {"ScaleMenuEntryTo3x", 0.5, 872, 632, [](EditorFixture& f) { ChooseInPluginMenu(f, "Fixed GUI Scale>300%"); }},
    {"ScaleMenuEntryTo170", 1.0, 1000, 700, [](EditorFixture& f) { ChooseInPluginMenu(f, "Fixed GUI Scale>175%"); }},
    {"GripSizesAt170", 1.7, 872, 632, [](EditorFixture& f) { DragTheGrip(f, 135.f, 73.f); }},
    {"ResetGuiSize", 1.25, 1100, 760, [](EditorFixture& f) { ChooseInPluginMenu(f, "Reset GUI size"); }},
    {"ResetGuiScale", 1.5, 872, 632, [](EditorFixture& f) { ChooseInPluginMenu(f, "Reset GUI scale"); }},
    {"SetMinGuiScale", 1.0, 960, 700, [](EditorFixture& f) { ChooseInPluginMenu(f, "Set min GUI scale"); }},
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class EditorPictureAfterResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(EditorPictureAfterResize, EqualsAFullRedrawAndAFreshEditorOfTheSameSizeAndScale) {
  const ResizeCase& c = GetParam();
  EditorFixture f(false);
  EditorSettings(f, c.scale, c.width, c.height);
  f.Open();
  const EditorPicture shown = Settle(f);
  c.resize(f);
  const EditorPicture after = Settle(f);
  ASSERT_FALSE(after.width == shown.width && after.height == shown.height) << "the editor kept its size";
  f.G().SetAllControlsDirty();
  const EditorPicture full = Redraw(f.G());
  KeepPicture(after, std::string(c.name) + "-after");
  const PictureDifference d = CountDifferences(after, full, {}, f.G().GetDrawScale(), GradientLeeway(f));
  EXPECT_EQ(d.pixels, 0) << "against a full redraw: " << d.Describe();
  // The top bar and the band strip reach the last column and row: no seam of the black
  // beneath along the edges.
  const auto at = [&after](int x, int y) { return after.pixels[size_t(y) * size_t(after.width) + size_t(x)]; };
  EXPECT_EQ(at(after.width - 1, 2), at(after.width - 2, 2)) << "the last column";
  EXPECT_EQ(at(2, after.height - 1), at(2, after.height - 2)) << "the last row";

  FreshEditor fresh;
  ASSERT_NO_FATAL_FAILURE(OpenFreshEditorOf(f, c.name, &fresh));
  const EditorPicture& expected = fresh.picture;
  const float scale = fresh.scale;
  EXPECT_FLOAT_EQ(f.G().GetDrawScale(), scale);
  const PictureDifference e = CountDifferences(after, expected, NotInTheState(f), scale, GradientLeeway(f));
  EXPECT_EQ(e.pixels, 0) << "against a fresh editor: " << e.Describe();
}

INSTANTIATE_TEST_SUITE_P(EveryPath, EditorPictureAfterResize, ::testing::ValuesIn(kResizes),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace layouttest
