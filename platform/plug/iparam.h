// IParam: one plug-in parameter of the framework.
//
// Holds the kind, range, step, default, flags, display settings, display texts and the
// normalisation shape of a parameter, and its current and previous value.
//
// Threading: the value and the previous value are relaxed atomics; every write is one
// whole store, so the audio thread may read Value() while another thread sets it. All
// other fields are written only by the Init* calls and the display setters, which run
// once, before the parameter is shared. Set*/Value*/Constrain/To/FromNormalized never
// allocate; the Init* calls and SetDisplayText may.
//
// Text: FormatValueText and ParseValueText always use the "C" number format ('.' as the
// decimal point) whatever locale the host process has set.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

class IParam {
 public:
  enum EParamType { kTypeNone = 0, kTypeBool = 1, kTypeInt = 2, kTypeEnum = 3, kTypeDouble = 4 };

  enum EFlags {
    kNoFlags = 0,
    kFlagCannotAutomate = 1,  // the host's changes are ignored; reported as not real-time
    kFlagStepped = 2,         // values are rounded to a multiple of the step
    kFlagNegateDisplay = 4,
    kFlagSignDisplay = 8,
    kFlagMeta = 16,
  };

  enum EDisplayMode { kDisplayPlain = 0, kDisplayBipolarScaled = 1, kDisplayRangeMapped = 2 };

  // Mapping between the value and the normalised 0..1 value.
  enum EShape { kShapeLinear = 0, kShapeExp = 1 };

  // Unit codes handed to the host's parameter information.
  enum EUnit { kUnitPercentage = 0, kUnitDB = 4, kUnitFrequency = 12, kUnitCustom = 21 };

  static constexpr int kMaxTextLen = 32;  // name, label, group and display texts, with the NUL

  struct DisplayText {
    double value;
    char text[kMaxTextLen];
  };

  IParam();
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  // --- Initialisers: set default, range and step, compute the display precision, copy the
  // current value to the previous one and set the value to the constrained default.
  // The type is set by the first initialisation only.
  void InitBool(const char* name, bool defaultValue, const char* label = "", int flags = 0,
                const char* group = "", const char* offText = "off", const char* onText = "on");
  void InitInt(const char* name, int defaultValue, int minValue, int maxValue,
               const char* label = "", int flags = 0, const char* group = "");  // adds stepped
  void InitEnum(const char* name, int defaultValue, int nEntries, const char* label = "",
                int flags = 0, const char* group = "");  // 0..nEntries-1, adds stepped
  void InitDouble(const char* name, double defaultValue, double minValue, double maxValue,
                  double step, const char* label = "", int flags = 0, const char* group = "",
                  EShape shape = kShapeLinear, int unit = kUnitCustom);
  void InitGain(const char* name, double defaultValue = 0.0, double minValue = -70.0,
                double maxValue = 24.0, double step = 0.5, int flags = 0,
                const char* group = "");  // "dB", unit 4, linear
  void InitFrequency(const char* name, double defaultValue = 1000.0, double minValue = 0.1,
                     double maxValue = 10000.0, double step = 0.1, int flags = 0,
                     const char* group = "");  // "Hz", unit 12, exponential
  void InitPercentage(const char* name, double defaultValue = 0.0, double minValue = 0.0,
                      double maxValue = 100.0, int flags = 0,
                      const char* group = "");  // "%", unit 0, step 1, linear

  // Appends a display text for an exact value (texts longer than 31 characters are cut).
  void SetDisplayText(double value, const char* text);
  void SetDisplayMode(EDisplayMode mode, double low = 0.0, double high = 1.0);
  void SetFloor(double floorValue);

  // --- Value. Every setter copies the current value to the previous value first.
  // Set stores the value as given; the callers constrain it.
  void Set(double value);
  void SetNormalized(double normalized);  // Set(Constrain(FromNormalized(normalized)))
  void SetToDefault();
  double Value() const { return mValue.load(std::memory_order_relaxed); }
  double PreviousValue() const { return mPreviousValue.load(std::memory_order_relaxed); }
  int Int() const;     // Value() rounded to the nearest integer (half away from zero)
  bool Bool() const { return Value() >= 0.5; }
  double GetNormalized() const { return ToNormalized(Value()); }

  // Normalised value through the shape. Both clamp their input to the range (0..1 for
  // FromNormalized); the ends map exactly onto each other.
  double ToNormalized(double value) const;
  double FromNormalized(double normalized) const;

  // Rounds to a multiple of the step (half away from zero) when stepped, then clamps to
  // the range. Not-a-number gives the minimum.
  double Constrain(double value) const;

  double GetDefault(bool normalized = false) const;

  // --- Text.
  // Display text of a value (or of a normalised value), at most 31 characters plus NUL.
  void FormatValueText(double value, bool normalized, bool withDisplayText,
                       char out[kMaxTextLen]) const;
  // Value of a typed text: a display text, else 0 for boolean and enumeration parameters,
  // else a number read by ParseKiloNumber, constrained. Never fails.
  double ParseValueText(const char* text) const;
  // Reads a decimal number in which the first "k" (else the first "K") stands for the
  // decimal point and multiplies by 1000: "12k5" -> 12500, "k5" -> 500, "1.5k" -> 1500.
  // Without a k it is a plain number; no number reads as 0.
  static double ParseKiloNumber(const char* text);

  // Text of the first display text whose value equals `value` exactly, or nullptr.
  const char* FindDisplayText(double value) const;
  // True and the value of the first display text equal to the whole text.
  bool FindDisplayTextValue(const char* text, double& value) const;
  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  const DisplayText& DisplayTextAt(int index) const { return mDisplayTexts[index]; }

  // --- Accessors.
  EParamType Type() const { return mType; }
  int Unit() const { return mUnit; }
  double Min() const { return mMin; }
  double Max() const { return mMax; }
  double Range() const { return mMax - mMin; }
  double Step() const { return mStep; }
  int DisplayPrecision() const { return mDisplayPrecision; }
  int Flags() const { return mFlags; }
  bool CanAutomate() const { return !(mFlags & kFlagCannotAutomate); }
  bool IsStepped() const { return (mFlags & kFlagStepped) != 0; }
  bool IsMeta() const { return (mFlags & kFlagMeta) != 0; }
  EDisplayMode DisplayMode() const { return mDisplayMode; }
  double DisplayLow() const { return mDisplayLow; }
  double DisplayHigh() const { return mDisplayHigh; }
  double Floor() const { return mFloor; }
  EShape Shape() const { return mShape; }
  const char* Name() const { return mName; }
  const char* Label() const { return mLabel; }
  const char* Group() const { return mGroup; }

  // Smallest k in 0..5 for which step x 10^k is a whole number, else 6.
  static int PrecisionForStep(double step);

 private:
  void Init(EParamType type, const char* name, double defaultValue, double minValue,
            double maxValue, double step, const char* label, int flags, const char* group,
            EShape shape, int unit);

  EParamType mType = kTypeNone;
  int mUnit = kUnitCustom;
  std::atomic<double> mValue{0.0};
  std::atomic<double> mPreviousValue{0.0};
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  int mDisplayPrecision = 0;
  int mFlags = kNoFlags;
  EDisplayMode mDisplayMode = kDisplayPlain;
  double mDisplayLow = 0.0;
  double mDisplayHigh = 1.0;
  double mFloor = -1.0;
  char mName[kMaxTextLen] = {};
  char mLabel[kMaxTextLen] = {};
  char mGroup[kMaxTextLen] = {};
  EShape mShape = kShapeLinear;
  std::vector<DisplayText> mDisplayTexts;

  static_assert(std::atomic<double>::is_always_lock_free, "parameter values must be lock-free");
};
