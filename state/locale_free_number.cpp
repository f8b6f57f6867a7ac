#include "state/locale_free_number.h"

#include <charconv>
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

bool ParseLeadingDouble(const char* text, double& value) {
  if (!text) return false;
  // "%lf" is strtod; strtod_l with a "C" locale of our own keeps its every rule (blanks,
  // sign, exponent, hex, inf and nan, overflow to infinity) but the decimal point.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  if (!cLocale) return false;
  char* end = nullptr;
  const double parsed = strtod_l(text, &end, cLocale);
  if (end == text) return false;
  value = parsed;
  return true;
}
