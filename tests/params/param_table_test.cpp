/*
 * Checks the parameter table through the path the plug-in uses: each test builds an IParam from an
 * index with InitHostParam, usually fed ParamTableDefault, and reads it back through IParam's
 * getters, FormatValueText or ParseValueText. The tests share no state; every case starts from a
 * fresh IParam. Together they cover one sample row per kind, every host index for uniqueness,
 * range and enum texts, which settings the host may automate, how band blocks are numbered and
 * named, how a given default is rounded and clamped, indexes outside the host list, the fixed GUI
 * scale, display texts and typed values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/param_ids.h"
#include "core/param_table.h"
#include "platform/plug/iparam.h"

namespace {

// A parameter initialised as the plug-in does it from a fresh cache.
struct TableParam {
  // Each construction reinitialises from the table default, so a test never sees a value left by
  // another case.
  explicit TableParam(int index) { InitHostParam(param, index, ParamTableDefault(index)); }
  IParam param;
};

// Formats into a buffer of IParam::kMaxTextLen and returns it as a string, so results compare with
// ==. With normalized set, value is read as a position from 0 to 1 and mapped into the range. With
// texts cleared, an enumeration shows its number instead of its display text.
std::string Text(const IParam& p, double value, bool normalized = false, bool texts = true) {
  char out[IParam::kMaxTextLen];
  p.FormatValueText(value, normalized, texts, out);
  return out;
}

// One row per parameter, each field checked against the IParam getter of the same meaning.
struct RowCase {
  int index;
  const char* name;
  const char* group;
  IParam::EParamType type;
  double min, max, step, defaultValue;
  const char* label;
  int unit;
  IParam::EShape shape;
  int flags;  // including the stepped flag the initialiser adds
  int precision;
  int nTexts;
};

// In kRows this flag is on every enumeration and on the integer rows GUI Width and GUI Height, and
// on none of the doubles.
constexpr int kStepped = IParam::kFlagStepped;
constexpr auto kLin = IParam::kShapeLinear;
constexpr auto kExp = IParam::kShapeExp;

// A sample of the table: the global rows, all eight rows of band 1 (indexes 13 to 20) and three of
// band 12, which starts at 13 + 8 * 11 = 101. Flag 1 appears on the five GUI settings that
// OnlyTheGuiSettingsIgnoreTheHost expects the host to ignore, and flag 16 on the solos that
// EveryHostParameterIsDefinedOnceWithItsDefault expects to be meta.
const RowCase kRows[] = {
    {kGuiScale, "GUI Scale", "GUI", IParam::kTypeDouble, 0.5, 3, 0.01, 1, "", 21, kLin, 1, 2, 0},
    {kGuiWidth, "GUI Width", "GUI", IParam::kTypeInt, 872, 2616, 1, 872, "", 21, kLin, 1 | kStepped, 0, 0},
    {kGuiHeight, "GUI Height", "GUI", IParam::kTypeInt, 632, 1896, 1, 632, "", 21, kLin, 1 | kStepped, 0, 0},
    {kToggleTooltips, "Toggle Tooltips", "GUI", IParam::kTypeEnum, 0, 1, 1, 1, "", 21, kLin, 1 | kStepped, 0, 2},
    {kFilterMode, "Filter Mode", "Processing", IParam::kTypeEnum, 0, 6, 1, 0, "", 21, kLin, kStepped, 0, 7},
    {kMainMeterChannelMode, "Main Meter Channel Mode", "Meter", IParam::kTypeEnum, 0, 5, 1, 0, "", 21, kLin, kStepped, 0, 6},
    {kOutputGain, "Output Gain", "Processing", IParam::kTypeDouble, -48, 48, 0.1, 0, "", 21, kLin, 0, 1, 0},
    {kFScale, "FScale", "Analyzer", IParam::kTypeDouble, 1, 100, 1, 100, "%", 0, kLin, 0, 0, 0},
    {kGScale, "GScale", "Analyzer", IParam::kTypeDouble, 1, 100, 1, 73, "%", 0, kLin, 0, 0, 0},
    {kDBOffset, "DBOffset", "Analyzer", IParam::kTypeDouble, -60, 60, 0.1, 0, "dB", 4, kLin, 0, 1, 0},
    {kAnalyzerSlope, "Slope", "Analyzer", IParam::kTypeDouble, -9, 9, 0.1, 0, "dB", 4, kLin, 0, 1, 0},
    {kEQScale, "EQ Scale", "Analyzer", IParam::kTypeDouble, 1, 100, 1, 25, "%", 0, kLin, 0, 0, 0},
    {kAnalyzerSpeed, "Analyzer Speed", "Analyzer", IParam::kTypeDouble, 0, 9999, 1, 3000, "ms", 21, kLin, 0, 0, 1},
    {kEQCheatSheet, "EQ Cheat Sheet", "Analyzer", IParam::kTypeEnum, 0, 14, 1, 0, "", 21, kLin, kStepped, 0, 15},
    {kSpectrumCurveType, "Spectrum Curve Type", "Analyzer", IParam::kTypeEnum, 0, 7, 1, 1, "", 21, kLin, kStepped, 0, 8},
    {kSpectrogramColorSet, "Spectrogram Color Set", "Analyzer", IParam::kTypeEnum, 0, 6, 1, 3, "", 21, kLin, kStepped, 0, 7},
    {kOnlineUpdateCheck, "Online Update Check", "GUI", IParam::kTypeEnum, 0, 1, 1, 1, "", 21, kLin, 1 | kStepped, 0, 2},
    {kLevmatchLiteGain, "LevmatchLiteGain", "Levmatch", IParam::kTypeDouble, -12, 12, 0.1, 0, "dB", 21, kLin, 0, 1, 0},
    {kGOffset, "GOffset", "Analyzer", IParam::kTypeDouble, 0, 100, 1, 0, "%", 0, kLin, 0, 0, 0},
    {kAnalyzerUpdateSpeed, "Analyzer Update Speed", "Analyzer", IParam::kTypeEnum, 0, 5, 1, 2, "", 21, kLin, kStepped, 0, 6},
    {kCurrentFilterNr, "Current filter nr", "Analyzer", IParam::kTypeEnum, 0, 11, 1, 6, "", 21, kLin, kStepped, 0, 12},
    {kOutputRGain, "Output R Gain", "Processing", IParam::kTypeDouble, -48, 48, 0.1, 0, "", 21, kLin, 0, 1, 0},
    // Band 1 and band 12.
    {13, "Active 1", "Band 1", IParam::kTypeEnum, 0, 1, 1, 0, "", 21, kLin, kStepped, 0, 2},
    {14, "Type 1", "Band 1", IParam::kTypeEnum, 0, 15, 1, 1, "", 21, kLin, kStepped, 0, 16},
    {15, "ChMode 1", "Band 1", IParam::kTypeEnum, 0, 4, 1, 0, "", 21, kLin, kStepped, 0, 5},
    {16, "Slope 1", "Band 1", IParam::kTypeEnum, 0, 15, 1, 0, "", 21, kLin, kStepped, 0, 16},
    {17, "Gain 1", "Band 1", IParam::kTypeDouble, -48, 48, 0.01, 0, "dB", 4, kLin, 0, 2, 0},
    {18, "Freq 1", "Band 1", IParam::kTypeDouble, 10, 48000, 0.001, 30, "Hz", 12, kExp, 0, 3, 0},
    {19, "Q 1", "Band 1", IParam::kTypeDouble, 0.01, 100, 0.001, 0.7071067811865476, "", 21, kExp, 0, 3, 0},
    {20, "Solo 1", "Band 1", IParam::kTypeEnum, 0, 1, 1, 0, "", 21, kLin, 16 | kStepped, 0, 2},
    {101, "Active 12", "Band 12", IParam::kTypeEnum, 0, 1, 1, 0, "", 21, kLin, kStepped, 0, 2},
    {106, "Freq 12", "Band 12", IParam::kTypeDouble, 10, 48000, 0.001, 18000, "Hz", 12, kExp, 0, 3, 0},
    {108, "Solo 12", "Band 12", IParam::kTypeEnum, 0, 1, 1, 0, "", 21, kLin, 16 | kStepped, 0, 2},
};

// Value() is checked as well as GetDefault(), so building from the table default must also set the
// current value. DisplayMode must be plain on every row.
TEST(ParamTable, RowsHaveTheirKindRangeDefaultAndTexts) {
  for (const RowCase& c : kRows) {
    SCOPED_TRACE(c.name);
    TableParam t(c.index);
    const IParam& p = t.param;
    EXPECT_STREQ(p.Name(), c.name);
    EXPECT_STREQ(p.Group(), c.group);
    EXPECT_EQ(p.Type(), c.type);
    EXPECT_EQ(p.Min(), c.min);
    EXPECT_EQ(p.Max(), c.max);
    EXPECT_EQ(p.Step(), c.step);
    EXPECT_EQ(p.GetDefault(), c.defaultValue);
    EXPECT_EQ(p.Value(), c.defaultValue);
    EXPECT_STREQ(p.Label(), c.label);
    EXPECT_EQ(p.Unit(), c.unit);
    EXPECT_EQ(p.Shape(), c.shape);
    EXPECT_EQ(p.Flags(), c.flags);
    EXPECT_EQ(p.DisplayPrecision(), c.precision);
    EXPECT_EQ(p.NDisplayTexts(), c.nTexts);
    EXPECT_EQ(p.DisplayMode(), IParam::kDisplayPlain);
  }
}

TEST(ParamTable, EveryHostParameterIsDefinedOnceWithItsDefault) {
  std::set<std::string> names;
  for (int i = 0; i < kNumParams; ++i) {
    TableParam t(i);
    const IParam& p = t.param;
    SCOPED_TRACE(p.Name());
    EXPECT_NE(p.Type(), IParam::kTypeNone);
    EXPECT_TRUE(names.insert(p.Name()).second) << "duplicate name";
    EXPECT_NE(std::string(p.Group()), "");
    EXPECT_EQ(p.Value(), ParamTableDefault(i));
    EXPECT_GE(p.Value(), p.Min());
    EXPECT_LE(p.Value(), p.Max());
    // Enumerations show a text for every entry, in value order.
    if (p.Type() == IParam::kTypeEnum) {
      // An enumeration running from 0 to Max needs Max + 1 texts, and text k must carry the value
      // k. For example, Filter Mode (0 to 6) has 7 texts, valued 0 through 6.
      ASSERT_EQ(p.NDisplayTexts(), static_cast<int>(p.Max()) + 1);
      for (int k = 0; k < p.NDisplayTexts(); ++k) EXPECT_EQ(p.DisplayTextAt(k).value, k);
    }
    // No host parameter other than the solos is a meta parameter.
    const bool solo = i >= kFilter_Active && i < kFScale && (i - kFilter_Solo) % FILTER_PARAM == 0;
    EXPECT_EQ(p.IsMeta(), solo);
  }
  // With a unique name for each index, the set ends with exactly kNumParams entries.
  EXPECT_EQ(names.size(), static_cast<size_t>(kNumParams));
}

TEST(ParamTable, OnlyTheGuiSettingsIgnoreTheHost) {
  for (int i = 0; i < kNumParams; ++i) {
    TableParam t(i);
    // Exactly these five indexes must be non-automatable, and every other index must be
    // automatable.
    const bool gui = i == kGuiScale || i == kGuiWidth || i == kGuiHeight ||
                     i == kToggleTooltips || i == kOnlineUpdateCheck;
    EXPECT_EQ(t.param.CanAutomate(), !gui) << t.param.Name();
  }
}

// BandParamIndex maps a band-1 index plus a zero-based band to 13 + 8 * band + k. For example,
// Solo (k = 7) in band 11 is 13 + 88 + 7 = 108, named "Solo 12". Names and groups use the band
// number counted from 1.
TEST(ParamTable, BandBlocksAreNamedAndNumberedByBand) {
  const char* const kBaseNames[FILTER_PARAM] = {"Active", "Type", "ChMode", "Slope",
                                                "Gain",   "Freq", "Q",      "Solo"};
  for (int band = 0; band < kNumBands; ++band) {
    for (int k = 0; k < FILTER_PARAM; ++k) {
      const int index = BandParamIndex(kFilter_Active + k, band);
      EXPECT_EQ(index, 13 + 8 * band + k);
      TableParam t(index);
      EXPECT_EQ(t.param.Name(), std::string(kBaseNames[k]) + " " + std::to_string(band + 1));
      EXPECT_EQ(t.param.Group(), "Band " + std::to_string(band + 1));
    }
  }
  EXPECT_STREQ(TableParam(13).param.Name(), "Active 1");
  EXPECT_STREQ(TableParam(108).param.Name(), "Solo 12");
}

TEST(ParamTable, BandDefaults) {
  // Band frequencies rise from 30 Hz to 18 kHz. Only bands 1, 2, 11 and 12 start with a nonzero
  // type.
  const double kFreq[kNumBands] = {30, 50, 80, 100, 250, 500, 1000, 2000, 4000, 8000, 14000, 18000};
  const double kType[kNumBands] = {1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2};
  for (int band = 0; band < kNumBands; ++band) {
    SCOPED_TRACE(band + 1);
    EXPECT_EQ(TableParam(BandParamIndex(kFilter_Freq, band)).param.Value(), kFreq[band]);
    EXPECT_EQ(TableParam(BandParamIndex(kFilter_Type, band)).param.Value(), kType[band]);
    // The Q default is the nearest double to 1/sqrt(2), not rounded to the 0.001 step.
    const IParam& q = TableParam(BandParamIndex(kFilter_Q, band)).param;
    EXPECT_EQ(q.Value(), 0.7071067811865476);
    EXPECT_EQ(q.GetDefault(), 0.7071067811865476);
    // Every other listed per-band setting starts at zero in every band.
    for (int k : {kFilter_Active, kFilter_Source, kFilter_Slope, kFilter_Gain, kFilter_Solo})
      EXPECT_EQ(TableParam(BandParamIndex(k, band)).param.Value(), 0.0);
  }
}

// A given default replaces the table's. Whole kinds round it to the nearest value and everything
// clamps to the range. GUI Width 1000.6 gives 1001 and 1000.4 gives 1000, GUI Height 10000 gives
// 1896 and -5 gives 632, Filter Mode 2.49 gives 2 and 99 gives 6, and a frequency of 1e6 gives
// 48000. Doubles are not snapped to their step: Q stays 0.7 and GUI Scale stays 1.5. NaN for GUI
// Width ends at 872, which is both its minimum and its table default.
TEST(ParamTable, GivenDefaultsReplaceTheTableAndWholeKindsRoundThem) {
  struct Case {
    int index;
    double given;
    double value;
  };
  const Case kCases[] = {
      {kGuiScale, 1.5, 1.5},         {kGuiWidth, 1000.6, 1001},   {kGuiWidth, 1000.4, 1000},
      {kGuiHeight, 10000, 1896},     {kGuiHeight, -5, 632},       {kCurrentFilterNr, 5.5, 6},
      {kFilterMode, 2.49, 2},        {kFilterMode, 99, 6},        {kResetSpectrum, 0, 0},
      {kHiResAnalyzer, 0, 0},        {kLevmatchLiteGain, 0, 0},   {kFilter_Freq, 1e6, 48000},
      {kFilter_Q, 0.7, 0.7},         {kGuiWidth, std::nan(""), 872},
  };
  for (const Case& c : kCases) {
    IParam p;
    InitHostParam(p, c.index, c.given);
    EXPECT_EQ(p.Value(), c.value) << p.Name() << " given " << c.given;
  }
}

// Indexes outside the host list, including kFixedGuiScale, leave the IParam untyped.
// ParamTableDefault returns 0 on either side of the host range, yet FixedGuiScale below expects 2
// for kFixedGuiScale.
TEST(ParamTable, IndexesOutsideTheHostListAreLeftAlone) {
  for (int index : {-1, static_cast<int>(kNumParams), kFixedGuiScale}) {
    IParam p;
    InitHostParam(p, index, 1.0);
    EXPECT_EQ(p.Type(), IParam::kTypeNone);
  }
  EXPECT_EQ(ParamTableDefault(-1), 0.0);
  EXPECT_EQ(ParamTableDefault(kNumParams), 0.0);
}

// The fixed GUI scale is initialised by its own function, not through InitHostParam. Entry k reads
// 50 + 25 * k percent, so the default 2 reads "100%" and the last entry, 10, reads "300%".
TEST(ParamTable, FixedGuiScale) {
  IParam p;
  InitFixedGuiScaleParam(p);
  EXPECT_STREQ(p.Name(), "Fixed GUI Scale");
  EXPECT_STREQ(p.Group(), "");
  EXPECT_STREQ(p.Label(), "");
  EXPECT_EQ(p.Type(), IParam::kTypeEnum);
  EXPECT_EQ(p.Max(), 10);
  EXPECT_EQ(p.Value(), 2);
  EXPECT_EQ(ParamTableDefault(kFixedGuiScale), 2);
  const char* const kTexts[] = {"50%",  "75%",  "100%", "125%", "150%", "175%",
                                "200%", "225%", "250%", "275%", "300%"};
  for (int k = 0; k <= 10; ++k) EXPECT_EQ(Text(p, k), kTexts[k]);
}

TEST(ParamTable, DisplayTexts) {
  struct Case {
    int index;
    double value;
    bool normalized;
    const char* text;
  };
  // Slope shows 6 * (k + 1) dB, padded to two characters: 0 gives " 6 dB", 3 gives "24 dB" and 15
  // gives "96 dB". Current filter nr shows value + 1. Analyzer Speed rounds to a whole number
  // except at 9999, which shows "AVG". Normalised inputs map through the range first: gain 0.5 of
  // -48..48 is 0, Freq 0 and 1 are its ends, and Filter Mode 1/6 of 0..6 is entry 1.
  const Case kCases[] = {
      {kFilter_Slope, 0, false, " 6 dB"},
      {kFilter_Slope, 15, false, "96 dB"},
      {BandParamIndex(kFilter_Slope, 11), 3, false, "24 dB"},
      {kAnalyzerSpeed, 9999, false, "AVG"},
      {kAnalyzerSpeed, 3000, false, "3000"},
      {kAnalyzerSpeed, 1234.6, false, "1235"},
      {kCurrentFilterNr, 6, false, "7"},
      {kCurrentFilterNr, 11, false, "12"},
      {kFilter_Type, 9, false, "D - Peak"},
      {kFilter_Type, 15, false, "D - Band Pass"},
      {kFilter_Active, 1, false, "on"},
      {kDualGainMode, 1, false, "On"},
      {kFilter_Gain, 3, false, "3.00"},
      {kFilter_Gain, -12.5, false, "-12.50"},
      {kFilter_Gain, 0.5, true, "0.00"},
      {kFilter_Q, 0.7071067811865476, false, "0.707"},
      {kFilter_Q, 12.3456, false, "12.346"},
      {kFilter_Freq, 1000, false, "1000.000"},
      {kFilter_Freq, 0, true, "10.000"},
      {kFilter_Freq, 1, true, "48000.000"},
      {kGuiScale, 1, false, "1.00"},
      {kOutputGain, -3, false, "-3.0"},
      {kFScale, 100, false, "100"},
      {kGuiWidth, 872, false, "872"},
      {kFilterMode, 1.0 / 6.0, true, "MinimumPhase Eco"},
  };
  // A fresh TableParam per case, so no case's formatting depends on a value left by an earlier
  // one.
  for (const Case& c : kCases) {
    TableParam t(c.index);
    EXPECT_EQ(Text(t.param, c.value, c.normalized), c.text)
        << t.param.Name() << " at " << c.value;
  }
  // Without display texts an enumeration shows its number.
  EXPECT_EQ(Text(TableParam(kFilter_Slope).param, 0, false, false), "0");
}

TEST(ParamTable, TypedValues) {
  struct Case {
    int index;
    const char* text;
    double value;
  };
  // For frequencies, "k" works as a thousands point: "1k2" is 1200, "12k5" is 12500 and "k5" is
  // 500. As a suffix it multiplies ("1.5k", "2K"). Results clamp to the range: "100k" gives 48000,
  // "5" gives 10, "-60" gives -48 and "0" gives 0.01. Unparsable text gives 10 for Freq. Enum
  // texts match case-sensitively, so "d - peak" gives 0, and "30" for Type also gives 0 rather
  // than the top entry. Whole kinds round ("1000.6" gives 1001), while the double Analyzer Speed
  // keeps 300.4.
  const Case kCases[] = {
      {kFilter_Freq, "1k2", 1200},     {kFilter_Freq, "12k5", 12500},
      {kFilter_Freq, "100k", 48000},   {kFilter_Freq, "k5", 500},
      {kFilter_Freq, "1.5k", 1500},    {kFilter_Freq, "2K", 2000},
      {kFilter_Freq, "440", 440},      {kFilter_Freq, "5", 10},
      {kFilter_Freq, "hello", 10},     {BandParamIndex(kFilter_Freq, 5), "1k", 1000},
      {kFilter_Type, "D - Peak", 9},   {kFilter_Type, "30", 0},
      {kFilter_Type, "A - Notch", 8},  {kFilter_Type, "d - peak", 0},
      {kFilter_Slope, " 6 dB", 0},     {kFilter_Slope, "6 dB", 0},
      {kFilter_Active, "on", 1},       {kAnalyzerSpeed, "AVG", 9999},
      {kAnalyzerSpeed, "2k", 2000},    {kAnalyzerSpeed, "20k", 9999},
      {kAnalyzerSpeed, "300.4", 300.4},
      {kGuiWidth, "1000.6", 1001},     {kGuiWidth, "1k", 1000},
      {kGuiWidth, "3000", 2616},       {kFilter_Gain, "-60", -48},
      {kFilter_Gain, "6.5", 6.5},      {kFilter_Q, "0.5", 0.5},
      {kFilter_Q, "0", 0.01},
  };
  // Compares exactly with EXPECT_EQ, so each expected value must come out bit for bit, for example
  // 0.01 and 300.4.
  for (const Case& c : kCases) {
    TableParam t(c.index);
    EXPECT_EQ(t.param.ParseValueText(c.text), c.value)
        << t.param.Name() << " <- \"" << c.text << "\"";
  }
}

}  // namespace
