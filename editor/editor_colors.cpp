/*
 * Turns hex text into colours and maps a value within a range to a colour, either along a cyclic
 * eight-segment ramp or as a blend between two given colours.
 */
#include "editor/editor_colors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/plendor_v4.h"

namespace {

struct Rgb {
  int r, g, b;
};

constexpr Rgb kRampStops[9] = {{231, 33, 75},  {241, 111, 50}, {253, 199, 50}, {126, 188, 111}, {20, 146, 104},
                               {19, 124, 168}, {48, 57, 142},  {135, 45, 138}, {231, 33, 75}};

// Linear mix; converting to int truncates the result toward zero.
int Mix(double a, double b, double f) { return int(a * (1.0 - f) + b * f); }

}  // namespace

IColor PlendorV4::ColorFromHexString(const char* text, int alpha) {
  // The first character (the hash sign) is skipped whatever it is.
  const char* digits = text && *text ? text + 1 : "";
  // strtoul stops at the first non-hex character, and text with no digits gives 0, which is black.
  const uint32_t v = uint32_t(std::strtoul(digits, nullptr, 16));
  const int red = int(v / 65536);
  return IColor(alpha, red, int(v / 256 - uint32_t(red) * 256), int(v % 256));
}

IColor BandColorRamp(double low, double high, double value) {
  // Example: low 0, high 1 and value 0.5 give t = 3.5, which mixes stops 3 and 4 at half each. A
  // value at high gives t = 7 with f = 0, the last stop. A range of zero width makes t non-finite,
  // which gives black.
  const double t = std::fabs(std::max(low, std::min(high, value)) - low) * 7.0 / std::fabs(high - low);
  if (!std::isfinite(t)) return IColor(255, 0, 0, 0);
  const double i = std::floor(t);
  if (i < 0.0 || i > 7.0) return IColor(255, 0, 0, 0);
  const double f = t - i;
  const Rgb& a = kRampStops[int(i)];
  const Rgb& b = kRampStops[int(i) + 1];
  return IColor(255, Mix(a.r, b.r, f), Mix(a.g, b.g, f), Mix(a.b, b.b, f));
}

IColor BlendColor(const IColor& a, const IColor& b, double low, double high, double value) {
  double w = (std::max(low, std::min(high, value)) - low) / (high - low);
  if (!std::isfinite(w)) w = 0.0;
  return IColor(Mix(a.A, b.A, w), Mix(a.R, b.R, w), Mix(a.G, b.G, w), Mix(a.B, b.B, w));
}
