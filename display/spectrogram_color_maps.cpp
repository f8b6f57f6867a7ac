/*
 * Builds every colour scheme once, at construction: two gradients of stops and six opaque tables
 * filled from kSpectrogramSchemeTables. ColorAt sends schemes 0 and 7 to GradientColorAt and reads
 * schemes 1 to 6 from their tables. Any other scheme gets opaque black.
 */
#include "display/spectrogram_color_maps.h"

#include <cstdlib>

namespace {

float ClampUnit(float x) { return x >= 0.f ? (x <= 1.f ? x : 1.f) : 0.f; }

}  // namespace

SpectrogramColorMaps::SpectrogramColorMaps() {
  mBlackWhite = {HexStop(0.0, "#000000", 255), HexStop(0.5, "#777777", 255), HexStop(1.0, "#ffffff", 255)};
  mExtra = {{0.0, IColor(0, 0, 0, 0)}, {1.0 / 12.0, IColor(223, 52, 178, 214)}, {1.0, IColor(255, 255, 255, 255)}};
  for (int s = 0; s < kNumSpectrogramTables; ++s) {
    mTables[s].reserve(kSpectrogramTableSize);
    for (const auto& rgb : kSpectrogramSchemeTables[s]) mTables[s].emplace_back(255, rgb[0], rgb[1], rgb[2]);
  }
}

SpectrogramColorStop SpectrogramColorMaps::HexStop(double position, const char* hex, int alpha) {
  // The digits after the leading # are read as one hexadecimal number and split into red, green
  // and blue bytes.
  const long v = std::strtol(hex + 1, nullptr, 16);
  return {position, IColor(alpha, int(v / 65536), int((v / 256) % 256), int(v % 256))};
}

IColor SpectrogramColorMaps::GradientColorAt(const std::vector<SpectrogramColorStop>& stops, bool invert,
                                             bool alphaByLevel, float level) {
  const float x = ClampUnit(level);
  const float t = invert ? 1.f - x : x;
  const int n = int(stops.size());
  if (n == 0) return IColor(0, 0, 0, 0);
  if (n == 1) return stops[0].color;
  // The segment starts at the last stop, among all but the final one, whose position is at or
  // below t. With mExtra and t = 0.5 this is stop 1, and u = (0.5 - 1/12) / (11/12) ≈ 0.45.
  int i = 0;
  for (int k = 0; k < n - 1; ++k)
    if (stops[size_t(k)].position <= t) i = k;
  const SpectrogramColorStop& a = stops[size_t(i)];
  const SpectrogramColorStop& b = stops[size_t(i) + 1];
  const double u = (double(t) - a.position) / (b.position - a.position);
  auto mix = [u](int p, int q) { return int(p + (q - p) * u); };
  const int alpha = alphaByLevel ? int(255.f * x) : mix(a.color.A, b.color.A);
  return IColor(alpha, mix(a.color.R, b.color.R), mix(a.color.G, b.color.G), mix(a.color.B, b.color.B));
}

IColor SpectrogramColorMaps::ColorAt(int scheme, bool invert, bool alphaByLevel, float level) const {
  if (scheme == 0) return GradientColorAt(mBlackWhite, invert, alphaByLevel, level);
  if (scheme == 7) return GradientColorAt(mExtra, invert, alphaByLevel, level);
  if (scheme < 1 || scheme > kNumSpectrogramTables) return IColor(255, 0, 0, 0);
  const std::vector<IColor>& table = mTables[scheme - 1];
  if (table.empty()) return IColor(0, 0, 0, 0);
  const float x = ClampUnit(level);
  const float t = invert ? 1.f - x : x;
  // The index truncates t times the last index, so t = 1 reaches entry 511 of a 512-entry table.
  const IColor& c = table[size_t(int(float(table.size() - 1) * t))];
  return alphaByLevel ? IColor(int(255.f * x), c.R, c.G, c.B) : c;
}
