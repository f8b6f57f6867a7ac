// Band editing from the display, through the plug-in: drags with their undo entries,
// double clicks, the wheel, listening, the band menu's choices and the dispatch's order.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/display/display_rig.h"

using namespace displaytest;

namespace {

constexpr double kPi = 3.14159265358979323846;

int Index(int base, int band) { return BandParamIndex(base, band); }


void ClearUndo(PlugRig& r) { r.plug->HandleParamChange(kCmdClearUndo, kFromEditor, -1); }
void Undo(PlugRig& r) { r.plug->HandleParamChange(kCmdUndo, kFromEditor, -1); }

// Drags band b's handle by (dx, dy) in four steps with the modifiers.
void DragBand(PlugRig& r, int b, float dx, float dy, bool shift, bool control, bool alt) {
  r.Draw();
  const float x = r.HandleX(b), y = r.HandleY(b);
  r.DragFromTo(x, y, x + dx, y + dy, 4, Left(shift, control, alt));
}

TEST(BandEditing, ADragMovesGainAndFrequencyAsOneUndoEntry) {
  struct Case { bool shift, control, alt; bool gainMoves, freqMoves; double fine; };
  const Case cases[] = {
      {false, false, false, true, true, 1.0},
      {false, true, false, true, false, 1.0},   // Control: gain only
      {false, false, true, false, true, 1.0},   // Alt: frequency only
      {true, false, false, true, true, 0.1},    // Shift: fine steps
      {false, true, true, true, false, 1.0},    // Control wins over Alt
  };
  for (const Case& c : cases) {
    PlugRig r;
    r.Bell(6, 1000.0, 0.0, 1.0);
    r.Draw();
    ClearUndo(r);
    const double gainSpan = r.control->GainAxis().visSpan, logSpan = r.control->FreqAxis().visLogSpan;
    const float W = r.Plot().W(), H = r.Plot().H();
    DragBand(r, 6, 0.1f * W, -0.1f * H, c.shift, c.control, c.alt);
    const double gain = r.Value(Index(kFilter_Gain, 6)), freq = r.Value(Index(kFilter_Freq, 6));
    EXPECT_NEAR(gain, c.gainMoves ? 0.1 * gainSpan * c.fine : 0.0, 0.011) << c.shift << c.control << c.alt;
    EXPECT_NEAR(freq, c.freqMoves ? 1000.0 * std::pow(10.0, 0.1 * logSpan * c.fine) : 1000.0, 0.6)
        << c.shift << c.control << c.alt;
    ASSERT_EQ(r.plug->UndoCount(), 1) << c.shift << c.control << c.alt;
    const UndoEntry& e = r.plug->UndoEntryAt(0);
    EXPECT_EQ(e.first, c.gainMoves ? Index(kFilter_Gain, 6) : -1);
    EXPECT_EQ(e.second, c.freqMoves ? Index(kFilter_Freq, 6) : -1);
    Undo(r);
    EXPECT_NEAR(r.Value(Index(kFilter_Gain, 6)), 0.0, 1e-9);
    EXPECT_NEAR(r.Value(Index(kFilter_Freq, 6)), 1000.0, 1e-9);
  }
}

TEST(BandEditing, TwoDragsAreTwoEntries) {
  PlugRig r;
  r.Bell(6, 1000.0, 0.0, 1.0);
  ClearUndo(r);
  DragBand(r, 6, 20.f, -10.f, false, false, false);
  DragBand(r, 6, 20.f, -10.f, false, false, false);
  EXPECT_EQ(r.plug->UndoCount(), 2);
}

TEST(BandEditing, DraggingACutBandChangesItsQ) {
  PlugRig r;
  r.SetBand(kFilter_Active, 0, 1);  // band 1 is "A - Low Cut" at 30 Hz
  r.Draw();
  const double q0 = r.Value(Index(kFilter_Q, 0));
  const float dy = -3.f / r.control->GainAxis().visSpan * r.Plot().H();  // 3 dB up
  DragBand(r, 0, 0.f, dy, false, true, false);
  EXPECT_NEAR(r.Value(Index(kFilter_Q, 0)), q0 * std::pow(10.0, 3.0 / 20.0), 0.004);
  EXPECT_NEAR(r.Value(Index(kFilter_Freq, 0)), 30.0, 1e-9);
}

TEST(BandEditing, AClickSelectsTheBand) {
  PlugRig r;
  r.Draw();
  const float x = r.HandleX(2), y = r.HandleY(2);
  r.Over(x, y);
  r.Press(x, y);
  r.Release(x, y);
  EXPECT_EQ(r.Value(kCurrentFilterNr), 2.0);
  EXPECT_EQ(r.control->BandView().selectedBand, 2);
  EXPECT_EQ(r.plug->UndoCount(), 0);
  // With a modifier a click selects nothing.
  r.Press(r.HandleX(5), r.HandleY(5), Left(true, false, false));
  r.Release(r.HandleX(5), r.HandleY(5));
  EXPECT_EQ(r.Value(kCurrentFilterNr), 2.0);
}

TEST(BandEditing, DoubleClicksToggleAndReset) {
  PlugRig r;
  r.Bell(6, 777.0, 4.0, 3.0);
  r.Draw();
  ClearUndo(r);
  const float x = r.HandleX(6), y = r.HandleY(6);
  r.Over(x, y);
  r.Double(x, y);
  EXPECT_EQ(r.Value(Index(kFilter_Active, 6)), 0.0);
  EXPECT_EQ(r.plug->UndoCount(), 1);
  r.Double(x, y, Left(true, false, false));  // Shift: nothing
  EXPECT_EQ(r.Value(Index(kFilter_Active, 6)), 0.0);
  r.Double(x, y, Left(false, false, true));  // Alt: nothing
  EXPECT_EQ(r.Value(Index(kFilter_Active, 6)), 0.0);
  r.Double(x, y, Left(false, true, false));  // Control: the band's defaults, no entry
  EXPECT_EQ(r.Value(Index(kFilter_Freq, 6)), 1000.0);
  EXPECT_EQ(r.Value(Index(kFilter_Gain, 6)), 0.0);
  EXPECT_NEAR(r.Value(Index(kFilter_Q, 6)), 0.7071, 1e-4);
  EXPECT_EQ(r.Value(Index(kFilter_Active, 6)), 0.0);
  EXPECT_EQ(r.plug->UndoCount(), 1);
}

TEST(BandEditing, TheWheelStepsQChannelAndSlope) {
  PlugRig r;
  r.Bell(6, 1000.0, 0.0, 1.0);
  r.SetBand(kFilter_Source, 6, 3);
  r.Draw();
  ClearUndo(r);
  const float x = r.HandleX(6), y = r.HandleY(6);
  r.Over(x, y);
  r.Wheel(x, y, 1.f);  // the event's value is the delta negated: Q up by 0.1
  EXPECT_NEAR(r.Value(Index(kFilter_Q, 6)), 1.1, 1e-9);
  r.Wheel(x, y, -2.f, Plain(true, false, false));  // Shift: 0.01 a unit
  EXPECT_NEAR(r.Value(Index(kFilter_Q, 6)), 1.08, 1e-9);
  r.Wheel(x, y, -1.f, Plain(false, true, false));  // Control: routing Mid -> Side
  EXPECT_EQ(r.Value(Index(kFilter_Source, 6)), 4.0);
  r.Wheel(x, y, -1.f, Plain(false, true, false));  // and no further
  EXPECT_EQ(r.Value(Index(kFilter_Source, 6)), 4.0);
  r.Wheel(x, y, 1.f, Plain(false, false, true));  // Alt: slope down stays at " 6 dB"
  EXPECT_EQ(r.Value(Index(kFilter_Slope, 6)), 0.0);
  // The Q steps of one turn merge as a knob's drag does; the list steps are an entry
  // each, the stuck ones too.
  EXPECT_EQ(r.plug->UndoCount(), 4);

  // A type whose Q the wheel leaves alone: nothing, no entry.
  r.SetBand(kFilter_Type, 6, 1);
  r.Draw();
  ClearUndo(r);
  const double q = r.Value(Index(kFilter_Q, 6));
  r.Over(r.HandleX(6), r.HandleY(6));
  r.Wheel(r.HandleX(6), r.HandleY(6), 1.f);
  EXPECT_EQ(r.Value(Index(kFilter_Q, 6)), q);
  EXPECT_EQ(r.plug->UndoCount(), 0);
}

// Alt on an empty spot listens; the release must end it though it still carries the
// press's click flag.
TEST(BandEditing, AltClickListensAltDragMovesAndTheReleaseStops) {
  PlugRig r;
  r.Draw();
  const float x = r.XOf(500.f), y = r.YOfGain(-6.f);
  r.Over(x, y);
  r.Press(x, y, Left(false, false, true));
  EXPECT_TRUE(r.plug->ListenActive());
  EXPECT_TRUE(r.control->Listening());
  EXPECT_NEAR(r.plug->Listen().centre, 500.0, 0.5);
  EXPECT_NEAR(r.plug->Listen().gainDb, -6.0, 0.05);
  r.Draw();
  const auto fills = r.graphics->Named("FillRect");
  bool highlight = false;
  for (const auto& f : fills)
    if (f.color == IColor(64, 255, 255, 127) && std::fabs(f.nums[0] - (x - 32.f)) < 1e-3f) highlight = true;
  EXPECT_TRUE(highlight);

  const float x2 = r.XOf(2000.f);
  r.Drag(x2, y, x2 - x, 0.f, Left(false, false, true));
  EXPECT_TRUE(r.plug->ListenActive());
  EXPECT_NEAR(r.plug->Listen().centre, 2000.0, 2.0);
  r.Release(x2, y, Left(false, false, true));
  EXPECT_FALSE(r.plug->ListenActive());
  EXPECT_FALSE(r.control->Listening());
  // A click without movement: its release still carries the click flag.
  r.Press(x, y, Left(false, false, true));
  EXPECT_TRUE(r.plug->ListenActive());
  r.Release(x, y, Left(false, false, true));
  EXPECT_FALSE(r.plug->ListenActive());
  EXPECT_FALSE(r.control->Listening());
  // Without Alt, an empty spot does not listen.
  r.Press(x, y);
  EXPECT_FALSE(r.plug->ListenActive());
  r.Release(x, y);
}

TEST(BandEditing, TheListenCentreAndGainAreBounded) {
  struct Case { double rate; double expectedCentre; };
  const Case cases[] = {{48000.0, 22000.0}, {32000.0, 0.499 * 32000.0}};
  for (const Case& c : cases) {
    PlugRig r(872, 632, 1.f, c.rate);
    SpectrumDisplayEvent& e = Probe(r.control).Event();
    e.click = true;
    e.noHit = true;
    e.pointerFrequency = 25000.f;
    e.pointerGain = 40.f;
    Probe(r.control).BandView().hitBand = -1;
    Probe(r.control).BandView().mouseMod = Left(false, false, true);
    r.plug->HandleParamChange(kCmdDisplayEvent, kFromEditor, -1);
    ASSERT_TRUE(r.plug->ListenActive());
    EXPECT_EQ(r.plug->Listen().centre, 22000.0);
    EXPECT_EQ(r.plug->Listen().gainDb, 30.0);
    // The band-pass is designed at the engine's bound: below half the rate.
    EXPECT_NEAR(r.plug->Listen().stages[0].K, 1.0 / std::tan(kPi * c.expectedCentre / c.rate), 1e-9) << c.rate;
    EXPECT_NEAR(r.plug->Listen().stages[0].gain, std::pow(10.0, 30.0 / 20.0), 1e-9);
  }
}

// ---- The band menu ----

IPopupMenu& OpenMenu(PlugRig& r, int b) {
  r.Draw();
  r.Over(r.HandleX(b), r.HandleY(b));
  r.Press(r.HandleX(b), r.HandleY(b), kRight);
  r.Release(r.HandleX(b), r.HandleY(b), kRight);  // taken by the menu
  EXPECT_TRUE(r.g->PopupMenuIsOpen());
  return r.control->BandMenu();
}

void Choose(PlugRig& r, int b, const char* path) {
  OpenMenu(r, b);
  ASSERT_TRUE(r.graphics->ChoosePopupMenuItem(path)) << path;
}

TEST(BandEditing, MenuChoicesActOnTheBand) {
  PlugRig r;
  r.Bell(3, 300.0, 5.0, 2.0);
  r.Bell(5, 700.0, -2.0, 2.0);
  ClearUndo(r);

  Choose(r, 3, "Type>A - Notch");
  EXPECT_EQ(r.Value(Index(kFilter_Type, 3)), 8.0);
  Choose(r, 3, "Type>A - Peak");
  Choose(r, 3, "Channel>Side");
  EXPECT_EQ(r.Value(Index(kFilter_Source, 3)), 4.0);
  Choose(r, 3, "Invert Gain");
  EXPECT_EQ(r.Value(Index(kFilter_Gain, 3)), -5.0);
  EXPECT_EQ(r.plug->UndoCount(), 4);

  Choose(r, 3, "Invert Gain All");
  EXPECT_EQ(r.Value(Index(kFilter_Gain, 3)), 5.0);
  EXPECT_EQ(r.Value(Index(kFilter_Gain, 5)), 2.0);

  Choose(r, 0, "Slope>48 dB");  // band 1, "A - Low Cut"
  EXPECT_EQ(r.Value(Index(kFilter_Slope, 0)), 7.0);

  Choose(r, 3, "Filter 4");
  EXPECT_EQ(r.Value(Index(kFilter_Active, 3)), 0.0);
  Choose(r, 3, "Filter 4");
  EXPECT_EQ(r.Value(Index(kFilter_Active, 3)), 1.0);

  const int before = r.plug->UndoCount();
  Choose(r, 3, "Reset");
  EXPECT_EQ(r.Value(Index(kFilter_Type, 3)), 0.0);
  EXPECT_EQ(r.Value(Index(kFilter_Source, 3)), 0.0);
  EXPECT_EQ(r.Value(Index(kFilter_Freq, 3)), 100.0);
  EXPECT_EQ(r.Value(Index(kFilter_Gain, 3)), 0.0);
  EXPECT_EQ(r.Value(Index(kFilter_Active, 3)), 1.0);
  EXPECT_EQ(r.plug->UndoCount(), before);  // a reset is not recorded
}

TEST(BandEditing, MoveOutResetsThenRecordsTheFrequencyAndTheSwitchOff) {
  PlugRig r;
  r.Bell(5, 700.0, 6.0, 3.0);
  ClearUndo(r);
  Choose(r, 5, "Move Out");
  EXPECT_EQ(r.Value(Index(kFilter_Freq, 5)), 48000.0);
  EXPECT_EQ(r.Value(Index(kFilter_Active, 5)), 0.0);
  EXPECT_EQ(r.Value(Index(kFilter_Gain, 5)), 0.0);
  ASSERT_EQ(r.plug->UndoCount(), 2);
  EXPECT_EQ(r.plug->UndoEntryAt(0).first, Index(kFilter_Freq, 5));
  EXPECT_EQ(r.plug->UndoEntryAt(0).firstOld, 500.0);  // the frequency the reset left
  EXPECT_EQ(r.plug->UndoEntryAt(1).first, Index(kFilter_Active, 5));
}

TEST(BandEditing, MenuSoloIsNotExclusive) {
  PlugRig r;
  r.SetBand(kFilter_Solo, 2, 1);
  ClearUndo(r);
  Choose(r, 7, "Solo");
  EXPECT_EQ(r.Value(Index(kFilter_Solo, 7)), 1.0);
  EXPECT_EQ(r.Value(Index(kFilter_Solo, 2)), 1.0);
  EXPECT_EQ(r.plug->UndoCount(), 0);
  Choose(r, 7, "Solo");
  EXPECT_EQ(r.Value(Index(kFilter_Solo, 7)), 0.0);
}

// In a FIR mode the impulses carry the solo: the menu's solo must rebuild them, or the
// audio keeps the bands the curves no longer show.
TEST(BandEditing, MenuSoloInAFirModeReachesTheAudio) {
  PlugRig r;
  r.Bell(4, 150.0, 12.0, 2.0);
  r.Bell(6, 1000.0, 12.0, 2.0);
  r.Set(kFilterMode, 1);
  auto sine = [](int64_t n) { return 0.1 * std::sin(2.0 * kPi * 150.0 * double(n) / 48000.0); };
  auto rms = [&](int frames) {
    std::vector<float> out;
    r.Render(sine, frames, &out);
    double sum = 0.0;
    for (size_t i = out.size() / 2; i < out.size(); ++i) sum += double(out[i]) * out[i];
    return std::sqrt(sum / double(out.size() / 2));
  };
  const double boosted = rms(24576);
  EXPECT_GT(20.0 * std::log10(boosted / (0.1 / std::sqrt(2.0))), 9.0);  // 2048 taps round the peak off
  Choose(r, 6, "Solo");  // only the 1 kHz band sounds now
  const double soloed = rms(24576);
  EXPECT_NEAR(20.0 * std::log10(soloed / (0.1 / std::sqrt(2.0))), 0.0, 1.0);
}

// A menu choice acts once: the action is used up by the report that carried it.
TEST(BandEditing, AStaleMenuActionIsNotRepeated) {
  PlugRig r;
  r.Bell(3, 300.0, 5.0, 2.0);
  Choose(r, 3, "Invert Gain");
  EXPECT_EQ(r.Value(Index(kFilter_Gain, 3)), -5.0);
  EXPECT_EQ(r.control->Event().menuAction, -1);
  r.plug->HandleParamChange(kCmdDisplayEvent, kFromEditor, -1);  // the same event again
  EXPECT_EQ(r.Value(Index(kFilter_Gain, 3)), -5.0);
}

TEST(BandEditing, DisabledMenuItemsCannotBeChosen) {
  PlugRig r;
  r.SetBand(kFilter_Active, 0, 1);  // "A - Low Cut"
  OpenMenu(r, 0);
  EXPECT_FALSE(r.graphics->ChoosePopupMenuItem("Invert Gain"));
  EXPECT_FALSE(r.graphics->ChoosePopupMenuItem("Type : A - Low Cut"));
}

// ---- Sum-curve switches ----

std::vector<double> SumSwitches(const PlugRig& r) {
  std::vector<double> v;
  for (int k = 0; k < 5; ++k) v.push_back(r.Value(kShowCurveAll + k));
  return v;
}

void ClickBand(PlugRig& r, int b) {
  r.Draw();
  r.Over(r.HandleX(b), r.HandleY(b));
  r.Press(r.HandleX(b), r.HandleY(b));
  r.Release(r.HandleX(b), r.HandleY(b));
}

TEST(BandEditing, SumCurvesFollowTheActiveBandsRoutings) {
  PlugRig r;
  ClickBand(r, 4);
  EXPECT_EQ(SumSwitches(r), (std::vector<double>{1, 0, 0, 0, 0}));  // no band on: All
  r.Bell(4, 150.0, 3.0, 1.0);
  r.SetBand(kFilter_Source, 4, 1);
  r.Bell(6, 1000.0, 3.0, 1.0);
  r.SetBand(kFilter_Source, 6, 4);
  ClickBand(r, 4);
  EXPECT_EQ(SumSwitches(r), (std::vector<double>{0, 1, 0, 0, 1}));
  for (int k = 0; k < 5; ++k) EXPECT_EQ(r.control->Settings().showSum[k], SumSwitches(r)[size_t(k)] != 0.0);
}

// "Show only selected curve": an inactive band changes nothing (tested before the
// switches are cleared); an active band shows its own routing alone.
TEST(BandEditing, OnlyTheSelectedCurveAndAnInactiveBand) {
  PlugRig r;
  r.Bell(6, 1000.0, 3.0, 1.0);
  r.SetBand(kFilter_Source, 6, 2);
  r.Set(kShowOnlySelectedCurve, 1);
  ClickBand(r, 6);
  EXPECT_EQ(SumSwitches(r), (std::vector<double>{0, 0, 1, 0, 0}));
  ClickBand(r, 3);  // off
  EXPECT_EQ(SumSwitches(r), (std::vector<double>{0, 0, 1, 0, 0}));
  // No band (a click that found none without the no-hit mark): all off.
  SpectrumDisplayEvent& e = Probe(r.control).Event();
  e.click = true;
  e.noHit = false;
  Probe(r.control).BandView().hitBand = -1;
  Probe(r.control).BandView().mouseMod = kLeft;
  r.plug->HandleParamChange(kCmdDisplayEvent, kFromEditor, -1);
  EXPECT_EQ(SumSwitches(r), (std::vector<double>{0, 0, 0, 0, 0}));
}

}  // namespace
