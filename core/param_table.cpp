/*
 * Defines every host parameter from constant rows and applies each row to a framework parameter.
 * Global parameters have one row each; the eight band fields share one block of rows, reused for
 * all twelve bands with the band number formatted into name and group and with optional per-band
 * defaults. Find maps an index to its row and band by position, so the order of the tables carries
 * the index mapping. ApplyRow picks the framework initialiser by the row's kind and then sets the
 * row's display texts. The editor-only fixed GUI scale lies outside the host range and has its own
 * row and entry points.
 */
#include "core/param_table.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "core/editor_size.h"
#include "core/param_ids.h"
#include "platform/plug/iparam.h"

namespace {

// How a row is initialised: by the framework's initialiser of the same kind.
enum class Kind { kEnum, kInt, kReal, kGain, kFrequency, kPercent };

// Display texts: values 0..count-1 in order, or the given values.
struct TextList {
  // Points at count texts; values, when not null, holds the parameter value shown by each text.
  const char* const* texts;
  int count;
  const double* values;
};

// Everything one parameter needs; ApplyRow reads only the fields its kind uses.
struct ParamRow {
  // Find locates rows by position; index is read only by the static_assert on the global order.
  int index;  // for band rows: the index of band 1
  // For band rows a printf format taking the band number; for other rows copied verbatim.
  const char* name;
  const char* group;
  Kind kind;
  double minValue, maxValue, step;  // kEnum: from the texts; kInt: step 1
  double defaultValue;
  const char* label;
  int unit;  // kReal only; the other kinds bring their own
  IParam::EShape shape;  // kReal only
  int flags;
  TextList texts;
  // Indexed by band 0..11; overrides defaultValue for band parameters only.
  const double* bandDefaults;  // band rows: per-band defaults, or nullptr
};

// N is the array's length, so a list's count always matches its array.
template <int N>
constexpr TextList Texts(const char* const (&texts)[N]) {
  return {texts, N, nullptr};
}

// Count 0, so ApplyRow sets no display texts.
constexpr TextList kNoTexts{nullptr, 0, nullptr};

constexpr const char* kOffOn[] = {"off", "on"};
constexpr const char* kOffOnCapital[] = {"Off", "On"};
constexpr const char* kChannels[] = {"All", "Left", "Right", "Mid", "Side"};
// The number of texts fixes an enum's range: three texts give values 0..2.
constexpr const char* kOsModes[] = {"Off", "2x", "4x"};
// Seven modes, values 0..6; the change handler treats 0 as no FIR and 1..6 as FIR modes.
constexpr const char* kFilterModes[] = {"Zero Latency",      "MinimumPhase Eco",
                                        "MinimumPhase High", "MinimumPhase Max",
                                        "LinearPhase Eco",   "LinearPhase High",
                                        "LinearPhase Max"};
constexpr const char* kPhases[] = {"Normal", "Invert"};
constexpr const char* kMeterModes[] = {"Peak", "RMS", "EBU ML", "EBU SL", "VU"};
constexpr const char* kMeterChannelModes[] = {"In/Out",  "In L/R",  "Out L/R",
                                              "In M/S",  "Out M/S", "Off"};
constexpr const char* kLevmatchModes[] = {"Levmatch Lite off", "Levmatch Lite fast",
                                          "Levmatch Lite slow"};
constexpr const char* kCheatSheets[] = {
    "Off",     "Piano Keys",      "General 1",       "General 2",       "Octaves",
    "Vocal",   "Bass Guitar",     "Electric Guitar", "Acoustic Guitar", "Piano",
    "Strings", "Drums:Bass Drum", "Drums:Snare",     "Drums:Tom",       "Drums:HiHat Cymbals"};
constexpr const char* kCurveTypes[] = {"Smoothed",     "ISO Smoothed", "Raw Data",
                                       "ISO Bar 1/6",  "ISO Bar 1/12", "ISO Bar 1/24",
                                       "ISO Bar 1/36", "ISO Bar 1/48"};
constexpr const char* kTracking[] = {"Off", "Pre Filter", "Post Filter"};
constexpr const char* kSpectrogramModes[] = {"Off", "Standard", "Heat map"};
constexpr const char* kColorSets[] = {"Black White", "Blue",   "Green", "Vulcan",
                                      "Plasma",      "Accent", "Nature"};
constexpr const char* kOrientations[] = {"Horizontal", "Vertical"};
constexpr const char* kFrequencyScales[] = {"Linear", "Log10", "Mel", "Bark", "ERB"};
constexpr const char* kUpdateSpeeds[] = {"Very Fast", "Fast",      "Medium",
                                         "Slow",      "Very Slow", "AVG"};
constexpr const char* kFilterNumbers[] = {"1", "2", "3", "4",  "5",  "6",
                                          "7", "8", "9", "10", "11", "12"};
constexpr const char* kResolutions[] = {"low", "medium", "high", "ultra"};
// Single text for the Analyzer Speed row, shown at 9999, its maximum.
constexpr const char* kAvg[] = {"AVG"};
constexpr double kAvgValue[] = {9999.0};
constexpr const char* kBandTypes[] = {
    "A - Peak",       "A - Low Cut",     "A - High Cut",   "A - Low Shelf",
    "A - High Shelf", "A - Tilt Shelf",  "A - Flat Tilt",  "A - Band Pass",
    "A - Notch",      "D - Peak",        "D - Low Cut",    "D - High Cut",
    "D - Low Shelf",  "D - High Shelf",  "D - Tilt Shelf", "D - Band Pass"};
constexpr const char* kSlopes[] = {" 6 dB", "12 dB", "18 dB", "24 dB", "30 dB", "36 dB",
                                   "42 dB", "48 dB", "54 dB", "60 dB", "66 dB", "72 dB",
                                   "78 dB", "84 dB", "90 dB", "96 dB"};
// Default 2 of kFixedGuiScaleRow picks 100%.
constexpr const char* kFixedScales[] = {"50%",  "75%",  "100%", "125%", "150%", "175%",
                                        "200%", "225%", "250%", "275%", "300%"};

// Entries index kBandTypes: band 1 defaults to 1, A - Low Cut, band 12 to 2, A - High Cut.
constexpr double kBandTypeDefaults[kNumBands] = {1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2};
// Hz per band, all inside the Freq row's 10..48000 range.
constexpr double kBandFreqDefaults[kNumBands] = {30,   50,   80,   100,  250,   500,
                                                 1000, 2000, 4000, 8000, 14000, 18000};
// 1/sqrt(2), written out: 1.0 / std::sqrt(2.0) computes one ulp lower.
constexpr double kDefaultQ = 0.7071067811865476;

constexpr int kCannotAutomate = IParam::kFlagCannotAutomate;
constexpr int kCustom = IParam::kUnitCustom;
constexpr IParam::EShape kLin = IParam::kShapeLinear;
constexpr IParam::EShape kExp = IParam::kShapeExp;

// Enum rows take their range from the texts, with step 1 and a linear shape.
#define ENUM_ROW(index, name, group, def, texts, flags) \
  {index, name, group, Kind::kEnum, 0, 0, 1, def, "", kCustom, kLin, flags, Texts(texts), nullptr}
#define REAL_ROW(index, name, group, lo, hi, step, def, label, flags) \
  {index, name, group, Kind::kReal, lo, hi, step, def, label, kCustom, kLin, flags, kNoTexts, nullptr}
// Gain rows always have flags 0.
#define GAIN_ROW(index, name, group, lo, hi, step, def) \
  {index, name, group, Kind::kGain, lo, hi, step, def, "dB", 0, kLin, 0, kNoTexts, nullptr}
#define PERCENT_ROW(index, name, group, lo, hi, def) \
  {index, name, group, Kind::kPercent, lo, hi, 1, def, "%", 0, kLin, 0, kNoTexts, nullptr}

// Indexes 0..12, then 109..157.
constexpr ParamRow kGlobalRows[] = {
    REAL_ROW(kGuiScale, "GUI Scale", "GUI", 0.5, 3.0, 0.01, 1.0, "", kCannotAutomate),
    {kGuiWidth, "GUI Width", "GUI", Kind::kInt, kEditorBaseWidth, kEditorMaxWidth, 1, kEditorBaseWidth, "", kCustom,
     kLin, kCannotAutomate, kNoTexts, nullptr},
    {kGuiHeight, "GUI Height", "GUI", Kind::kInt, kEditorBaseHeight, kEditorMaxHeight, 1, kEditorBaseHeight, "",
     kCustom, kLin, kCannotAutomate, kNoTexts, nullptr},
    ENUM_ROW(kToggleTooltips, "Toggle Tooltips", "GUI", 1, kOffOn, kCannotAutomate),
    ENUM_ROW(kos_mode, "OS Mode", "Processing", 0, kOsModes, 0),
    ENUM_ROW(kFilterMode, "Filter Mode", "Processing", 0, kFilterModes, 0),
    ENUM_ROW(kFilterBypass, "Filter Bypass", "Processing", 0, kOffOn, 0),
    ENUM_ROW(kHold, "Hold", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kPhase, "Phase", "Processing", 0, kPhases, 0),
    ENUM_ROW(kMainMeterMode, "Main Meter Mode", "Meter", 0, kMeterModes, 0),
    ENUM_ROW(kMainMeterChannelMode, "Main Meter Channel Mode", "Meter", 0, kMeterChannelModes, 0),
    ENUM_ROW(kLevmatchLiteMode, "Levmatch Lite Mode", "Processing", 0, kLevmatchModes, 0),
    REAL_ROW(kOutputGain, "Output Gain", "Processing", -48.0, 48.0, 0.1, 0.0, "", 0),

    PERCENT_ROW(kFScale, "FScale", "Analyzer", 1, 100, 100),
    PERCENT_ROW(kFOffset, "FOffset", "Analyzer", 0, 100, 30),
    PERCENT_ROW(kGScale, "GScale", "Analyzer", 1, 100, 73),
    GAIN_ROW(kDBOffset, "DBOffset", "Analyzer", -60.0, 60.0, 0.1, 0.0),
    GAIN_ROW(kAnalyzerSlope, "Slope", "Analyzer", -9.0, 9.0, 0.1, 0.0),
    ENUM_ROW(kLinkEQ, "Link EQ", "Analyzer", 1, kOffOn, 0),
    PERCENT_ROW(kEQScale, "EQ Scale", "Analyzer", 1, 100, 25),
    {kAnalyzerSpeed, "Analyzer Speed", "Analyzer", Kind::kReal, 0, 9999, 1, 3000, "ms", kCustom,
     kLin, 0, {kAvg, 1, kAvgValue}, nullptr},
    ENUM_ROW(kAnalyzerMode, "Analyzer Mode", "Analyzer", 0, kChannels, 0),
    ENUM_ROW(kPreFilterSpectrum, "Pre Filter Spectrum", "Analyzer", 1, kOffOn, 0),
    ENUM_ROW(kPostFilterSpectrum, "Post Filter Spectrum", "Analyzer", 1, kOffOn, 0),
    ENUM_ROW(kShowReference, "Show Reference", "Analyzer", 0, kOffOn, 0),
    GAIN_ROW(kRefAGV, "Ref AGV", "Analyzer", -60.0, 60.0, 0.1, 0.0),
    ENUM_ROW(kShowAnalyzerGrid, "Show Analyzer Grid", "Analyzer", 1, kOffOn, 0),
    ENUM_ROW(kShowAddEQCurves, "Show Add EQ Curves", "Analyzer", 1, kOffOn, 0),
    ENUM_ROW(kShowMusicalNote, "Show Musical Note", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kEQCheatSheet, "EQ Cheat Sheet", "Analyzer", 0, kCheatSheets, 0),
    ENUM_ROW(kLargeScope, "Large Scope", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kShowCurveAll, "Show Curve All", "Analyzer", 1, kOffOn, 0),
    ENUM_ROW(kShowCurveLeft, "Show Curve Left", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kShowCurveRight, "Show Curve Right", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kShowCurveMid, "Show Curve Mid", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kShowCurveSide, "Show Curve Side", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kSpectrumCurveType, "Spectrum Curve Type", "Analyzer", 1, kCurveTypes, 0),
    ENUM_ROW(kShowOnlySelectedCurve, "Show only selected curve", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kShowMax, "Show Max", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kHiResAnalyzer, "HiRes Analyzer", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kFrequencyTracking, "Frequency Tracking", "Analyzer", 0, kTracking, 0),
    ENUM_ROW(kSpectrogramModeInplace, "Spectrogram Mode Inplace", "Analyzer", 0,
             kSpectrogramModes, 0),
    ENUM_ROW(kPredictivePostSpectrum, "Predictive Post Spectrum", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kDeltaPostReferenceSpectrum, "Delta Post/Reference Spectrum", "Analyzer", 0,
             kOffOn, 0),
    ENUM_ROW(kResetSpectrum, "Reset Spectrum", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kShowEQInfo, "Show EQ Info", "Analyzer", 1, kOffOn, 0),
    ENUM_ROW(kShowSpectrogram, "Show Spectrogram", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kSpectrogramColorSet, "Spectrogram Color Set", "Analyzer", 3, kColorSets, 0),
    ENUM_ROW(kSpectrogramColorInverted, "Spectrogram Color Inverted", "Analyzer", 0, kOffOn, 0),
    ENUM_ROW(kSpectrogramOrientation, "Spectrogram Orientation", "Analyzer", 0, kOrientations,
             0),
    ENUM_ROW(kSpectrogramFrequencyScale, "Spectrogram Frequency Scale", "Analyzer", 0,
             kFrequencyScales, 0),
    ENUM_ROW(kSpectrogramLegend, "Spectrogram Legend", "Analyzer", 1, kOffOn, 0),
    ENUM_ROW(kOnlineUpdateCheck, "Online Update Check", "GUI", 1, kOffOnCapital,
             kCannotAutomate),
    REAL_ROW(kLevmatchLiteGain, "LevmatchLiteGain", "Levmatch", -12.0, 12.0, 0.1, 0.0, "dB", 0),
    PERCENT_ROW(kGOffset, "GOffset", "Analyzer", 0, 100, 0),
    ENUM_ROW(kAnalyzerUpdateSpeed, "Analyzer Update Speed", "Analyzer", 2, kUpdateSpeeds, 0),
    ENUM_ROW(kShowFilterResponse, "Show Filter Response", "Analyzer", 1, kOffOn, 0),
    ENUM_ROW(kCurrentFilterNr, "Current filter nr", "Analyzer", 6, kFilterNumbers, 0),
    ENUM_ROW(kAnalyzerResolution, "Analyzer resolution", "Analyzer", 0, kResolutions, 0),
    ENUM_ROW(kDualGainMode, "Dual Gain Mode", "Processing", 0, kOffOnCapital, 0),
    REAL_ROW(kOutputLGain, "Output L Gain", "Processing", -48.0, 48.0, 0.1, 0.0, "", 0),
    REAL_ROW(kOutputRGain, "Output R Gain", "Processing", -48.0, 48.0, 0.1, 0.0, "", 0),
};

// One block of band parameters; names and group are formats taking the band number 1..12.
constexpr ParamRow kBandRows[FILTER_PARAM] = {
    ENUM_ROW(kFilter_Active, "Active %d", "Band %d", 0, kOffOn, 0),
    {kFilter_Type, "Type %d", "Band %d", Kind::kEnum, 0, 0, 1, 0, "", kCustom, kLin, 0,
     Texts(kBandTypes), kBandTypeDefaults},
    ENUM_ROW(kFilter_Source, "ChMode %d", "Band %d", 0, kChannels, 0),
    ENUM_ROW(kFilter_Slope, "Slope %d", "Band %d", 0, kSlopes, 0),
    GAIN_ROW(kFilter_Gain, "Gain %d", "Band %d", -48.0, 48.0, 0.01, 0.0),
    {kFilter_Freq, "Freq %d", "Band %d", Kind::kFrequency, 10.0, 48000.0, 0.001, 0.0, "Hz", 0,
     kExp, 0, kNoTexts, kBandFreqDefaults},
    {kFilter_Q, "Q %d", "Band %d", Kind::kReal, 0.01, 100.0, 0.001, kDefaultQ, "", kCustom, kExp,
     0, kNoTexts, nullptr},
    ENUM_ROW(kFilter_Solo, "Solo %d", "Band %d", 0, kOffOn, IParam::kFlagMeta),
};

// Index 191 lies above kNumParams, so Find never returns this row; ParamTableDefault and
// InitFixedGuiScaleParam use it directly.
constexpr ParamRow kFixedGuiScaleRow =
    ENUM_ROW(kFixedGuiScale, "Fixed GUI Scale", "", 2, kFixedScales, 0);

#undef ENUM_ROW
#undef REAL_ROW
#undef GAIN_ROW
#undef PERCENT_ROW

constexpr int kFirstBandParam = kFilter_Active;
// 13 + 8 * 12 - 1 = 108, one below kFScale.
constexpr int kLastBandParam = kFirstBandParam + FILTER_PARAM * kNumBands - 1;
// Head rows keep position equal to index, 0..12.
constexpr int kNumHeadRows = kFirstBandParam;  // rows of kGlobalRows before the bands

// 158 - 96 = 62 rows.
static_assert(std::size(kGlobalRows) == kNumParams - FILTER_PARAM * kNumBands,
              "one row per global parameter");
// Only the boundaries are checked; the rows between must stay in index order by hand, since Find
// maps them by position.
static_assert(kGlobalRows[kNumHeadRows - 1].index == kFirstBandParam - 1 &&
                  kGlobalRows[kNumHeadRows].index == kLastBandParam + 1 &&
                  kGlobalRows[std::size(kGlobalRows) - 1].index == kNumParams - 1,
              "global rows in index order around the band blocks");

struct Lookup {
  const ParamRow* row;
  int band;  // 0..11 for band parameters, -1 otherwise
};

Lookup Find(int index) {
  // Any index outside 0..157, kFixedGuiScale included, finds no row.
  if (index < 0 || index >= kNumParams) return {nullptr, -1};
  if (index < kFirstBandParam) return {&kGlobalRows[index], -1};
  // Past the bands the position is index minus 96: kShowReference, 120, is row 24.
  if (index > kLastBandParam) return {&kGlobalRows[index - FILTER_PARAM * kNumBands], -1};
  const int offset = index - kFirstBandParam;
  // Example: 42 is 29 past the first band parameter, giving kBandRows[5], Freq, for band 3, named
  // Freq 4.
  return {&kBandRows[offset % FILTER_PARAM], offset / FILTER_PARAM};
}

double RowDefault(const ParamRow& row, int band) {
  // Example: Freq of band 3 defaults to 100 Hz; band rows without a table and all global rows use
  // defaultValue.
  return (band >= 0 && row.bandDefaults) ? row.bandDefaults[band] : row.defaultValue;
}

// Whole number for the integer initialisers, inside the range (and defined for any input).
int WholeDefault(double value, double minValue, double maxValue) {
  // NaN compares false with both bounds, so it is caught first and mapped to the minimum.
  if (std::isnan(value)) return static_cast<int>(minValue);
  if (value < minValue) value = minValue;
  if (value > maxValue) value = maxValue;
  // lround rounds halves away from zero, so 2.5 gives 3; a value above the range, e.g. 9 for an
  // enum of seven texts, gives 6.
  return static_cast<int>(std::lround(value));
}

void ApplyRow(IParam& param, const ParamRow& row, int band, double defaultValue) {
  char name[IParam::kMaxTextLen];
  char group[IParam::kMaxTextLen];
  if (band >= 0) {
    // Band numbers appear 1-based; snprintf truncates a name longer than kMaxTextLen.
    std::snprintf(name, sizeof name, row.name, band + 1);
    std::snprintf(group, sizeof group, row.group, band + 1);
  } else {
    // %s keeps a non-band name from being read as a format.
    std::snprintf(name, sizeof name, "%s", row.name);
    std::snprintf(group, sizeof group, "%s", row.group);
  }

  switch (row.kind) {
    case Kind::kEnum:
      // The count and range come from the texts; minValue and maxValue are not read.
      param.InitEnum(name, WholeDefault(defaultValue, 0, row.texts.count - 1), row.texts.count,
                     row.label, row.flags, group);
      break;
    case Kind::kInt:
      // The bounds are truncated to int.
      param.InitInt(name, WholeDefault(defaultValue, row.minValue, row.maxValue),
                    static_cast<int>(row.minValue), static_cast<int>(row.maxValue), row.label,
                    row.flags, group);
      break;
    case Kind::kReal:
      // Only real rows pass shape and unit.
      param.InitDouble(name, defaultValue, row.minValue, row.maxValue, row.step, row.label,
                       row.flags, group, row.shape, row.unit);
      break;
    case Kind::kGain:
      param.InitGain(name, defaultValue, row.minValue, row.maxValue, row.step, row.flags, group);
      break;
    case Kind::kFrequency:
      param.InitFrequency(name, defaultValue, row.minValue, row.maxValue, row.step, row.flags,
                          group);
      break;
    case Kind::kPercent:
      param.InitPercentage(name, defaultValue, row.minValue, row.maxValue, row.flags, group);
      break;
  }
  // Each text goes to its listed value or to its position: Analyzer Speed shows AVG at 9999, enum
  // rows show text i at value i.
  for (int i = 0; i < row.texts.count; ++i)
    param.SetDisplayText(row.texts.values ? row.texts.values[i] : i, row.texts.texts[i]);
}

}  // namespace

double ParamTableDefault(int index) {
  // Checked before Find, which never reaches this index.
  if (index == kFixedGuiScale) return kFixedGuiScaleRow.defaultValue;
  const Lookup found = Find(index);
  // 0.0 for an index with no row.
  return found.row ? RowDefault(*found.row, found.band) : 0.0;
}

// Uses the caller's default, not the row's; an index without a row leaves the parameter untouched.
void InitHostParam(IParam& param, int index, double defaultValue) {
  const Lookup found = Find(index);
  if (found.row) ApplyRow(param, *found.row, found.band, defaultValue);
}

void InitFixedGuiScaleParam(IParam& param) {
  // Always initialised with the row's own default.
  ApplyRow(param, kFixedGuiScaleRow, -1, kFixedGuiScaleRow.defaultValue);
}
