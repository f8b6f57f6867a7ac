/*
 * Checks IParam, the parameter type, through its public calls: the display precision taken from a
 * step, rounding and clamping, initialisation with its default and previous value, the mapping to
 * and from the normalised range, and text formatting and parsing. Each test builds its own IParam
 * and calls one of the Init functions before anything else, because the first initialiser fixes
 * the parameter's kind. Every formatting expectation goes through the Text helper, so it also
 * exercises FormatValueText's cut to the fixed output field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "platform/plug/iparam.h"

namespace {

// Formats one value into a buffer of IParam::kMaxTextLen and returns the text up to its
// terminator. The defaults format a plain value with display texts enabled.
std::string Text(const IParam& p, double value, bool normalized = false, bool texts = true) {
  char out[IParam::kMaxTextLen];
  p.FormatValueText(value, normalized, texts, out);
  return out;
}

TEST(IParamPrecision, SmallestPowerOfTenThatMakesTheStepWhole) {
  struct Case {
    double step;
    int precision;
  };
  // Precision is the smallest number of decimals that makes the step whole. For example, 0.25
  // needs 2 because 0.25 × 100 = 25. Steps that never become whole, such as 1/3, stop at 6, and so
  // does 1e-12. A step of 0 gives 0, and the sign is ignored: -0.01 gives 2.
  const Case kCases[] = {{1, 0},    {5, 0},     {0, 0},      {0.5, 1},   {0.1, 1},
                         {0.3, 1},  {0.01, 2},  {0.25, 2},   {0.07, 2},  {0.001, 3},
                         {0.125, 3}, {1e-5, 5}, {0.00001, 5}, {1e-6, 6}, {1e-12, 6},
                         {1.0 / 3.0, 6}, {-0.01, 2}};
  for (const Case& c : kCases)
    EXPECT_EQ(IParam::PrecisionForStep(c.step), c.precision) << "step " << c.step;

  IParam real, integer;
  real.InitDouble("r", 0, 0, 1, 0.05);
  integer.InitInt("i", 0, 0, 10);
  // A 0.05 step gives two decimals. InitInt takes no step and always shows 0 decimals.
  EXPECT_EQ(real.DisplayPrecision(), 2);
  EXPECT_EQ(integer.DisplayPrecision(), 0);
}

TEST(IParamConstrain, RoundsSteppedValuesHalfAwayFromZeroThenClamps) {
  IParam p;
  p.InitDouble("x", 0, -10, 10, 0.25, "", IParam::kFlagStepped);
  struct Case {
    double in, out;
  };
  // With a step of 0.25, 0.375 is 1.5 steps and rounds away from zero to 0.5, while 0.3 is 1.2
  // steps and goes to 0.25. 9.99 is 39.96 steps and becomes 10. Infinity clamps to the top and NaN
  // comes out as the minimum, -10.
  const Case kCases[] = {{0.3, 0.25},   {0.375, 0.5}, {-0.375, -0.5}, {0.125, 0.25},
                         {-0.125, -0.25}, {9.99, 10},  {11, 10},       {-1e300, -10},
                         {std::numeric_limits<double>::infinity(), 10},
                         {std::nan(""), -10}};
  for (const Case& c : kCases) EXPECT_EQ(p.Constrain(c.in), c.out) << c.in;

  IParam free;
  free.InitDouble("y", 0, -1, 1, 0.25);
  EXPECT_EQ(free.Constrain(0.3), 0.3);  // not stepped: only clamped
  EXPECT_EQ(free.Constrain(2), 1);
}

TEST(IParamInit, DefaultIsRoundedToTheStepAndClampedPreviousValueKept) {
  IParam p;
  // GetDefault keeps the raw 0.3, but the value is constrained: 0.3 is 1.2 steps, so it becomes
  // 0.25.
  p.InitDouble("x", 0.3, 0, 1, 0.25, "", IParam::kFlagStepped);
  EXPECT_EQ(p.Value(), 0.25);
  EXPECT_EQ(p.GetDefault(), 0.3);
  p.Set(0.75);
  // Re-initialising clamps the new default 5 to the maximum 1, and the value held before the call,
  // 0.75, becomes the previous value.
  p.InitDouble("x", 5, 0, 1, 0.1);
  EXPECT_EQ(p.Value(), 1.0);
  EXPECT_EQ(p.PreviousValue(), 0.75);
  // The kind is the first initialiser's.
  p.InitEnum("e", 1, 3);
  EXPECT_EQ(p.Type(), IParam::kTypeDouble);
  // The parameter stays stepped, even though the later calls pass no kFlagStepped.
  EXPECT_TRUE(p.IsStepped());

  IParam e;
  // A default of 7 is clamped to 2, the last of three entries. Enumerations get kFlagStepped added
  // to whatever flags they are given.
  e.InitEnum("e", 7, 3, "", IParam::kFlagMeta);
  EXPECT_EQ(e.Type(), IParam::kTypeEnum);
  EXPECT_EQ(e.Value(), 2);
  EXPECT_EQ(e.Flags(), IParam::kFlagMeta | IParam::kFlagStepped);

  IParam b;
  b.InitBool("b", true);
  EXPECT_EQ(b.Value(), 1);
  // A bool shows its values as "off" and "on", and parses those texts back.
  EXPECT_EQ(Text(b, 0), "off");
  EXPECT_EQ(b.ParseValueText("on"), 1);
}

TEST(IParamInit, TextsLongerThanTheFieldsAreCut) {
  IParam p;
  const std::string longText(40, 'x');
  // A 40-character name, label, group and display text are each cut to 31 characters.
  p.InitInt(longText.c_str(), 0, 0, 3, longText.c_str(), 0, longText.c_str());
  p.SetDisplayText(1, longText.c_str());
  EXPECT_EQ(std::string(p.Name()), longText.substr(0, 31));
  EXPECT_EQ(std::string(p.Label()), longText.substr(0, 31));
  EXPECT_EQ(std::string(p.Group()), longText.substr(0, 31));
  EXPECT_EQ(Text(p, 1), longText.substr(0, 31));
}

TEST(IParamValue, EverySetterKeepsThePreviousValue) {
  IParam p;
  p.InitDouble("x", 0.5, 0, 1, 0.01);
  p.Set(0.2);
  EXPECT_EQ(p.PreviousValue(), 0.5);
  // Set, SetNormalized and SetToDefault each move the current value into PreviousValue before
  // changing it.
  p.SetNormalized(0.9);
  EXPECT_EQ(p.Value(), 0.9);
  EXPECT_EQ(p.PreviousValue(), 0.2);
  p.SetToDefault();
  EXPECT_EQ(p.Value(), 0.5);
  EXPECT_EQ(p.PreviousValue(), 0.9);
  p.Set(2.5);  // Set stores what it is given
  EXPECT_EQ(p.Value(), 2.5);
}

TEST(IParamShape, LinearEndsAreExactAndBadExponentialRangesMapLinearly) {
  IParam lin;
  // The ends of a linear range come out exactly, with no rounding error from min + n × (max −
  // min). A normalised value beyond 1 clamps to the top. NaN maps to the minimum one way and to 0
  // the other way.
  lin.InitDouble("x", 0, -0.3, 0.7, 0.001);
  EXPECT_EQ(lin.FromNormalized(1.0), 0.7);
  EXPECT_EQ(lin.FromNormalized(0.0), -0.3);
  EXPECT_EQ(lin.FromNormalized(2.0), 0.7);
  EXPECT_EQ(lin.FromNormalized(std::nan("")), -0.3);
  EXPECT_EQ(lin.ToNormalized(5.0), 1.0);
  EXPECT_EQ(lin.ToNormalized(std::nan("")), 0.0);

  IParam exp;
  // This exponential range crosses zero, so it is mapped linearly, which puts 0 at the midpoint
  // 0.5.
  exp.InitDouble("x", 0, -1, 1, 0.001, "", 0, "", IParam::kShapeExp);
  EXPECT_EQ(exp.ToNormalized(0.0), 0.5);
  EXPECT_EQ(exp.FromNormalized(0.5), 0.0);

  IParam empty;
  // With min equal to max there is nothing to divide by: ToNormalized gives 0, and FromNormalized
  // returns the only value.
  empty.InitDouble("x", 3, 3, 3, 1);
  EXPECT_EQ(empty.ToNormalized(3), 0.0);
  EXPECT_EQ(empty.FromNormalized(0.7), 3.0);
}

// printf in the "C" locale is the oracle for the number formats.
TEST(IParamFormat, NumbersMatchPrintf) {
  // The fixed seed keeps the 2000 values per step reproducible. Scaling by 10^-(i % 6) spreads the
  // magnitudes from 1e5 down to 1. ASSERT stops at the first value that differs from printf.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> value(-1e5, 1e5);
  const double kSteps[] = {0.1, 0.01, 0.001, 0.0001, 0.00001, 1e-7};
  for (double step : kSteps) {
    IParam plain, sign;
    plain.InitDouble("x", 0, -1e6, 1e6, step);
    sign.InitDouble("x", 0, -1e6, 1e6, step, "", IParam::kFlagSignDisplay);
    const int precision = plain.DisplayPrecision();
    for (int i = 0; i < 2000; ++i) {
      const double v = value(rng) * std::pow(10.0, -static_cast<int>(i % 6));
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.*f", precision, v);
      ASSERT_EQ(Text(plain, v), expected) << v;
      std::snprintf(expected, sizeof expected, "%+.*f", precision, v);
      ASSERT_EQ(Text(sign, v), expected) << v;
    }
  }
  IParam whole;
  whole.InitDouble("x", 0, -1e6, 1e6, 1);
  // A whole step prints an integer rounded half away from zero, as std::round does: 2.5 gives 3,
  // -2.5 gives -3, and -0.4 gives "0", not "-0".
  for (double v : {2.5, -2.5, 0.49, -0.4, 12345.5, -99999.7}) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%d", static_cast<int>(std::round(v)));
    EXPECT_EQ(Text(whole, v), expected) << v;
  }
}

TEST(IParamFormat, FlagsDisplayModesAndTexts) {
  IParam negated;
  // Negated display shows the value with its sign flipped, and parsing flips it back: "2" gives
  // -2.
  negated.InitDouble("x", 0, -10, 10, 0.01, "", IParam::kFlagNegateDisplay);
  EXPECT_EQ(Text(negated, 1.5), "-1.50");
  EXPECT_EQ(Text(negated, 0.0), "0.00");  // -0 shows as 0
  EXPECT_EQ(negated.ParseValueText("2"), -2);

  IParam sign;
  sign.InitDouble("x", 0, -10, 10, 0.01, "", IParam::kFlagSignDisplay);
  EXPECT_EQ(Text(sign, 1.5), "+1.50");
  EXPECT_EQ(Text(sign, -1.5), "-1.50");
  // The sign flag puts no plus on zero, and -0 is shown without a sign as well.
  EXPECT_EQ(Text(sign, 0.0), "0.00");
  EXPECT_EQ(Text(sign, -0.0), "0.00");

  IParam mapped;
  mapped.InitDouble("x", 0, 0, 1, 0.01);
  // Range-mapped display shows 0..1 as 20..120, so 0.5 becomes 20 + 0.5 × 100 = 70, and parsing
  // "70" inverts that.
  mapped.SetDisplayMode(IParam::kDisplayRangeMapped, 20, 120);
  EXPECT_EQ(Text(mapped, 0.5), "70.00");
  EXPECT_EQ(mapped.ParseValueText("70"), 0.5);

  IParam bipolar;
  bipolar.InitDouble("x", 0, -1, 1, 0.01);
  // Positive values scale by the upper bound and negative ones by the lower: 0.5 × 12 = 6 and -0.5
  // × 60 = -30. At -0.99 the result is -59.4, below the floor of -59, so it shows "-inf " with its
  // trailing space.
  bipolar.SetDisplayMode(IParam::kDisplayBipolarScaled, -60, 12);
  bipolar.SetFloor(-59);
  EXPECT_EQ(Text(bipolar, 0.5), "6.00");
  EXPECT_EQ(Text(bipolar, -0.5), "-30.00");
  EXPECT_EQ(Text(bipolar, -0.99), "-inf ");
  EXPECT_EQ(bipolar.ParseValueText("6"), 0.5);
  EXPECT_EQ(bipolar.ParseValueText("-30"), -0.5);
  bipolar.SetDisplayMode(IParam::kDisplayBipolarScaled, 0, 12);
  EXPECT_EQ(bipolar.ParseValueText("-30"), 0.0);  // divisor 0

  IParam texts;
  texts.InitDouble("x", 0, 0, 10, 0.1);
  texts.SetDisplayText(1, "");
  texts.SetDisplayText(2, "two");
  texts.SetDisplayText(2, "second two");
  EXPECT_EQ(Text(texts, 1), "1.0");  // empty text: the number
  EXPECT_EQ(Text(texts, 2), "two");  // first entry wins
  // With texts turned off, even a value that has a text shows as a number.
  EXPECT_EQ(Text(texts, 2, false, false), "2.0");
  // Parsing still matches the second text given for value 2, even though display uses the first.
  EXPECT_EQ(texts.ParseValueText("second two"), 2);

  // A number wider than the field is cut to 31 characters.
  IParam wide;
  wide.InitDouble("x", 0, -1e300, 1e300, 0.01);
  EXPECT_EQ(Text(wide, 1e40).size(), 31u);
  // The fixed-point text of 1e40 runs past the field, and the cut keeps its leading digits.
  EXPECT_EQ(Text(wide, 1e40).substr(0, 5), "10000");
}

TEST(IParamParse, KiloNumbers) {
  struct Case {
    const char* text;
    double value;
  };
  // A 'k' or 'K' acts as a decimal point scaled by 1000: "12k5" is 12.5 × 1000 and "k5" is 0.5 ×
  // 1000. A leading space is skipped, an exponent is read, and trailing text such as " Hz" is
  // ignored. Empty or non-numeric text gives 0.
  const Case kCases[] = {
      {"12k5", 12500}, {"2k", 2000},   {"k5", 500},     {"1.5k", 1500}, {"1K5", 1500},
      {"1k5K", 1500},  {"1K2k3", 1000}, {"-3k", -3000}, {" 7", 7},      {"1e3", 1000},
      {"", 0},         {"abc", 0},     {"12 Hz", 12},   {"0.5", 0.5},
  };
  for (const Case& c : kCases) EXPECT_EQ(IParam::ParseKiloNumber(c.text), c.value) << c.text;
  EXPECT_EQ(IParam::ParseKiloNumber(nullptr), 0.0);
}

TEST(IParamParse, EnumerationsTakeTextsOnlyOthersTakeConstrainedNumbers) {
  IParam e;
  // An enumeration accepts only its display texts. "2" is not one of them, so it gives 0, as does
  // null.
  e.InitEnum("e", 0, 3);
  e.SetDisplayText(0, "zero");
  e.SetDisplayText(1, "one");
  e.SetDisplayText(2, "two");
  EXPECT_EQ(e.ParseValueText("two"), 2);
  EXPECT_EQ(e.ParseValueText("2"), 0);
  EXPECT_EQ(e.ParseValueText(nullptr), 0);

  IParam i;
  i.InitInt("i", 0, -5, 5);
  // Numeric text is constrained like any value: 2.5 rounds away from zero to 3, "inf" clamps to 5,
  // but "nan" gives 0 rather than the minimum.
  EXPECT_EQ(i.ParseValueText("2.5"), 3);
  EXPECT_EQ(i.ParseValueText("-2.5"), -3);
  EXPECT_EQ(i.ParseValueText("nan"), 0);
  EXPECT_EQ(i.ParseValueText("inf"), 5);
}

}  // namespace
