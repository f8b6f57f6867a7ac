/*
 * Holds one plug-in parameter's range, step, display settings and current value, and converts
 * between that value, its normalised 0..1 form and the text the host or editor shows and types.
 * The Init* calls funnel into Init, which fixes the range and display precision before setting the
 * constrained default. SetNormalized and FormatValueText go through FromNormalized, then
 * Constrain. ParseValueText runs the display steps backwards, then constrains. All number text is
 * read and written in the "C" format, independent of the process locale.
 */
#include "platform/plug/iparam.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Truncates to 31 characters and always terminates; a null source gives an empty text.
void CopyText(char (&dst)[IParam::kMaxTextLen], const char* src) {
  std::strncpy(dst, src ? src : "", IParam::kMaxTextLen - 1);
  dst[IParam::kMaxTextLen - 1] = '\0';
}

// The host may have switched its process to a locale with a decimal comma; parameter texts
// keep the "C" number format. glibc hands out its static C locale object here.
locale_t CLocale() {
  // Created once on first use and kept for the process; if newlocale fails this is null and
  // ReadDecimal falls back to the process locale.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

double ReadDecimal(const char* text) {
  const locale_t c = CLocale();
  return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

// printf("%.*f") / printf("%+.*f") into out, cut to 31 characters like snprintf would.
void PrintFixed(double value, int precision, bool withSign, char* out) {
  // One extra byte is left for the terminating NUL, hence the end bound of sizeof buffer - 1
  // below.
  char buffer[400];  // the widest double in fixed notation with 6 decimals needs 317
  char* p = buffer;
  // The '+' is written only for values without the sign bit; a negative number gets its '-' from
  // to_chars.
  if (withSign && !std::signbit(value)) *p++ = '+';
  const auto result = std::to_chars(p, buffer + sizeof buffer - 1, value,
                                    std::chars_format::fixed, precision);
  // If the conversion fails, the text is empty, and any '+' already written is dropped too.
  char* end = result.ec == std::errc() ? result.ptr : buffer;
  *end = '\0';
  const size_t length = std::min<size_t>(size_t(end - buffer), IParam::kMaxTextLen - 1);
  std::memcpy(out, buffer, length);
  out[length] = '\0';
}

}  // namespace

IParam::IParam() = default;

// Example: step 0.5 gives 0.5 at k=0 (off by 0.5 from round's 1), then exactly 5 at k=1, so 1. A
// zero step gives 0 at once. A non-finite step gives 6.
int IParam::PrecisionForStep(double step) {
  static constexpr double kPowers[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0};
  const double s = std::fabs(step);
  if (!std::isfinite(s)) return 6;
  for (int k = 0; k < 6; ++k) {
    const double scaled = s * kPowers[k];
    // A product that rounds to 0 (0.07 at k=0 and k=1) is never accepted, so the loop moves to the
    // next power of ten.
    const double whole = std::round(scaled);
    // 0.07 x 100 is 7.000000000000001: allow the rounding of the product itself.
    if (scaled == 0.0 || (whole != 0.0 && std::fabs(scaled - whole) <= 1e-9 * scaled)) return k;
  }
  return 6;
}

void IParam::Init(EParamType type, const char* name, double defaultValue, double minValue,
                  double maxValue, double step, const char* label, int flags,
                  const char* group, EShape shape, int unit) {
  // The display precision below follows the type passed in this call, even when mType was already
  // set.
  if (mType == kTypeNone) mType = type;
  CopyText(mName, name);
  CopyText(mLabel, label);
  CopyText(mGroup, group);
  mMin = minValue;
  mMax = maxValue;
  mStep = step;
  mDefault = defaultValue;
  mFlags = flags;
  mShape = shape;
  mUnit = unit;
  mDisplayPrecision = type == kTypeDouble ? PrecisionForStep(step) : 0;
  // Set first copies the current value to the previous one, so a re-initialised parameter keeps
  // its earlier value as PreviousValue.
  Set(Constrain(defaultValue));
}

void IParam::InitBool(const char* name, bool defaultValue, const char* label, int flags,
                      const char* group, const char* offText, const char* onText) {
  Init(kTypeBool, name, defaultValue ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, flags | kFlagStepped,
       group, kShapeLinear, kUnitCustom);
  // Each call appends, so a second InitBool adds a second pair; lookups return the first-added
  // entry.
  if (offText) SetDisplayText(0.0, offText);
  if (onText) SetDisplayText(1.0, onText);
}

void IParam::InitInt(const char* name, int defaultValue, int minValue, int maxValue,
                     const char* label, int flags, const char* group) {
  Init(kTypeInt, name, defaultValue, minValue, maxValue, 1.0, label, flags | kFlagStepped, group,
       kShapeLinear, kUnitCustom);
}

void IParam::InitEnum(const char* name, int defaultValue, int nEntries, const char* label,
                      int flags, const char* group) {
  // A count of zero or less gives the range 0..0.
  Init(kTypeEnum, name, defaultValue, 0.0, std::max(nEntries - 1, 0), 1.0, label,
       flags | kFlagStepped, group, kShapeLinear, kUnitCustom);
}

void IParam::InitDouble(const char* name, double defaultValue, double minValue, double maxValue,
                        double step, const char* label, int flags, const char* group,
                        EShape shape, int unit) {
  Init(kTypeDouble, name, defaultValue, minValue, maxValue, step, label, flags, group, shape,
       unit);
}

void IParam::InitGain(const char* name, double defaultValue, double minValue, double maxValue,
                      double step, int flags, const char* group) {
  InitDouble(name, defaultValue, minValue, maxValue, step, "dB", flags, group, kShapeLinear,
             kUnitDB);
}

void IParam::InitFrequency(const char* name, double defaultValue, double minValue,
                           double maxValue, double step, int flags, const char* group) {
  InitDouble(name, defaultValue, minValue, maxValue, step, "Hz", flags, group, kShapeExp,
             kUnitFrequency);
}

void IParam::InitPercentage(const char* name, double defaultValue, double minValue,
                            double maxValue, int flags, const char* group) {
  InitDouble(name, defaultValue, minValue, maxValue, 1.0, "%", flags, group, kShapeLinear,
             kUnitPercentage);
}

void IParam::SetDisplayText(double value, const char* text) {
  DisplayText entry{value, {}};
  CopyText(entry.text, text);
  mDisplayTexts.push_back(entry);
}

void IParam::SetDisplayMode(EDisplayMode mode, double low, double high) {
  mDisplayMode = mode;
  mDisplayLow = low;
  mDisplayHigh = high;
}

void IParam::SetFloor(double floorValue) { mFloor = floorValue; }

void IParam::Set(double value) {
  mPreviousValue.store(mValue.load(std::memory_order_relaxed), std::memory_order_relaxed);
  mValue.store(value, std::memory_order_relaxed);
}

void IParam::SetNormalized(double normalized) { Set(Constrain(FromNormalized(normalized))); }

void IParam::SetToDefault() { Set(Constrain(mDefault)); }

// Rounds half away from zero, and saturates at the int limits instead of overflowing; NaN gives 0.
int IParam::Int() const {
  const double v = std::round(Value());
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

// The exponential shape needs 0 < min < max; any other range maps linearly. It works in
// extended precision so that each direction is the other's inverse to the last bit that the
// double result can hold.
double IParam::ToNormalized(double value) const {
  // An empty or inverted range has no normalised form; every value reports 0, and FromNormalized
  // reports the minimum.
  if (!(mMax > mMin)) return 0.0;
  if (std::isnan(value) || value <= mMin) return 0.0;
  if (value >= mMax) return 1.0;
  double n;
  // Example: range 0.1..10000, value 100 gives log(1000)/log(100000) = 0.6, and
  // FromNormalized(0.6) gives 0.1 x 1000 = 100 back.
  if (mShape == kShapeExp && mMin > 0.0)
    n = static_cast<double>(std::log(static_cast<long double>(value) / mMin) /
                            std::log(static_cast<long double>(mMax) / mMin));
  else
    n = (value - mMin) / (mMax - mMin);
  return std::clamp(n, 0.0, 1.0);
}

double IParam::FromNormalized(double normalized) const {
  if (!(mMax > mMin)) return mMin;
  if (std::isnan(normalized) || normalized <= 0.0) return mMin;
  if (normalized >= 1.0) return mMax;
  double v;
  if (mShape == kShapeExp && mMin > 0.0)
    v = static_cast<double>(
        mMin * std::exp(normalized * std::log(static_cast<long double>(mMax) / mMin)));
  else
    v = mMin + normalized * (mMax - mMin);
  return std::clamp(v, mMin, mMax);
}

double IParam::Constrain(double value) const {
  if (std::isnan(value)) return mMin;
  // Multiples are counted from zero, not from the minimum. For example, step 0.5 turns 1.26 into
  // round(2.52) x 0.5 = 1.5.
  if ((mFlags & kFlagStepped) && mStep > 0.0) value = std::round(value / mStep) * mStep;
  return std::clamp(value, mMin, mMax);
}

double IParam::GetDefault(bool normalized) const {
  return normalized ? ToNormalized(mDefault) : mDefault;
}

const char* IParam::FindDisplayText(double value) const {
  for (const DisplayText& entry : mDisplayTexts)
    if (entry.value == value) return entry.text;
  return nullptr;
}

bool IParam::FindDisplayTextValue(const char* text, double& value) const {
  if (!text) return false;
  for (const DisplayText& entry : mDisplayTexts) {
    if (std::strcmp(entry.text, text) == 0) {
      value = entry.value;
      return true;
    }
  }
  return false;
}

void IParam::FormatValueText(double value, bool normalized, bool withDisplayText,
                             char out[kMaxTextLen]) const {
  // A normalised input is mapped and constrained first, so the text shows the value the parameter
  // would actually store.
  double v = normalized ? Constrain(FromNormalized(value)) : value;

  if (withDisplayText) {
    // The match is exact equality, so it works for stepped values that land exactly on a display
    // text's value.
    const char* text = FindDisplayText(v);
    if (text && text[0] != '\0') {
      std::strcpy(out, text);
      return;
    }
  }

  if (mFlags & kFlagNegateDisplay) v = -v;
  // Adding 0.0 turns -0 into +0, so neither branch below prints "-0".
  if (v == 0.0) v = 0.0;  // -0 shows as 0

  // Precision 0 covers booleans, integers, enumerations and doubles with a whole-number step; it
  // rounds before printing.
  if (mDisplayPrecision == 0) {
    double whole = std::round(v);
    if (whole == 0.0) whole = 0.0;
    PrintFixed(whole, 0, false, out);
    return;
  }
  // The sign display takes precedence over both display modes; zero falls through, so it shows
  // without a '+'.
  if ((mFlags & kFlagSignDisplay) && v != 0.0) {
    PrintFixed(v, mDisplayPrecision, true, out);
    return;
  }
  if (mDisplayMode == kDisplayRangeMapped) {
    // Example: low -12, high 12, value 0.25 prints 0.25 x 24 - 12 = -6.
    PrintFixed(v * (mDisplayHigh - mDisplayLow) + mDisplayLow, mDisplayPrecision, false, out);
    return;
  }
  if (mDisplayMode == kDisplayBipolarScaled) {
    if (v > 0.0) {
      PrintFixed(v * std::fabs(mDisplayHigh), mDisplayPrecision, false, out);
    } else {
      // Example: low -70 with the default floor -1 gives -1.4 for v = -0.02, which prints "-inf ".
      const double shown = v * std::fabs(mDisplayLow);
      if (shown <= mFloor)
        std::strcpy(out, "-inf ");
      else
        PrintFixed(shown, mDisplayPrecision, false, out);
    }
    return;
  }
  PrintFixed(v, mDisplayPrecision, false, out);
}

double IParam::ParseValueText(const char* text) const {
  if (!text) text = "";
  double v;
  if (FindDisplayTextValue(text, v)) return v;
  // Booleans and enumerations accept only their display texts; any other text gives 0.
  if (mType == kTypeBool || mType == kTypeEnum) return 0.0;

  v = ParseKiloNumber(text);
  if (std::isnan(v)) v = 0.0;
  if (mFlags & kFlagNegateDisplay) v = -v;
  if (mDisplayMode == kDisplayRangeMapped) {
    const double span = mDisplayHigh - mDisplayLow;
    // This is the inverse of the range mapping: "-6" with low -12 and high 12 gives 0.25. A zero
    // span gives 0.
    v = span != 0.0 ? (v - mDisplayLow) / span : 0.0;
  } else if (mDisplayMode == kDisplayBipolarScaled) {
    // The divisor follows the sign of the typed number, mirroring the sign test in
    // FormatValueText.
    const double divisor = v > 0.0 ? std::fabs(mDisplayHigh) : std::fabs(mDisplayLow);
    v = divisor != 0.0 ? v / divisor : 0.0;
  }
  return Constrain(v);
}

double IParam::ParseKiloNumber(const char* text) {
  if (!text) return 0.0;
  std::string copy(text);
  // A lowercase k is searched first; an uppercase K counts only when there is no lowercase one.
  std::size_t k = copy.find('k');
  if (k == std::string::npos) k = copy.find('K');
  if (k == std::string::npos) return ReadDecimal(copy.c_str());
  // strtod stops at the first character it cannot use, so "1.5k" becomes "1.5." and reads 1.5,
  // giving 1500.
  copy[k] = '.';
  return ReadDecimal(copy.c_str()) * 1000.0;
}
