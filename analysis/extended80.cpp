/*
 * Decodes a big-endian 80-bit extended float into a double by scaling the mantissa's two 32-bit
 * halves separately.
 */
#include "analysis/extended80.h"

#include <cmath>
#include <limits>

double DecodeExtended80(const uint8_t bytes[10]) {
  const bool negative = (bytes[0] & 0x80) != 0;
  const int exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
  double value;
  if (exponent == 0x7FFF) {
    value = std::numeric_limits<double>::infinity();
  } else {
    auto word = [&](int at) {
      return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
             uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
    };
    // The high word is scaled by 2^(exponent − 16383 − 31) and the low word by 2^(exponent − 16383
    // − 63).
    value = std::ldexp(double(word(2)), exponent - 16414) +
            std::ldexp(double(word(6)), exponent - 16446);
  }
  return negative ? -value : value;
}
