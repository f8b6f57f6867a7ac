/*
 * Turns a position 0..7 into a colour by linear mixing between neighbouring stops, and gives
 * positions for a band by its order or for a range by the log of its low frequency.
 */
#include "display/band_rainbow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStops[8][3] = {{231, 33, 75},  {241, 111, 50}, {253, 199, 50}, {126, 188, 111},
                              {20, 146, 104}, {19, 124, 168}, {48, 57, 142},  {135, 45, 138}};

constexpr double kLn10 = 2.302585092994046;
constexpr double kLn22000 = 9.998797732340453;
constexpr double kLn2200 = 7.696212639346407;

}  // namespace

IColor RainbowColor(float position, int alpha) {
  // A NaN fails the comparison and lands at 0.
  const float p = position >= 0.f ? std::min(position, 7.f) : 0.f;  // NaN too
  const int s = std::min(int(std::floor(p)), 7);
  const float t = p - float(s);
  const int* a = kStops[s];
  // At p = 7 the index wraps to stop 0, but t is 0, so the result is exactly the last stop. At p =
  // 2.5 the red component is int(253 * 0.5 + 126 * 0.5) = 189.
  const int* b = kStops[(s + 1) % 8];
  auto mix = [t](int x, int y) { return int(float(x) * (1.f - t) + float(y) * t); };
  return IColor(alpha, mix(a[0], b[0]), mix(a[1], b[1]), mix(a[2], b[2]));
}

float BandRainbowPosition(int band, int count) {
  // Band 0 is at 7 and band count - 1 at 0. For count 5 and band 1: 3 / 4 * 7 = 5.25. Bands out of
  // range are clamped.
  if (count < 2) return 7.f;
  const float share = float(count - 1 - band) / float(count - 1);
  return 7.f * std::clamp(share, 0.f, 1.f);
}

float RangeRainbowPosition(double lowHz) {
  // A non-positive low end counts as 10 Hz. For 220 Hz: 7 * ln 22 / ln 2200 ≈ 2.81.
  const double ln = lowHz > 0.0 ? std::log(lowHz) : kLn10;
  return float(7.0 * (std::clamp(ln, kLn10, kLn22000) - kLn10) / kLn2200);
}
