#include "state/locale_free_number.h"

#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <locale.h>

std::string FormatFixed6(double value) {
  // Fixed notation of the largest double runs past 300 digits.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  if (result.ec != std::errc()) return "0.000000";
  return std::string(buffer, result.ptr);
}

namespace {

// strtod in the "C" locale; `end` is where the number stopped (text when there is none).
double ReadCNumber(const char* text, const char*& end) {
  // "%lf" is strtod; strtod_l with a "C" locale of our own keeps its every rule (blanks,
  // sign, exponent, hex, inf and nan, overflow to infinity) but the decimal point.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  if (!cLocale) {
    end = text;
    return 0.0;
  }
  char* stop = nullptr;
  const double parsed = strtod_l(text, &stop, cLocale);
  end = stop;
  return parsed;
}

}  // namespace

bool ParseFiniteNumber(const char* text, double& value) {
  if (!text) return false;
  const char* end = text;
  const double parsed = ReadCNumber(text, end);
  if (end == text || !std::isfinite(parsed)) return false;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  if (*end != '\0') return false;
  value = parsed;
  return true;
}
