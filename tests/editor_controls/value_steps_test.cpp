/*
 * Tests the value arithmetic shared by the editor controls, all on normalized values from 0 to 1.
 * DragDelta turns a pointer move into a change scaled by the control's size, direction and
 * gearing. The other helpers take a parameter and its current normalized value and snap or move
 * it, depending on whether the parameter is stepped and which modifiers are held. The wheel and
 * unit steps clamp at the ends, and a null parameter is treated as unstepped.
 */
#include "editor/value_steps.h"

#include <gtest/gtest.h>

#include "core/param_ids.h"
#include "core/param_table.h"
#include "platform/plug/iparam.h"

namespace {

IParam& HostParam(IParam& param, int index) {
  // Sets the parameter up from its table entry at the table's own default.
  InitHostParam(param, index, ParamTableDefault(index));
  return param;
}

const IRECT kField(63.f, 577.f, 123.f, 599.f);  // a band's gain field, 22 high

TEST(DragDelta, OwnHeightUpIsOneGearingOfTheRange) {
  // A drag up by the 22 px height moves 1/16 of the range at gearing 16; the fine flag makes it
  // 1/160.
  EXPECT_DOUBLE_EQ(DragDelta(0, kField, 0.f, -22.f, 16.0, false), 1.0 / 16.0);
  EXPECT_DOUBLE_EQ(DragDelta(0, kField, 0.f, -22.f, 16.0, true), 1.0 / 160.0);
  EXPECT_DOUBLE_EQ(DragDelta(0, kField, 0.f, 22.f, 16.0, false), -1.0 / 16.0);
  EXPECT_DOUBLE_EQ(DragDelta(0, kField, 30.f, 0.f, 16.0, false), 0.0);  // vertical ignores x
  // Horizontal direction measures dx against the 60 px width: 60 / 60 / 4 = 0.25.
  EXPECT_DOUBLE_EQ(DragDelta(1, kField, 60.f, -22.f, 4.0, false), 0.25);  // horizontal: right increases
  EXPECT_DOUBLE_EQ(DragDelta(2, kField, 0.f, 22.f, 16.0, false), 1.0 / 16.0);  // inverted: down increases
  EXPECT_DOUBLE_EQ(DragDelta(0, IRECT(), 0.f, 5.f, 16.0, false), 0.0);  // no area, no change
}

TEST(SnapDragValue, MultiplesOfTheStepCountedFromZero) {
  IParam count;
  // Count runs -5..5 in 10 steps, 0.1 normalized each. Snapping truncates the real value towards
  // zero: 0.37 is -1.3, which becomes -1, normalized 0.4; 0.05 is -4.5, which becomes -4,
  // normalized 0.1.
  count.InitInt("Count", 0, -5, 5);
  struct Case {
    double in, out;
  } cases[] = {
      {0.0, 0.0}, {1.0, 1.0}, {0.4, 0.4},
      {0.83, 0.8},     // real 3.3 -> 3
      {0.55, 0.5},     // 0.5 -> 0
      {0.37, 0.4},     // -1.3 -> -1: towards zero, the grid is counted from 0, not from -5
      {0.39999, 0.4},  // -1.0001 -> -1
      {0.05, 0.1},     // -4.5 -> -4
  };
  for (const Case& c : cases) EXPECT_NEAR(SnapDragValue(&count, c.in), c.out, 1e-12) << c.in;

  IParam gain;
  HostParam(gain, kOutputGain);  // not stepped
  // An unstepped parameter passes the value through unchanged, and so does a null one below.
  EXPECT_DOUBLE_EQ(SnapDragValue(&gain, 0.12345), 0.12345);
  EXPECT_DOUBLE_EQ(SnapDragValue(nullptr, 0.12345), 0.12345);
}

// On the -48..48 gain, one notch is 0.01 normalized, 0.001 with Shift and 0.1 with Ctrl, scaled by
// the delta: -2 notches from 0.5 give 0.48.
TEST(WheelValue, NonSteppedMovesByShareOfRange) {
  IParam gain;
  HostParam(gain, kOutputGain);
  const IMouseMod plain, shift(false, false, true), ctrl(false, false, false, true), both(false, false, true, true);
  EXPECT_DOUBLE_EQ(WheelValue(&gain, 0.5, plain, 1.f, WheelGrid::kThousandths), 0.51);
  EXPECT_DOUBLE_EQ(WheelValue(&gain, 0.5, shift, 1.f, WheelGrid::kThousandths), 0.501);
  EXPECT_DOUBLE_EQ(WheelValue(&gain, 0.5, ctrl, 1.f, WheelGrid::kThousandths), 0.6);
  EXPECT_DOUBLE_EQ(WheelValue(&gain, 0.5, both, 1.f, WheelGrid::kThousandths), 0.6);  // Ctrl wins
  EXPECT_DOUBLE_EQ(WheelValue(&gain, 0.5, plain, -2.f, WheelGrid::kThousandths), 0.48);
  EXPECT_DOUBLE_EQ(WheelValue(nullptr, 0.5, plain, 1.f, WheelGrid::kThousandths), 0.51);
}

// Count 0..10 moves by its 0.1 step in the direction of the delta's sign, whatever its size. The
// result is clamped to 0..1, and a zero delta does not move.
TEST(WheelValue, SteppedMovesOneStepWhateverTheDelta) {
  IParam count;
  count.InitInt("Count", 0, 0, 10);
  const IMouseMod plain, ctrl(false, false, false, true);
  EXPECT_NEAR(WheelValue(&count, 0.3, plain, 3.f, WheelGrid::kThousandths), 0.4, 1e-12);
  EXPECT_NEAR(WheelValue(&count, 0.3, ctrl, 0.1f, WheelGrid::kThousandths), 0.4, 1e-12);
  EXPECT_NEAR(WheelValue(&count, 0.3, plain, -0.5f, WheelGrid::kThousandths), 0.2, 1e-12);
  EXPECT_NEAR(WheelValue(&count, 1.0, plain, 1.f, WheelGrid::kThousandths), 1.0, 1e-12);  // clamped
  EXPECT_NEAR(WheelValue(&count, 0.0, plain, -1.f, WheelGrid::kStep), 0.0, 1e-12);
  EXPECT_NEAR(WheelValue(&count, 0.3, plain, 0.f, WheelGrid::kThousandths), 0.3, 1e-12);  // no delta, no step
}

TEST(WheelValue, FieldRoundsToThousandthsKnobToItsStep) {
  IParam fine;
  fine.InitDouble("Fine", 0.0, 0.0, 10.0, 0.0004, "", IParam::kFlagStepped);
  const IMouseMod plain;
  // From 1.0 one step up is 1.0004: the field's grid of 0.001 takes it back to 1.0, the
  // knob keeps it.
  EXPECT_NEAR(WheelValue(&fine, 0.1, plain, 1.f, WheelGrid::kThousandths) * 10.0, 1.0, 1e-9);
  EXPECT_NEAR(WheelValue(&fine, 0.1, plain, 1.f, WheelGrid::kStep) * 10.0, 1.0004, 1e-9);
  IParam tenth;
  tenth.InitDouble("Tenth", 0.0, 0.0, 10.0, 0.1, "", IParam::kFlagStepped);
  // With a 0.1 step both grids agree: 2.5 + 0.1 = 2.6.
  EXPECT_NEAR(WheelValue(&tenth, 0.25, plain, 1.f, WheelGrid::kThousandths) * 10.0, 2.6, 1e-9);
  EXPECT_NEAR(WheelValue(&tenth, 0.25, plain, 1.f, WheelGrid::kStep) * 10.0, 2.6, 1e-9);
}

// StepInUnits lands on the unit grid: from 2.4, one unit up gives 3.0 and one down gives 1.0, not
// 3.4 and 1.4. Shift uses a tenth of a unit, giving 2.5.
TEST(StepInUnits, OneUnitOfTheRealScale) {
  IParam gain;
  HostParam(gain, kOutputGain);  // -48..48
  const IMouseMod plain, shift(false, false, true), ctrl(false, false, false, true);
  auto real = [&](double normalized) { return gain.FromNormalized(normalized); };
  const double at2_4 = gain.ToNormalized(2.4);
  EXPECT_NEAR(real(StepInUnits(gain, at2_4, plain, 1.f)), 3.0, 1e-9);
  EXPECT_NEAR(real(StepInUnits(gain, at2_4, plain, -1.f)), 1.0, 1e-9);
  EXPECT_NEAR(real(StepInUnits(gain, at2_4, shift, 1.f)), 2.5, 1e-9);
  EXPECT_NEAR(real(StepInUnits(gain, at2_4, ctrl, 1.f)), 6.0, 1e-9);
  EXPECT_DOUBLE_EQ(StepInUnits(gain, 1.0, ctrl, 1.f), 1.0);  // clamped at the top
}

}  // namespace
