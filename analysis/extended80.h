// The 80-bit IEEE 754 extended value that AIFF files use for their sample rate:
// sign bit and 15-bit exponent (bias 16383), then a 64-bit mantissa with an explicit
// integer bit, all big-endian. An exponent of all ones reads as infinity.
#pragma once

#include <cstdint>

double DecodeExtended80(const uint8_t bytes[10]);
