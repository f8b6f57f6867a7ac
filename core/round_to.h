// A value rounded to the nearest multiple of 1 / scale, halves upward
// (scale 100: two decimals), as the cache holds band and reference values.
#pragma once

#include <cmath>

inline double RoundTo(double v, double scale) { return std::floor(v * scale + 0.5) / scale; }
