// The display's mouse model: the strips pan, zoom and reset their axes; elsewhere the
// band events the plug-in sees for each gesture.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/display/display_rig.h"

using namespace displaytest;

namespace {

// Plot (96, 88)-(786, 424) at the base size; the strips are 32 px wide.
constexpr float kFreqStripY = 410.f;
// Each strip lies inside the plot along one edge and is 32 px deep: y 410 falls in the bottom band
// 392–424, x 110 in the left band 96–128 and x 770 in the right band 754–786, so a pointer moved
// past these bands has left its strip.
constexpr float kLevelStripX = 110.f;
constexpr float kGainStripX = 770.f;

// Sets a linked parameter as the plug-in sends it to the control.
void SetLinked(ControlRig& r, int idx, double value) {
  // The parameter is set first so that GetNormalized returns the new value's normalized form for
  // the send that follows.
  r.delegate.Param(idx).Set(value);
  r.graphics->SendParameterValueFromDelegate(idx, r.delegate.Param(idx).GetNormalized(), true);
  // Rebuilds the axes from the new parameter values before any test reads FreqAxis or LevelAxis.
  r.control->UpdateViewRanges();
}

TEST(MouseModel, DraggingOnTheFrequencyStripPansSoTheCurvesFollowThePointer) {
  // Runs the same pan plain and with Shift, each pass on a fresh rig so the first leaves nothing
  // behind.
  for (bool shift : {false, true}) {
    ControlRig r;
    SetLinked(r, kFScale, 50.0);
    const IRECT& p = r.control->PlotRect();
    // The frequency under x = 400 before the drag; after it, that frequency should sit wherever
    // the pan carried it.
    const float hzBefore = FrequencyAtX(r.control->FreqAxis(), p, 400.f);
    r.Over(400.f, kFreqStripY);
    r.Press(400.f, kFreqStripY, Left(shift, false, false));
    // The event reports a 20 px move to the right while the pointer stays inside the strip, so the
    // gesture pans rather than zooms.
    r.Drag(420.f, kFreqStripY, 20.f, 0.f, Left(shift, false, false));
    r.control->UpdateViewRanges();
    // Shift moves a tenth as far.
    const float moved = shift ? 2.f : 20.f;
    // Worked example: without Shift the frequency that was at 400 is now at 420; with Shift the
    // curves follow only 2 px, to 402, so the ratio is 1 within 0.1 %.
    EXPECT_NEAR(FrequencyAtX(r.control->FreqAxis(), p, 400.f + moved) / hzBefore, 1.0, 1e-3) << shift;
    EXPECT_LT(r.Value(kFOffset), 30.0);
    EXPECT_DOUBLE_EQ(r.Value(kFScale), 50.0);  // a pan keeps the scale
  }
}

TEST(MouseModel, DraggingOutOfTheFrequencyStripZoomsAboutThePointer) {
  struct Case { bool shift; float dY; double scale; };
  // From 50, 20 px down gives 60 and 20 px up gives 40, a change of 10 either way; Shift cuts the
  // same 20 px to a change of 1.
  const Case cases[] = {{false, 20.f, 60.0}, {false, -20.f, 40.0}, {true, 20.f, 51.0}};
  for (const Case& c : cases) {
    ControlRig r;
    SetLinked(r, kFScale, 50.0);
    const IMouseMod m = Left(c.shift, false, false);
    r.Over(400.f, kFreqStripY);
    r.Press(400.f, kFreqStripY, m);
    // Down, the pointer ends at 450, beyond the plot's bottom edge at 424; up, at 390, just above
    // the strip's top at 392, so either way it has left the strip.
    const float y = kFreqStripY + c.dY + (c.dY > 0 ? 20.f : 0.f);
    r.Drag(400.f, y, 0.f, c.dY, m);  // down (out of the plot) widens, up narrows
    EXPECT_NEAR(r.Value(kFScale), c.scale, 1e-4) << c.dY << c.shift;
    r.control->UpdateViewRanges();
    const FrequencyAxis& a = r.control->FreqAxis();
    // Zooming about the pointer: once the new ranges are built, the frequency under x = 400 must
    // still lie strictly inside the visible range.
    const float hz = FrequencyAtX(a, r.control->PlotRect(), 400.f);
    EXPECT_GT(hz, a.visMin);
    EXPECT_LT(hz, a.visMax);
  }
}

TEST(MouseModel, DraggingOnTheLevelStripPansAndOutwardsZooms) {
  ControlRig r;
  SetLinked(r, kGScale, 50.0);
  SetLinked(r, kGOffset, 50.0);
  const IRECT& p = r.control->PlotRect();
  // The level at y = 200 before the drag, to be found 30 px lower after it.
  const float dbBefore = LevelAtY(r.control->LevelAxis(), p, 200.f);
  r.Over(kLevelStripX, 200.f);
  r.Press(kLevelStripX, 200.f);
  r.Drag(kLevelStripX, 230.f, 0.f, 30.f);  // down: the window moves up, the curves follow
  r.control->UpdateViewRanges();
  // A 30 px downward pan carries that level from y 200 to y 230, so the pointer keeps its level.
  EXPECT_NEAR(LevelAtY(r.control->LevelAxis(), p, 230.f), dbBefore, 1e-3);
  // Releasing ends the pan so that the next press starts a new gesture.
  r.Release(kLevelStripX, 230.f);

  r.Over(kLevelStripX, 200.f);
  r.Press(kLevelStripX, 200.f);
  r.Drag(kLevelStripX - 30.f, 200.f, -30.f, 0.f);  // left, out of the strip: wider
  // Worked example: 30 px outwards widens the scale by its own value times 30/100, so 50 + 15 =
  // 65.
  EXPECT_NEAR(r.Value(kGScale), 50.0 + 50.0 * 30.0 / 100.0, 1e-4);
  r.Drag(kLevelStripX - 20.f, 200.f, 10.f, 0.f, Left(true, false, false));  // back inwards, Shift: fine
  // From 65, 10 px inwards narrows by 65 × 10/100 = 6.5, and Shift takes a tenth of that, giving
  // 64.35.
  EXPECT_NEAR(r.Value(kGScale), 65.0 - 65.0 * 10.0 / 100.0 * 0.1, 1e-4);
}

TEST(MouseModel, TheGainStripZoomsOnlyOutsideIt) {
  ControlRig r;
  // kEQScale is not set here, so the gain axis starts from 25, the same value its reset gives.
  r.Over(kGainStripX, 200.f);
  r.Press(kGainStripX, 200.f);
  r.Drag(kGainStripX + 5.f, 200.f, 5.f, 0.f);  // still inside: nothing to pan
  EXPECT_DOUBLE_EQ(r.Value(kEQScale), 25.0);
  r.Drag(kGainStripX + 25.f, 200.f, 20.f, 0.f);  // right, out of the strip: wider
  // Only this event's 20 px counts, not the pointer's 25 px from the press: 25 × (1 + 20/100) =
  // 30.
  EXPECT_NEAR(r.Value(kEQScale), 25.0 * 1.2, 1e-4);
  r.Drag(kGainStripX + 20.f, 200.f, -5.f, 0.f, Left(true, false, false));  // inwards, still outside
  // Moving 5 px back in while staying right of 786 still zooms, narrowing 30 by 30 × 5/100 × 0.1 =
  // 0.015.
  EXPECT_NEAR(r.Value(kEQScale), 30.0 - 30.0 * 0.05 * 0.1, 1e-4);
}

TEST(MouseModel, TheWheelZoomsInsideTheScalesRange) {
  struct Case { int param; float x, y; double start; float d; IMouseMod mod; double expected; };
  // The IMouseMod flags run left, right, Shift, Control, so these are no modifier, Shift alone and
  // Control alone.
  const IMouseMod none, shift(false, false, true), control(false, false, false, true);
  // Each unit of d moves the scale by 4, with Control by 40 and with Shift by 0.4, and a positive
  // d narrows: 100 − 4 = 96, 100 − 40 = 60, 50 + 2·4 = 58, 73 − 4 = 69, 25 + 40 = 65, 1 + 0.5·4 =
  // 3; the starts 100, 1.5 and 99.5 stay put, while 2.5 is clamped to 1.
  const Case cases[] = {
      {kFScale, 400.f, kFreqStripY, 100.0, -1.f, none, 100.0},  // 101 is outside the range
      {kFScale, 400.f, kFreqStripY, 100.0, 1.f, none, 96.0},
      {kFScale, 400.f, kFreqStripY, 100.0, 1.f, control, 60.0},
      {kFScale, 400.f, kFreqStripY, 100.0, 1.f, shift, 99.6},
      {kFScale, 400.f, kFreqStripY, 1.5, 1.f, none, 1.5},       // the range starts at 1
      {kFScale, 400.f, kFreqStripY, 2.5, 1.f, none, 1.0},       // inside: acts, clamped
      {kFScale, 400.f, kFreqStripY, 50.0, -2.f, none, 58.0},
      {kGScale, kLevelStripX, 200.f, 73.0, 1.f, none, 69.0},
      {kGScale, kLevelStripX, 200.f, 99.5, -1.f, none, 99.5},
      {kEQScale, kGainStripX, 200.f, 25.0, -1.f, control, 65.0},
      {kEQScale, kGainStripX, 200.f, 1.0, -0.5f, none, 3.0},
  };
  for (const Case& c : cases) {
    ControlRig r;
    // Each case runs on a fresh rig, with its start value pushed through SetLinked.
    SetLinked(r, c.param, c.start);
    r.Over(c.x, c.y);
    r.Wheel(c.x, c.y, c.d, c.mod);
    EXPECT_NEAR(r.Value(c.param), c.expected, 1e-4) << c.param << " " << c.start << " " << c.d;
    EXPECT_TRUE(r.delegate.seen.empty());  // a strip's wheel is no band event
  }
}

TEST(MouseModel, WheelZoomOnTheFrequencyStripKeepsThePointersFrequencyInView) {
  ControlRig r;
  r.Over(300.f, kFreqStripY);
  // The scale starts at 100 here, so two wheel units give 100 − 2·4 = 92.
  r.Wheel(300.f, kFreqStripY, 2.f);
  EXPECT_NEAR(r.Value(kFScale), 92.0, 1e-4);
  r.control->UpdateViewRanges();
  EXPECT_LT(r.control->FreqAxis().visLogSpan, std::log10(2400.f));
}

TEST(MouseModel, ControlPressAndDoubleClickResetAStripsAxis) {
  ControlRig r;
  // Every axis parameter is first moved off its reset value, so that each reset, and each axis
  // left alone, can be told apart.
  SetLinked(r, kFScale, 20.0);
  SetLinked(r, kFOffset, 70.0);
  SetLinked(r, kGScale, 20.0);
  SetLinked(r, kGOffset, 70.0);
  SetLinked(r, kEQScale, 80.0);
  r.Over(400.f, kFreqStripY);
  // Left takes Shift, Control and Alt in that order, so this is a left press with Control; on the
  // frequency strip it resets kFScale to 100 and kFOffset to 30 and leaves the level axis at 20.
  r.Press(400.f, kFreqStripY, Left(false, true, false));
  r.Release(400.f, kFreqStripY);
  EXPECT_DOUBLE_EQ(r.Value(kFScale), 100.0);
  EXPECT_DOUBLE_EQ(r.Value(kFOffset), 30.0);
  EXPECT_DOUBLE_EQ(r.Value(kGScale), 20.0);
  r.Over(kLevelStripX, 200.f);
  // A double-click on the level strip resets both of its parameters, kGScale to 73 and kGOffset to
  // 0.
  r.Double(kLevelStripX, 200.f);
  EXPECT_DOUBLE_EQ(r.Value(kGScale), 73.0);
  EXPECT_DOUBLE_EQ(r.Value(kGOffset), 0.0);
  r.Over(kGainStripX, 200.f);
  // The gain strip's double-click restores kEQScale to 25.
  r.Double(kGainStripX, 200.f);
  EXPECT_DOUBLE_EQ(r.Value(kEQScale), 25.0);
}

TEST(MouseModel, SetRealValueClampsAndSteps) {
  ControlRig r;
  // The linked scale's range is 1 to 100: 0 is clamped up to 1, 250 down to 100, and a NaN ends at
  // the lower end, 1.
  r.control->SetRealValue(kLinkedFScale, 0.f);
  EXPECT_DOUBLE_EQ(r.control->RealValue(kLinkedFScale), 1.0);
  r.control->SetRealValue(kLinkedFScale, 250.f);
  EXPECT_DOUBLE_EQ(r.control->RealValue(kLinkedFScale), 100.0);
  r.control->SetRealValue(kLinkedFScale, 33.3f);
  EXPECT_NEAR(r.control->RealValue(kLinkedFScale), 33.3, 1e-4);
  r.control->SetRealValue(kLinkedFScale, std::nanf(""));
  EXPECT_DOUBLE_EQ(r.control->RealValue(kLinkedFScale), 1.0);
  // A stepped parameter takes the nearest step.
  r.delegate.Param(kFOffset).InitInt("FOffset", 30, 0, 100);
  r.control->SetRealValue(kLinkedFOffset, 41.6f);
  EXPECT_DOUBLE_EQ(r.control->RealValue(kLinkedFOffset), 42.0);
}

// ---- Band events ----

// Draws once so that the handles have their boxes; band b sits at (HX(b), HY(b)).
struct BandRig : ControlRig {
  // Drawing in the constructor fills rects, the handles' hit boxes, which stay all zero until a
  // draw.
  explicit BandRig(bool withBands = true) : ControlRig(withBands) { Draw(); }
  // The pointer goes 9 px in from the first two coordinates of band b's box, which the hit tests
  // below take as on the handle.
  float HX(int b) const { return rects[b][0] + 9.f; }
  float HY(int b) const { return rects[b][1] + 9.f; }
};

TEST(MouseModel, AClickOnAHandleReportsTheBandAndThePointer) {
  BandRig r;
  r.Over(r.HX(4), r.HY(4));
  // Moving over the handle reports a hover, which is cleared so that only the press is counted.
  r.delegate.seen.clear();
  // Alt is the third flag of Left, so the event's mod must carry L and A without S.
  r.Press(r.HX(4), r.HY(4), Left(false, false, true));
  ASSERT_EQ(r.delegate.seen.size(), 1u);
  const SeenEvent& s = r.delegate.seen[0];
  EXPECT_TRUE(s.event.click);
  EXPECT_FALSE(s.event.noHit);
  EXPECT_EQ(s.hitBand, 4);
  EXPECT_TRUE(s.mod.L && s.mod.A && !s.mod.S);
  EXPECT_NEAR(s.event.pointerFrequency / 480.f, 1.f, 0.02f);  // band 4 sits at 480 Hz
  EXPECT_NEAR(s.event.pointerGain, 0.f, 0.2f);
  // The held flag lasts from the press until the release.
  EXPECT_TRUE(r.control->Event().buttonHeld);

  r.delegate.seen.clear();
  r.Release(r.HX(4), r.HY(4));
  // At least one event follows the release, and the first must be the button-up for band 4.
  ASSERT_GE(r.delegate.seen.size(), 1u);
  const SeenEvent& up = r.delegate.seen[0];
  EXPECT_TRUE(up.event.buttonUp);
  EXPECT_TRUE(up.event.click);  // as the press left it
  EXPECT_FALSE(up.event.noHit);
  EXPECT_EQ(up.hitBand, 4);
  // After the release, both the held flag and the up flag are cleared in the control's own event
  // state.
  EXPECT_FALSE(r.control->Event().buttonHeld);
  EXPECT_FALSE(r.control->Event().buttonUp);
}

TEST(MouseModel, AClickBesideEveryHandleReportsNoHit) {
  BandRig r;
  // (500, 120) lies inside the plot but on no handle.
  r.Over(500.f, 120.f);
  r.Press(500.f, 120.f);
  ASSERT_EQ(r.delegate.seen.size(), 1u);
  EXPECT_TRUE(r.delegate.seen[0].event.click);
  EXPECT_TRUE(r.delegate.seen[0].event.noHit);
  EXPECT_EQ(r.delegate.seen[0].hitBand, -1);
  // On a strip without Control the press is a click too.
  r.Release(500.f, 120.f);
  r.delegate.seen.clear();
  r.Over(400.f, kFreqStripY);
  r.Press(400.f, kFreqStripY);
  ASSERT_EQ(r.delegate.seen.size(), 1u);
  EXPECT_TRUE(r.delegate.seen[0].event.click);
}

TEST(MouseModel, ADragReportsItsStepsForTheBandOfThePress) {
  BandRig r;
  const float x = r.HX(5), y = r.HY(5);
  r.Over(x, y);
  r.Press(x, y);
  r.delegate.seen.clear();
  // The plot is 690 × 336 px, so 69 px and 33.6 px are each a tenth of it: the drag reports a
  // tenth of the visible log span in frequency and minus a tenth of the gain span.
  r.Drag(x + 69.f, y - 33.6f, 69.f, -33.6f);
  ASSERT_EQ(r.delegate.seen.size(), 1u);
  const SeenEvent& s = r.delegate.seen[0];
  EXPECT_TRUE(s.event.drag);
  EXPECT_FALSE(s.event.click);
  EXPECT_FALSE(s.event.noHit);
  EXPECT_EQ(s.hitBand, 5);
  const FrequencyAxis& f = r.control->FreqAxis();
  const AxisRange& g = r.control->GainAxis();
  EXPECT_NEAR(s.event.dragFrequency, f.visLogSpan * 0.1f, 1e-5);
  EXPECT_NEAR(s.event.dragGain, -g.visSpan * 0.1f, 1e-4);  // upwards is negative
  // The drag flag reaches the delegate's copy of the event and is then cleared in the control.
  EXPECT_FALSE(r.control->Event().drag);
}

TEST(MouseModel, DoubleClickAndWheelReportOnlyOverAHandle) {
  BandRig r;
  r.Over(500.f, 120.f);
  // Beside every handle, neither the double-click nor the wheel reaches the delegate.
  r.Double(500.f, 120.f);
  r.Wheel(500.f, 120.f, 1.f);
  EXPECT_TRUE(r.delegate.seen.empty());
  r.Over(r.HX(2), r.HY(2));
  r.delegate.seen.clear();
  r.Double(r.HX(2), r.HY(2), Left(false, true, false));
  // Plain(true, false, false) carries Shift, as mod.S shows below; the reported wheelValue is d
  // negated, −2 for 2.
  r.Wheel(r.HX(2), r.HY(2), 2.f, Plain(true, false, false));
  ASSERT_EQ(r.delegate.seen.size(), 2u);
  EXPECT_TRUE(r.delegate.seen[0].event.doubleClick);
  EXPECT_EQ(r.delegate.seen[0].hitBand, 2);
  EXPECT_TRUE(r.delegate.seen[0].mod.C);
  EXPECT_TRUE(r.delegate.seen[1].event.wheel);
  EXPECT_FLOAT_EQ(r.delegate.seen[1].event.wheelValue, -2.f);
  EXPECT_TRUE(r.delegate.seen[1].mod.S);
  EXPECT_FALSE(r.control->Event().doubleClick || r.control->Event().wheel);
}

TEST(MouseModel, HoverReportsOnlyAChangeOfTheHandleUnderThePointer) {
  BandRig r;
  // Moves between two empty spots, or within one handle, report nothing; only entering and leaving
  // a handle do.
  r.Over(500.f, 120.f);
  r.Over(510.f, 125.f);
  EXPECT_TRUE(r.delegate.seen.empty());
  r.Over(r.HX(7), r.HY(7));
  r.Over(r.HX(7) + 2.f, r.HY(7) + 2.f);
  ASSERT_EQ(r.delegate.seen.size(), 1u);
  EXPECT_TRUE(r.delegate.seen[0].event.hover);
  EXPECT_EQ(r.delegate.seen[0].hitBand, 7);
  // Leaving the handle reports the change, with hitBand −1.
  r.Over(500.f, 120.f);
  ASSERT_EQ(r.delegate.seen.size(), 2u);
  EXPECT_EQ(r.delegate.seen[1].hitBand, -1);
  EXPECT_FALSE(r.control->Event().hover);
}

TEST(MouseModel, OverlappingHandlesGoToTheHigherBand) {
  BandRig r;
  // Giving band 9 the frequency of band 3 and redrawing puts their boxes on top of each other.
  r.freq[9] = r.freq[3];
  r.Draw();
  r.Over(r.HX(3), r.HY(3));
  r.Press(r.HX(3), r.HY(3));
  // The press is reported for 9, the higher of the two.
  EXPECT_EQ(r.delegate.seen.back().hitBand, 9);
}

TEST(MouseModel, ARightClickOnAHandleOpensTheMenuAndReportsOnlyTheChoice) {
  BandRig r;
  r.Over(500.f, 120.f);
  // kRight is a right-button press; beside the handles it opens no menu.
  r.Press(500.f, 120.f, kRight);  // beside the handles: nothing
  EXPECT_FALSE(r.g->PopupMenuIsOpen());
  r.Release(500.f, 120.f, kRight);
  r.delegate.seen.clear();
  r.Over(r.HX(6), r.HY(6));
  // Cleared again because moving over the handle reports a hover.
  r.delegate.seen.clear();
  r.Press(r.HX(6), r.HY(6), kRight);
  EXPECT_TRUE(r.delegate.seen.empty());
  EXPECT_TRUE(r.g->PopupMenuIsOpen());
  EXPECT_TRUE(r.control->Event().menuOpen);
  EXPECT_EQ(r.control->Event().menuAction, -1);
  // Choosing the Mid entry of the Channel submenu sends one event: action kBandMenuChannel with
  // value 3, marked as a click and carrying the right button.
  ASSERT_TRUE(r.graphics->ChoosePopupMenuItem("Channel>Mid"));
  ASSERT_EQ(r.delegate.seen.size(), 1u);
  const SeenEvent& s = r.delegate.seen[0];
  EXPECT_EQ(s.event.menuAction, kBandMenuChannel);
  EXPECT_EQ(s.event.menuValue, 3);
  EXPECT_TRUE(s.event.click);
  EXPECT_FALSE(s.event.menuOpen);
  EXPECT_EQ(s.hitBand, 6);
  EXPECT_TRUE(s.mod.R && !s.mod.L);
  EXPECT_FALSE(r.control->Event().buttonHeld);  // the menu took the release
}

// No hit test (no band data, or the curves hidden) means no band: a later drag cannot
// move a band that is not shown.
TEST(MouseModel, WithTheCurvesHiddenNoBandIsHitAndAStaleOneIsNotKept) {
  BandRig r;
  r.Over(r.HX(3), r.HY(3));
  r.Press(r.HX(3), r.HY(3));
  r.Release(r.HX(3), r.HY(3));
  // The band of the last press stays in the band view after the release.
  EXPECT_EQ(r.control->BandView().hitBand, 3);
  // Hiding the response curves turns the hit test off.
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.showResponse = false; });
  r.delegate.seen.clear();
  r.Over(r.HX(3), r.HY(3));
  r.Press(r.HX(3), r.HY(3));
  r.Drag(r.HX(3) + 10.f, r.HY(3), 10.f, 0.f);
  // Both the press and the drag are reported, each with no band, instead of the stale band 3.
  ASSERT_EQ(r.delegate.seen.size(), 2u);
  for (const SeenEvent& s : r.delegate.seen) {
    EXPECT_EQ(s.hitBand, -1);
    EXPECT_TRUE(s.event.noHit);
  }
  r.Release(r.HX(3) + 10.f, r.HY(3));
  // With no band hit, a right press opens no menu, and the double-click and wheel below report
  // nothing.
  r.Press(r.HX(3), r.HY(3), kRight);
  EXPECT_FALSE(r.g->PopupMenuIsOpen());
  r.Release(r.HX(3), r.HY(3), kRight);
  r.delegate.seen.clear();
  r.Double(r.HX(3), r.HY(3));
  r.Wheel(r.HX(3), r.HY(3), 1.f);
  EXPECT_TRUE(r.delegate.seen.empty());
}

TEST(MouseModel, WithoutBandDataPressesReportNoHitAndNothingElse) {
  BandRig r(false);
  // Built without band data, the view reports no bands present.
  EXPECT_FALSE(r.control->BandView().present);
  r.Over(400.f, 200.f);
  r.Press(400.f, 200.f);
  ASSERT_EQ(r.delegate.seen.size(), 1u);
  EXPECT_TRUE(r.delegate.seen[0].event.noHit);
  // The drag after a no-hit press is also reported as no hit.
  r.Drag(410.f, 200.f, 10.f, 0.f);
  EXPECT_TRUE(r.delegate.seen.back().event.noHit);
}

// Handles that are not drawn hold no boxes: nothing catches a click where they were.
TEST(MouseModel, HandlesNotDrawnCannotBeHit) {
  ControlRig fresh;  // never drawn
  // A rig that is never drawn keeps every box coordinate at zero.
  for (const auto& rect : fresh.rects)
    for (float v : rect) EXPECT_EQ(v, 0.f);
  fresh.Over(200.f, 200.f);
  fresh.Press(200.f, 200.f);
  ASSERT_EQ(fresh.delegate.seen.size(), 1u);
  EXPECT_EQ(fresh.delegate.seen[0].hitBand, -1);

  BandRig r;
  // The position is taken while band 3's handle is drawn; bypassing and redrawing leaves the
  // handle undrawn, so the same point then hits nothing.
  const float x = r.HX(3), y = r.HY(3);
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.bypassed = true; });
  r.Draw();
  r.Over(x, y);
  r.delegate.seen.clear();
  r.Press(x, y);
  ASSERT_EQ(r.delegate.seen.size(), 1u);
  EXPECT_EQ(r.delegate.seen[0].hitBand, -1);
  EXPECT_TRUE(r.delegate.seen[0].event.noHit);
}

TEST(MouseModel, LeavingTheControlClearsTheHoverAndTheHeldButton) {
  BandRig r;
  r.Over(400.f, kFreqStripY);
  // Probe reads the control's hover state, first for the frequency strip and then for the plot.
  EXPECT_TRUE(Probe(r.control).OverFreqStrip());
  r.Over(400.f, 200.f);
  EXPECT_TRUE(Probe(r.control).OverPlot());
  EXPECT_FALSE(Probe(r.control).OverFreqStrip());
  r.Press(400.f, 200.f);
  // Leaving the control with the button still down clears both the held button and the plot hover.
  r.control->OnMouseOut();
  EXPECT_FALSE(r.control->Event().buttonHeld);
  EXPECT_FALSE(Probe(r.control).OverPlot());
}

}  // namespace
