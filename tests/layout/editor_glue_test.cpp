// The plug-in's side of the built editor: band controls by type, the views and panels,
// the output-gain mode, the meters, the bypass indicator, the size and scale commands and
// the idle tick's editor steps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/editor_control_indices.h"
#include "editor/switch_controls.h"
#include "editor/text_control.h"
#include "state/update_check.h"
#include "tests/layout/editor_fixture.h"

namespace layouttest {
namespace {

// True when the k-th of the nine controls of `band` is disabled; BandControl turns band and k into
// an index in the control list.
bool Disabled(const EditorFixture& f, int band, int k) { return f.Control(BandControl(band, k))->IsDisabled(); }

TEST(EditorGlueTest, BandControlsEnabledPerType) {
  EditorFixture f;
  struct Case {
    int type;
    bool slope, gain, q;  // enabled
  };
  // Each row is a filter type and whether its slope (control 5), gain (6) and Q (8) are enabled;
  // the frequency (7) stays enabled for every type.
  const Case cases[] = {
      {0, false, true, true},  {1, true, false, true},  {2, true, false, true},   {3, false, true, true},
      {4, false, true, true},  {5, false, true, true},  {6, false, true, false},  {7, true, false, true},
      {8, true, false, true},  {9, true, true, true},   {10, true, false, true},  {11, true, false, true},
      {12, true, true, false}, {13, true, true, false}, {14, true, true, false},  {15, true, false, true},
  };
  for (const Case& c : cases) {
    // The assertions follow directly, with no idle tick, so a type change made from the editor
    // updates the band's controls at once.
    f.SetFromEditor(BandParamIndex(kFilter_Type, 4), c.type);
    EXPECT_EQ(Disabled(f, 4, 5), !c.slope) << "type " << c.type;
    EXPECT_EQ(Disabled(f, 4, 6), !c.gain) << "type " << c.type;
    EXPECT_EQ(Disabled(f, 4, 8), !c.q) << "type " << c.type;
    EXPECT_FALSE(Disabled(f, 4, 7)) << "frequency always";
  }
  // At build time every band follows its type (band 1 starts as "A - Low Cut").
  EXPECT_TRUE(Disabled(f, 0, 6));
  EXPECT_FALSE(Disabled(f, 0, 5));
}

TEST(EditorGlueTest, CompactAndLargeViews) {
  EditorFixture f;
  const auto& idx = f.plug->EditorIndices();
  auto hidden = [&](int role) { return f.Control(idx.role[role])->IsHidden(); };
  // The roles shown only in the compact view, including the first compact curve switch and the
  // role four after it; `large` holds the large view's roles in the same way.
  const int compact[] = {kRoleBandStripPanel, kRoleUpperPanel, kRoleFirstRoundedPanel, kRoleCompactCurveOverlay,
                         kRoleBottomOverlay, kRoleCompactCurveSwitch, kRoleCompactCurveSwitch + 4};
  const int large[] = {kRoleLargePanel, kRoleSecondRoundedPanel, kRoleLargeCurveOverlay, kRoleLargeCurveSwitch,
                       kRoleLargeCurveSwitch + 4};
  // Going 0, 1, 0 checks that leaving the large view restores the compact one, not only the state
  // at build time.
  for (int largeScope : {0, 1, 0}) {
    f.SetFromEditor(kLargeScope, largeScope);
    for (int r : compact) EXPECT_EQ(hidden(r), largeScope == 1) << "role " << r;
    for (int r : large) EXPECT_EQ(hidden(r), largeScope == 0) << "role " << r;
    // In the large view all nine controls of every band are hidden as well.
    for (int b = 0; b < kNumBands; ++b)
      for (int k = 0; k < 9; ++k) EXPECT_EQ(f.Control(BandControl(b, k))->IsHidden(), largeScope == 1);
  }
}

TEST(EditorGlueTest, SelectedBandFrame) {
  EditorFixture f;
  const auto& idx = f.plug->EditorIndices();
  // Band 7 (index 6) is the one selected when the editor is built: its frame alone has the value
  // 1.
  for (int b = 0; b < kNumBands; ++b)
    EXPECT_EQ(f.Control(idx.bandFrame[b])->GetValue(), b == 6 ? 1.0 : 0.0) << "band " << b;
}

TEST(EditorGlueTest, OutputGainFields) {
  EditorFixture f;
  const auto& idx = f.plug->EditorIndices();
  auto shown = [&](int role) { return !f.Control(idx.role[role])->IsHidden(); };
  // Single-gain mode at build time shows one gain field and its overlay; dual mode swaps them for
  // the left and right fields and the dual overlay.
  EXPECT_TRUE(shown(kRoleOutputGain) && shown(kRoleSingleGainOverlay));
  EXPECT_FALSE(shown(kRoleLeftOutputGain) || shown(kRoleRightOutputGain) || shown(kRoleDualGainOverlay));
  f.SetFromEditor(kDualGainMode, 1);
  EXPECT_FALSE(shown(kRoleOutputGain) || shown(kRoleSingleGainOverlay));
  EXPECT_TRUE(shown(kRoleLeftOutputGain) && shown(kRoleRightOutputGain) && shown(kRoleDualGainOverlay));
}

TEST(EditorGlueTest, MetersFollowTheChannelMode) {
  EditorFixture f;
  const auto& idx = f.plug->EditorIndices();
  // Mode 5 disables the bar, hold line and readout of both meters and the mode selector; the over
  // LEDs and the channel selector stay enabled, and going back to 0 re-enables everything.
  for (int mode : {5, 0}) {
    f.SetFromEditor(kMainMeterChannelMode, mode);
    const bool off = mode == 5;
    for (int m = 0; m < 2; ++m) {
      EXPECT_EQ(f.Control(idx.role[kRoleMeterBar + m])->IsDisabled(), off);
      EXPECT_EQ(f.Control(idx.role[kRoleMeterHoldLine + m])->IsDisabled(), off);
      EXPECT_EQ(f.Control(idx.role[kRoleMeterReadout + m])->IsDisabled(), off);
      EXPECT_FALSE(f.Control(idx.role[kRoleMeterOverLed + m])->IsDisabled());
    }
    EXPECT_EQ(f.Control(kIdxMeterModeSelector)->IsDisabled(), off);
    EXPECT_FALSE(f.Control(kIdxMeterChannelSelector)->IsDisabled());
  }
}

// Blocks of a constant level through the plug-in, then one idle tick.
void RenderConstant(EditorFixture& f, float level, int blocks) {
  // The same buffer feeds both input channels and takes both outputs; the output is overwritten on
  // each block and never read.
  std::vector<float> in(512, level), out(512);
  const float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {out.data(), out.data()};
  for (int i = 0; i < blocks; ++i) f.plug->ProcessBuffers(ins, outs, 512);
  f.plug->OnIdle();
}

TEST(EditorGlueTest, MeterDisplays) {
  EditorFixture f;
  const auto& idx = f.plug->EditorIndices();
  auto readout = [&](int m) {
    // The readout is cast to the text control to read its string; the cast gives null if the
    // control at that role has another type.
    return std::string(dynamic_cast<IVTextControlQV*>(f.Control(idx.role[kRoleMeterReadout + m]))->GetStr());
  };
  // Twenty blocks of silence leave the bars and hold lines at 0 and show "-inf".
  RenderConstant(f, 0.f, 20);
  for (int m = 0; m < 2; ++m) {
    EXPECT_EQ(f.Control(idx.role[kRoleMeterBar + m])->GetValue(), 0.0);
    EXPECT_EQ(f.Control(idx.role[kRoleMeterHoldLine + m])->GetValue(), 0.0);
    EXPECT_EQ(readout(m), "-inf");
  }
  // +6 dB in peak mode, in and out: the bar at 66/72, an over.
  RenderConstant(f, 2.f, 40);
  for (int m = 0; m < 2; ++m) {
    EXPECT_NEAR(f.Control(idx.role[kRoleMeterBar + m])->GetValue(), 66.0 / 72.0, 1e-3) << m;
    EXPECT_NEAR(f.Control(idx.role[kRoleMeterHoldLine + m])->GetValue(), 66.0 / 72.0, 1e-3) << m;
    // A level of 2 is 20·log10(2), about 6.02 dB, shown rounded as "6.0".
    EXPECT_EQ(readout(m), "6.0") << m;
    EXPECT_GT(f.Control(idx.role[kRoleMeterOverLed + m])->GetValue(), 0.0) << m;
  }
}

TEST(EditorGlueTest, BypassIndicatorFollowsParameterAndHost) {
  EditorFixture f;
  auto* bypass = dynamic_cast<IBSwitchControlBypassQV*>(f.Control(kIdxBypass));
  ASSERT_NE(bypass, nullptr);
  EXPECT_FALSE(bypass->GetForce());
  // A host bypass lights the indicator after an idle tick but leaves the kFilterBypass parameter
  // at 0; setting that parameter from the editor lights it too.
  f.plug->SetBypassedFromHost(true);
  f.plug->OnIdle();
  EXPECT_TRUE(bypass->GetForce());
  EXPECT_EQ(f.plug->GetParam(kFilterBypass)->Value(), 0.0);
  f.plug->SetBypassedFromHost(false);
  f.plug->OnIdle();
  EXPECT_FALSE(bypass->GetForce());
  f.SetFromEditor(kFilterBypass, 1);
  f.plug->OnIdle();
  EXPECT_TRUE(bypass->GetForce());
}

TEST(EditorGlueTest, UndoRedoButtonsAndShiftClick) {
  EditorFixture f;
  IControl* undo = f.Control(kIdxUndo);
  IControl* redo = f.Control(kIdxRedo);
  f.plug->OnIdle();
  // With no edit made yet, both buttons read 0 after the idle tick.
  EXPECT_EQ(undo->GetValue(), 0.0);
  EXPECT_EQ(redo->GetValue(), 0.0);
  // One change made from the editor gives one undo step, which the buttons show after the idle
  // tick.
  f.SetFromEditor(kAnalyzerSlope, 3.0);
  f.plug->OnIdle();
  EXPECT_EQ(undo->GetValue(), 1.0);
  EXPECT_EQ(redo->GetValue(), 0.0);
  // A plain click on undo steps back; Shift-clicking redo empties the history.
  const IRECT u = undo->GetRECT(), r = redo->GetRECT();
  // Each click lands at the centre of the button's rectangle; the first flag of IMouseMod is the
  // left button, and the third, set on the redo clicks, is Shift.
  f.G().OnMouseDown(u.MW(), u.MH(), IMouseMod(true, false));
  f.G().OnMouseUp(u.MW(), u.MH(), IMouseMod(true, false));
  EXPECT_EQ(f.plug->GetParam(kAnalyzerSlope)->Value(), 0.0);
  f.plug->OnIdle();
  EXPECT_EQ(undo->GetValue(), 0.0);
  EXPECT_EQ(redo->GetValue(), 1.0);
  f.G().OnMouseDown(r.MW(), r.MH(), IMouseMod(true, false, true));
  f.G().OnMouseUp(r.MW(), r.MH(), IMouseMod(true, false, true));
  // Shift-click on redo does not redo: the parameter keeps its undone value of 0 and the redo
  // history is emptied.
  EXPECT_EQ(f.plug->GetParam(kAnalyzerSlope)->Value(), 0.0);
  EXPECT_FALSE(f.plug->CanRedo());
  f.plug->OnIdle();
  EXPECT_EQ(redo->GetValue(), 0.0);
}

TEST(EditorGlueTest, LevmatchLed) {
  EditorFixture f;
  IControl* led = f.Control(f.plug->EditorIndices().role[kRoleLevmatchLed]);
  struct Case {
    int mode;
    double gain;
    bool lit;
  };
  // In mode 0 a gain of 0.2 or -0.5 lights the LED and 0.1 does not; in mode 1 even 0.5 leaves it
  // dark.
  for (const Case& c : {Case{0, 0.2, true}, Case{0, 0.1, false}, Case{0, -0.5, true}, Case{1, 0.5, false}}) {
    f.SetFromEditor(kLevmatchLiteMode, c.mode);
    f.SetFromEditor(kLevmatchLiteGain, c.gain);
    f.plug->OnIdle();
    EXPECT_EQ(led->GetValue(), c.lit ? 1.0 : 0.0) << c.mode << " " << c.gain;
  }
}

TEST(EditorGlueTest, UpdateIcon) {
  EditorFixture f;
  IControl* icon = f.Control(kIdxUpdateIcon);
  f.SetFromEditor(kOnlineUpdateCheck, 0);  // no automatic check to overwrite the result
  // gUpdateAvailable is a global, so its value is saved here and restored at the end.
  const bool saved = gUpdateAvailable;
  gUpdateAvailable = true;
  f.plug->OnIdle();
  EXPECT_EQ(icon->GetValue(), 1.0);
  gUpdateAvailable = false;
  f.plug->OnIdle();
  EXPECT_EQ(icon->GetValue(), 0.0);
  gUpdateAvailable = saved;
}

TEST(EditorGlueTest, SizeAndScaleCommands) {
  EditorFixture f;
  // The user resized the editor: 183 takes its size, the idle tick has nothing left to do.
  f.G().Resize(1200, 900, 1.f);
  f.Command(kCmdGuiResized);
  EXPECT_EQ(f.plug->GetParam(kGuiWidth)->Int(), 1200);
  EXPECT_EQ(f.plug->GetParam(kGuiHeight)->Int(), 900);
  f.plug->OnIdle();
  EXPECT_EQ(f.G().Width(), 1200);
  // The spectrum follows the new size: 92 px on the left, 82 on the right and 204 below inside
  // 1200 by 900.
  EXPECT_EQ(f.Control(kIdxSpectrum)->GetRECT(), IRECT(92, 84, 1118, 696));

  // Rescaled: 185 takes the scale and asks for no resize.
  f.G().Resize(1200, 900, 1.5f);
  f.Command(kCmdGuiRescaled);
  EXPECT_DOUBLE_EQ(f.plug->GetParam(kGuiScale)->Value(), 1.5);
  EXPECT_DOUBLE_EQ(f.plug->EditorScale(), 1.5);

  f.Command(kCmdResetGuiSize);
  f.plug->OnIdle();
  // A reset returns the editor to 872 by 632, and kGuiWidth records the same width.
  EXPECT_EQ(f.G().Width(), 872);
  EXPECT_EQ(f.G().Height(), 632);
  EXPECT_EQ(f.plug->GetParam(kGuiWidth)->Int(), 872);

  f.Command(kCmdMinGuiScale);
  f.plug->OnIdle();
  // The minimum draw scale is 0.5.
  EXPECT_FLOAT_EQ(f.G().GetDrawScale(), 0.5f);
  f.Command(kCmdResetGuiScale);
  f.plug->OnIdle();
  EXPECT_FLOAT_EQ(f.G().GetDrawScale(), 1.f);

  IParam* fixed = f.plug->GetEditorOnlyParam(kFixedGuiScale);
  // Set writes the editor-only parameter and the command with its index applies it; choices 0, 4,
  // 10 and 11 are expected to give 0.5, 1.5, 3.0 and 1.0.
  for (int choice : {0, 4, 10, 11}) {
    fixed->Set(choice);
    f.Command(kFixedGuiScale);
    f.plug->OnIdle();
    const double expected = choice == 0 ? 0.5 : choice == 4 ? 1.5 : choice == 10 ? 3.0 : 1.0;
    EXPECT_DOUBLE_EQ(f.plug->EditorScale(), expected) << choice;
    EXPECT_FLOAT_EQ(f.G().GetDrawScale(), float(expected)) << choice;
  }
}

TEST(EditorGlueTest, SizeBeyondTheLimitsIsClamped) {
  EditorFixture f;
  f.G().Resize(5000, 100, 1.f);
  // A width of 5000 is clamped to 2616, three times the default 872, and a height of 100 rises to
  // 632.
  EXPECT_EQ(f.G().Width(), 2616);
  EXPECT_EQ(f.G().Height(), 632);
  f.Command(kCmdGuiResized);
  EXPECT_EQ(f.plug->EditorWidth(), 2616);
  EXPECT_EQ(f.plug->EditorHeight(), 632);
  // The control keeps its distance from the right edge: its left edge of 709 in an 872-wide editor
  // moves by the extra 1744 px to 2453.
  EXPECT_EQ(f.Control(kIdxCompactAll)->GetRECT().L, 709 - 872 + 2616);
}

TEST(EditorGlueTest, CommandsWithoutGraphicsChangeNothing) {
  EditorFixture f(false);
  // With no editor open, these commands leave the scale at 1.0, the width at 872 and kGuiScale at
  // 1.0.
  f.Command(kCmdGuiRescaled);
  f.Command(kCmdGuiResized);
  f.Command(kCmdResetGuiScale);
  EXPECT_DOUBLE_EQ(f.plug->EditorScale(), 1.0);
  EXPECT_EQ(f.plug->EditorWidth(), 872);
  EXPECT_DOUBLE_EQ(f.plug->GetParam(kGuiScale)->Value(), 1.0);
  // The updates wait for a built editor.
  f.SetFromEditor(kLargeScope, 1);
  f.SetFromEditor(BandParamIndex(kFilter_Type, 0), 6);
  f.plug->OnIdle();
  f.Open();
  // Once Open builds the editor, the waiting updates apply: the large view hides band 1's
  // controls, and type 6 disables its Q, as in the table above.
  EXPECT_TRUE(f.Control(BandControl(0, 0))->IsHidden());
  EXPECT_TRUE(Disabled(f, 0, 8));
}

}  // namespace
}  // namespace layouttest
