// The value fields and knobs driven through the graphics context as a user drives them.
#include "editor/value_controls.h"

#include <gtest/gtest.h>

#include <string>

#include "core/param_ids.h"
#include "core/param_table.h"
#include "tests/editor_controls/control_fixture.h"

namespace {

using edtest::ControlRig;
using edtest::PluginRig;

// Indices of the rig's four parameters, in the order the fixture sets them up.
constexpr int kGainP = 0, kFreqP = 1, kCountP = 2, kSlopeP = 3;
// A left press alone, with Shift, and with Ctrl, as the third and fourth flags are used
// throughout.
const IMouseMod kLeft(true, false), kShift(true, false, true), kCtrl(true, false, false, true);
const IText kStyle(12.f, COLOR_WHITE, "Bold");

// Real band parameters, and a plain stepped integer.
class ValueControls : public ::testing::Test {
 protected:
  // Gain, frequency and slope come from band 0 of the parameter table with the values given; Count
  // is a plain integer from 0 to 100 with the unit "x".
  ValueControls() : rig(4) {
    InitHostParam(rig.delegate.Param(kGainP), BandParamIndex(kFilter_Gain, 0), 0.0);
    InitHostParam(rig.delegate.Param(kFreqP), BandParamIndex(kFilter_Freq, 0), 1000.0);
    rig.delegate.Param(kCountP).InitInt("Count", 0, 0, 100, "x");
    InitHostParam(rig.delegate.Param(kSlopeP), BandParamIndex(kFilter_Slope, 0), 0.0);
  }
  // The control keeps its own normalized value, so it is pushed from the parameter once on
  // creation. The default rectangle is 60 by 22, a band's field.
  IVParameterControlQV* Field(int param, const IRECT& r = IRECT(63.f, 577.f, 123.f, 599.f)) {
    // The 16.0 is the gearing the drag tests rely on: a drag by the field's height moves 1/16 of
    // the range.
    auto* c = rig.Attach(new IVParameterControlQV(r, param, kStyle, 0, false, 16.0, true));
    c->SetValueFromDelegate(rig.delegate.Param(param).GetNormalized());
    return c;
  }
  double Real(int param) { return rig.delegate.Param(param).Value(); }
  // Setting the parameter does not reach an existing control by itself here, so its normalized
  // value is pushed as well.
  void SetReal(IControl& c, int param, double v) {
    rig.delegate.Param(param).Set(v);
    c.SetValueFromDelegate(rig.delegate.Param(param).GetNormalized());
  }
  // Presses at the centre, sends steps drag events of dy each from that same point, then releases.
  void Drag(const IControl& c, float dy, const IMouseMod& mod, int steps = 1) {
    const float x = c.GetRECT().MW(), y = c.GetRECT().MH();
    rig.ui->OnMouseDown(x, y, mod);
    for (int i = 0; i < steps; ++i) rig.ui->OnMouseDrag(x, y, 0.f, dy, mod);
    rig.ui->OnMouseUp(x, y, mod);
  }
  // Follows the event order of a double click: press, release, double-click, release.
  void DoubleClick(const IControl& c) {
    const float x = c.GetRECT().MW(), y = c.GetRECT().MH();
    rig.ui->OnMouseDown(x, y, kLeft);
    rig.ui->OnMouseUp(x, y, kLeft);
    rig.ui->OnMouseDoubleClick(x, y, kLeft);
    rig.ui->OnMouseUp(x, y, kLeft);
  }
  void Type(const char* text) {
    rig.ui->OnTextInput(text);
    rig.ui->OnKeyDown(kVK_RETURN, IMouseMod());
  }
  ControlRig rig;
};

TEST_F(ValueControls, DragByOwnHeightMovesOneGearingOfTheRange) {
  IVParameterControlQV* gain = Field(kGainP);
  Drag(*gain, -22.f, kLeft);  // up by its height: 96 dB / 16
  // 22 px on a 22 px field is 1/16 of the 96 dB range, 6 dB, counted from 0.
  EXPECT_NEAR(Real(kGainP), 6.0, 0.005);
  Drag(*gain, 22.f, kShift);  // down, Shift: ten times finer
  // 22 px down with Shift moves a tenth as far, 0.6 dB, so 6 - 0.6 = 5.4.
  EXPECT_NEAR(Real(kGainP), 5.4, 0.005);
  Drag(*gain, -220.f, kCtrl);  // Ctrl-drag: nothing (the press resets, the drag adds nothing)
  EXPECT_NEAR(Real(kGainP), 0.0, 0.005);
}

TEST_F(ValueControls, CtrlPressResetsAndAFollowingDragStartsFromTheDefault) {
  IVParameterControlQV* gain = Field(kGainP);
  // Starts at 12 dB so that a reset to 0 is visible.
  SetReal(*gain, kGainP, 12.0);
  const float x = gain->GetRECT().MW(), y = gain->GetRECT().MH();
  rig.ui->OnMouseDown(x, y, kCtrl);
  EXPECT_NEAR(Real(kGainP), 0.0, 1e-9);
  rig.ui->OnMouseDrag(x, y, 0.f, -22.f, kCtrl);  // still held: nothing
  EXPECT_NEAR(Real(kGainP), 0.0, 1e-9);
  rig.ui->OnMouseDrag(x, y, 0.f, -22.f, kLeft);  // Ctrl let go: from the default, not from 12
  rig.ui->OnMouseUp(x, y, kLeft);
  // 6 dB is the default 0 plus one field height, so the drag is measured from the reset value and
  // not from the 12 held before.
  EXPECT_NEAR(Real(kGainP), 6.0, 0.005);
}

TEST_F(ValueControls, SteppedDragSnapsButSmallMovesAddUp) {
  IVParameterControlQV* count = Field(kCountP);
  // 1 px is 1/22/16 of the range = 0.28 of a step: three moves stay, the fourth steps.
  const float x = count->GetRECT().MW(), y = count->GetRECT().MH();
  rig.ui->OnMouseDown(x, y, kLeft);
  std::vector<double> seen;
  for (int i = 0; i < 8; ++i) {
    rig.ui->OnMouseDrag(x, y, 0.f, -1.f, kLeft);
    seen.push_back(Real(kCountP));
  }
  rig.ui->OnMouseUp(x, y, kLeft);
  // 8 px add up to 8 × 0.284 = 2.27 steps, which snaps to 2. The fourth move at 1.14 steps and the
  // seventh at 1.99 show that the unsnapped sum carries on between moves.
  EXPECT_EQ(seen, (std::vector<double>{0, 0, 0, 1, 1, 1, 1, 2}));
}

// Gain moves by a share of its 96 dB range per notch: 1/100 plain, 1/1000 with Shift, 1/10 with
// Ctrl, and Ctrl wins when both are held. Count moves one step per event whatever the delta or
// modifiers.
TEST_F(ValueControls, WheelStepsShareOfRangeOrOneStep) {
  IVParameterControlQV* gain = Field(kGainP);
  IVParameterControlQV* count = Field(kCountP, IRECT(200.f, 10.f, 260.f, 32.f));
  const float gx = gain->GetRECT().MW(), gy = gain->GetRECT().MH();
  struct Case {
    IMouseMod mod;
    float d;
    double expected;
  } cases[] = {
      {IMouseMod(), 1.f, 0.96}, {IMouseMod(false, false, true), 1.f, 0.096},
      {IMouseMod(false, false, false, true), 1.f, 9.6}, {IMouseMod(false, false, true, true), 1.f, 9.6},
      {IMouseMod(), -2.f, -1.92},
  };
  for (const Case& c : cases) {
    // Each case restarts from 0, so the expected values are single-event changes, e.g. -2 notches
    // × 0.96 = -1.92.
    SetReal(*gain, kGainP, 0.0);
    rig.ui->OnMouseWheel(gx, gy, c.mod, c.d);
    EXPECT_NEAR(Real(kGainP), c.expected, 1e-9) << c.d;
  }
  const float cx = count->GetRECT().MW(), cy = count->GetRECT().MH();
  rig.ui->OnMouseWheel(cx, cy, IMouseMod(), 5.f);
  EXPECT_EQ(Real(kCountP), 1.0);  // one step whatever the delta
  rig.ui->OnMouseWheel(cx, cy, IMouseMod(false, false, false, true), 0.2f);
  EXPECT_EQ(Real(kCountP), 2.0);
  rig.ui->OnMouseWheel(cx, cy, IMouseMod(), -3.f);
  // From 2, a delta of -3 still moves only one step down, to 1.
  EXPECT_EQ(Real(kCountP), 1.0);
}

TEST_F(ValueControls, DoubleClickOpensTheFieldInTheControlsStyle) {
  IVParameterControlQV* freq = Field(kFreqP);
  DoubleClick(*freq);
  ASSERT_TRUE(rig.ui->TextEntryIsOpen());
  // The entry opens on the current value as the frequency field formats it.
  EXPECT_EQ(rig.ui->TextEntryText(), "1000.000");
  rig.ui->Clear();
  IRECT region;
  rig.ui->DrawDirty(region);
  bool drawnInStyle = false;
  // The entry's text must appear among the DrawText calls of the dirty redraw.
  for (const auto& call : rig.ui->Named("DrawText"))
    if (call.text == "1000.000") drawnInStyle = true;
  EXPECT_TRUE(drawnInStyle);
  // Escape closes the entry without committing, so the value stays 1000.
  rig.ui->OnKeyDown(kVK_ESCAPE, IMouseMod());
  EXPECT_FALSE(rig.ui->TextEntryIsOpen());
  EXPECT_EQ(Real(kFreqP), 1000.0);
}

// typed goes in as one text input; expected is the real value after Return, within 1e-6.
struct TypedCase {
  int param;
  const char* typed;
  const char* shown;  // what the field holds after typing
  double expected;
};

class TypedValues : public ValueControls, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedValues, CharacterFilterAndParsing) {
  const TypedCase& c = GetParam();
  IVParameterControlQV* field = Field(c.param);
  DoubleClick(*field);
  rig.ui->OnTextInput(c.typed);
  EXPECT_EQ(rig.ui->TextEntryText(), c.shown);
  rig.ui->OnKeyDown(kVK_RETURN, IMouseMod());
  EXPECT_NEAR(Real(c.param), c.expected, 1e-6) << c.typed;
}

// k is a decimal point inside a number and means thousands at the end; other letters are dropped
// as typed. Frequency clamps to 10..48000, so 99k gives 48000 and 1 gives 10. The integer Count
// field drops '.' and k, turning "3.5" into 35, and accepts "-4" as text but clamps it to 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, TypedValues,
    ::testing::Values(TypedCase{kFreqP, "1k2", "1k2", 1200.0},           // k as the decimal point
                      TypedCase{kFreqP, "1.5k", "1.5k", 1500.0},         // thousands
                      TypedCase{kFreqP, "2K5", "2K5", 2500.0},
                      TypedCase{kFreqP, "abc12xyz", "12", 12.0},         // letters refused
                      TypedCase{kFreqP, "99k", "99k", 48000.0},          // above the range: clamped
                      TypedCase{kFreqP, "1", "1", 10.0},                 // below: clamped
                      TypedCase{kGainP, "-3.25", "-3.25", -3.25},
                      TypedCase{kCountP, "3.5", "35", 35.0},             // an integer refuses '.'
                      TypedCase{kCountP, "7k", "7", 7.0},
                      TypedCase{kCountP, "-4", "-4", 0.0}));

// Empty text, a lone sign, a lone k and ".+" hold no number. The frequency stays 1000, and exactly
// one message is shown, quoting the text and naming the parameter "Freq 1".
TEST_F(ValueControls, TextThatHoldsNoNumberKeepsTheValueAndSaysSo) {
  IVParameterControlQV* freq = Field(kFreqP);
  for (const char* typed : {"", "-", "k", ".+"}) {
    // Cleared each round so the size check counts only this commit's message.
    rig.ui->ownShown.clear();
    DoubleClick(*freq);
    rig.ui->OnKeyDown(kVK_BACK, IMouseMod());  // the initial text is selected: gone
    rig.ui->OnTextInput(typed);
    rig.ui->OnKeyDown(kVK_RETURN, IMouseMod());
    EXPECT_EQ(Real(kFreqP), 1000.0) << typed;
    ASSERT_EQ(rig.ui->ownShown.size(), 1u) << typed;
    EXPECT_EQ(rig.ui->ownShown[0].text, std::string("\"") + typed + "\" is not a number: Freq 1 keeps its value.");
  }
}

TEST_F(ValueControls, NoPromptMeansNoField) {
  // With the fifth constructor argument true instead of false, a double-click opens no entry.
  auto* field = rig.Attach(new IVParameterControlQV(IRECT(10, 10, 70, 32), kGainP, kStyle, 0, true, 16.0, true));
  DoubleClick(*field);
  EXPECT_FALSE(rig.ui->TextEntryIsOpen());
}

// The text shows two decimals and the unit when the last constructor argument is true; disabled,
// it keeps its colour at alpha 127, half of 255.
TEST_F(ValueControls, DrawsDisplayTextWithUnitAndHalvesAlphaWhenDisabled) {
  IVParameterControlQV* gain = Field(kGainP);
  SetReal(*gain, kGainP, -3.5);
  rig.Redraw();
  auto texts = rig.ui->Named("DrawText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "-3.50 dB");
  EXPECT_EQ(texts[0].color, COLOR_WHITE);
  gain->SetDisabled(true);
  rig.Redraw();
  texts = rig.ui->Named("DrawText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].color.A, 127);
  // Without a unit.
  auto* bare = rig.Attach(new IVParameterControlQV(IRECT(10, 10, 70, 32), kGainP, kStyle, 0, false, 16.0, false));
  // The bare field shares gain's parameter but was not touched by SetReal, so it takes gain's
  // normalized value directly.
  bare->SetValueFromDelegate(gain->GetValue());
  rig.Redraw();
  bool found = false;
  // Both fields draw now, so the bare text is searched for among all DrawText calls.
  for (const auto& call : rig.ui->Named("DrawText")) found |= call.text == "-3.50";
  EXPECT_TRUE(found);
}

struct HzCase {
  double value;
  const char* text;
};

class HzFormat : public ::testing::TestWithParam<HzCase> {};

// Decimals are chosen after rounding: 99.9994 keeps three as 99.999, 99.9996 rounds to 100.00 with
// two, and 999.9996 rounds to 1000.0 with one. 12500 and 48000 show none.
TEST_P(HzFormat, DecimalsByTheRoundedValue) {
  EXPECT_EQ(IVParameterControlHzQV::FormatHz(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, HzFormat,
                         ::testing::Values(HzCase{10.0, "10.000"}, HzCase{99.9994, "99.999"},
                                           HzCase{99.9996, "100.00"}, HzCase{999.994, "999.99"},
                                           HzCase{999.9996, "1000.0"}, HzCase{9999.96, "10000.0"},
                                           HzCase{12500.0, "12500"}, HzCase{48000.0, "48000"}));

// The Hz field draws the FormatHz text followed by " Hz".
TEST_F(ValueControls, HzFieldDrawsItsFormatWithTheUnit) {
  auto* freq = rig.Attach(new IVParameterControlHzQV(IRECT(63.f, 553.f, 123.f, 575.f), kFreqP, kStyle, 0, false,
                                                     16.0, true));
  for (const HzCase& c : {HzCase{99.9994, "99.999 Hz"}, HzCase{99.9996, "100.00 Hz"},
                          HzCase{999.9996, "1000.0 Hz"}, HzCase{12500.0, "12500 Hz"}}) {
    SetReal(*freq, kFreqP, c.value);
    rig.Redraw();
    const auto texts = rig.ui->Named("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.text);
  }
  EXPECT_TRUE(rig.ui->Named("FillRect").empty());  // no background
}

// A band's 60-px field holds "30.000 Hz" only at a smaller size: the text shrinks to fit
// (a pixel each side) rather than running into the next band's field.
TEST_F(ValueControls, ValueTextWiderThanItsFieldIsDrawnSmallerToFit) {
  auto* freq = rig.Attach(new IVParameterControlHzQV(IRECT(63.f, 553.f, 123.f, 575.f), kFreqP, kStyle, 0, false,
                                                     16.0, true));
  for (const double hz : {30.0, 4400.0, 22000.0}) {
    SetReal(*freq, kFreqP, hz);
    rig.Redraw();
    const auto texts = rig.ui->Named("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    // The fifth number recorded for the DrawText call is read as the font size actually used.
    IText drawn = kStyle.WithSize(texts[0].nums[4]);
    IRECT box = freq->GetRECT();
    const float width = rig.ui->IGraphics::MeasureText(drawn, texts[0].text.c_str(), box);
    // 58 is the 60 px field less a pixel on each side.
    EXPECT_LE(width, 58.f + 0.01f) << texts[0].text;
    IRECT full = freq->GetRECT();
    const bool fitsAsIs = rig.ui->IGraphics::MeasureText(kStyle, texts[0].text.c_str(), full) <= 58.f;
    // The size may shrink only when the text does not fit at the style's own size, so text that
    // fits is drawn unchanged.
    EXPECT_EQ(texts[0].nums[4] == kStyle.mSize, fitsAsIs) << texts[0].text;
  }
}

TEST_F(ValueControls, HiddenControlHoldsTheValueAndDrawsNothing) {
  auto* hidden = rig.Attach(new IVParameterControlHiddenQV(IRECT(), kGainP));
  // The hidden control takes the value sent for its parameter, 0.75 normalized, like any other
  // control.
  rig.ui->SendParameterValueFromDelegate(kGainP, 0.75, true);
  EXPECT_DOUBLE_EQ(hidden->GetValue(), 0.75);
  rig.Redraw();
  for (const auto& call : rig.ui->calls)
    if (call.name != "PathClipRegion") ADD_FAILURE() << call.name;  // the context's own clip
}

// ---- The knob ----

class KnobTest : public ValueControls {
 protected:
  // A 40 by 40 strip of 101 frames on Count, one frame per integer 0..100. Gearing 4.0 and the
  // background colour are fixed; the text position, the direction and the always flag vary per
  // test.
  IBKnobMultiControlQV* Knob(int textPosition, int direction = 0, bool always = false) {
    const IBitmap bitmap = rig.Strip("knob.png", 40, 40, 101);
    auto* k = rig.Attach(new IBKnobMultiControlQV(16.f, 131.f, kCountP, bitmap, IText(14.f, COLOR_WHITE, "Bold"),
                                                  4.0, 0.f, IColor(128, 19, 22, 26), 5, direction, false, true,
                                                  true, textPosition, always, true));
    return k;
  }
};

// The value box is as wide as "00000" measured in the knob's style and centred on x = 36 (16 + 40
// / 2). Position 0 puts its top at 131, position 1 centres it on 151, and position 2 puts its
// bottom at 171.
TEST_F(KnobTest, ValueTextRectByTextPosition) {
  IRECT measured(16.f, 131.f, 56.f, 171.f);
  // The rectangle passed in comes back as the text's bounds, and its height is the one the box
  // must have.
  const float width = rig.ui->MeasureText(IText(14.f, COLOR_WHITE, "Bold"), "00000", measured);
  const float height = measured.H();
  ASSERT_GT(width, 10.f);
  ASSERT_GT(height, 5.f);
  struct Case {
    int position;
    float top;
  } cases[] = {{0, 131.f}, {1, 151.f - height / 2.f}, {2, 171.f - height}};
  for (const Case& c : cases) {
    IBKnobMultiControlQV* knob = Knob(c.position);
    const IRECT r = knob->GetValueTextRect();
    EXPECT_NEAR(r.L, 36.f - width / 2.f, 0.01f) << c.position;
    EXPECT_NEAR(r.R, 36.f + width / 2.f, 0.01f);
    EXPECT_NEAR(r.T, c.top, 0.01f) << c.position;
    EXPECT_NEAR(r.H(), height, 0.01f);
  }
}

TEST_F(KnobTest, ValueTextOnlyWhileHovered) {
  IBKnobMultiControlQV* knob = Knob(1);
  rig.delegate.Param(kCountP).Set(42);
  // Parameter and control are set separately: 42 real is 0.42 normalized on 0..100.
  knob->SetValueFromDelegate(0.42);
  rig.Redraw();
  ASSERT_EQ(rig.ui->Named("DrawBitmap").size(), 1u);
  EXPECT_EQ(rig.ui->Named("DrawBitmap")[0].nums[4], 43.f);  // frame 1 + 42
  EXPECT_TRUE(rig.ui->Named("DrawText").empty());
  rig.ui->OnMouseOver(knob->GetRECT().MW(), knob->GetRECT().MH(), IMouseMod());
  EXPECT_TRUE(knob->IsHovered());
  rig.Redraw();
  ASSERT_EQ(rig.ui->Named("DrawText").size(), 1u);
  // While hovered, the value shows with its unit over one filled box in the background colour
  // given to the constructor.
  EXPECT_EQ(rig.ui->Named("DrawText")[0].text, "42 x");
  const auto fills = rig.ui->Named("FillRect");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].color, IColor(128, 19, 22, 26));
  rig.ui->OnMouseOut();
  EXPECT_FALSE(knob->IsHovered());
  rig.Redraw();
  EXPECT_TRUE(rig.ui->Named("DrawText").empty());
}

TEST_F(KnobTest, InvertedDirectionAndKnobWheelGrid) {
  IBKnobMultiControlQV* knob = Knob(1, 2);
  const float x = knob->GetRECT().MW(), y = knob->GetRECT().MH();
  rig.ui->OnMouseDown(x, y, kLeft);
  rig.ui->OnMouseDrag(x, y, 0.f, 40.f, kLeft);  // down by its height: up by a quarter
  rig.ui->OnMouseUp(x, y, kLeft);
  // At gearing 4 on 0..100, a quarter of the range is 25.
  EXPECT_EQ(Real(kCountP), 25.0);
  rig.ui->OnMouseWheel(x, y, IMouseMod(), 3.f);
  // On a knob the wheel moves one step, from 25 to 26, however large the delta.
  EXPECT_EQ(Real(kCountP), 26.0);
}

TEST_F(KnobTest, DoubleClickOpensTheFieldOverTheValueText) {
  IBKnobMultiControlQV* knob = Knob(2);
  // Text position 2 places the entry over the value text; Return then commits 64.
  DoubleClick(*knob);
  ASSERT_TRUE(rig.ui->TextEntryIsOpen());
  Type("64");
  EXPECT_EQ(Real(kCountP), 64.0);
}

// A value typed into a band's field activates the band, although the pointer has moved on
// to another control before the value is committed.
TEST(TypedBandValue, ActivatesTheBandItWasTypedFor) {
  // Band 2's frequency field sits above band 5's gain field. The pointer hovers the first field,
  // opens its entry, then moves to the second before Return.
  PluginRig rig;
  const int freq = BandParamIndex(kFilter_Freq, 2), active = BandParamIndex(kFilter_Active, 2);
  ASSERT_EQ(rig.Value(active), 0.0);
  auto* field = rig.Attach(new IVParameterControlHzQV(IRECT(191.f, 553.f, 251.f, 575.f), freq, kStyle, 0, false,
                                                      16.0, true));
  auto* other = rig.Attach(new IVParameterControlQV(IRECT(191.f, 577.f, 251.f, 599.f),
                                                    BandParamIndex(kFilter_Gain, 5), kStyle, 0, false, 16.0, true));
  // -2 marks an action function that never ran.
  int mouseOverDuringCommit = -2;
  // Records which control the context reports under the pointer at the moment the value is
  // committed.
  field->SetActionFunction([&](IControl* c) { mouseOverDuringCommit = c->GetUI()->GetMouseOverIdx(); });
  const float x = field->GetRECT().MW(), y = field->GetRECT().MH();
  rig.ui->OnMouseOver(x, y, IMouseMod());
  rig.ui->OnMouseDown(x, y, kLeft);
  rig.ui->OnMouseUp(x, y, kLeft);
  rig.ui->OnMouseDoubleClick(x, y, kLeft);
  rig.ui->OnMouseUp(x, y, kLeft);
  ASSERT_TRUE(rig.ui->TextEntryIsOpen());
  rig.ui->OnTextInput("1k2");
  rig.ui->OnMouseOver(other->GetRECT().MW(), other->GetRECT().MH(), IMouseMod());
  rig.ui->OnKeyDown(kVK_RETURN, IMouseMod());
  EXPECT_NEAR(rig.Value(freq), 1200.0, 1e-6);
  // Committing a band's frequency also switches that band's Active parameter from 0 to 1.
  EXPECT_EQ(rig.Value(active), 1.0);
  // During the commit the context must report the edited field, not the control the pointer moved
  // to.
  EXPECT_EQ(mouseOverDuringCommit, rig.ui->GetControlIdx(field));
}

}  // namespace
