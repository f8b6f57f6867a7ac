// The spectrogram's colour schemes: 0 "Black White" (a three-stop gradient), 1 to 6
// "Blue", "Green", "Vulcan", "Plasma", "Accent", "Nature" (tables of 512 colours from
// the lowest level up) and 7, an extra gradient no parameter value selects.
#pragma once

#include <vector>

#include "platform/graphics/igraphics_types.h"

constexpr int kNumSpectrogramTables = 6;
constexpr int kSpectrogramTableSize = 512;
// Red, green, blue of schemes 1 to 6.
extern const int kSpectrogramSchemeTables[kNumSpectrogramTables][kSpectrogramTableSize][3];

struct SpectrogramColorStop {
  double position = 0.0;
  IColor color;
};

class SpectrogramColorMaps {
 public:
  SpectrogramColorMaps();

  // The colour of a normalised level x (clamped to 0..1; not a number counts as 0).
  // invert runs the scheme backwards; alphaByLevel makes the alpha (int)(255 x) of the
  // level itself, inverted or not, so that quiet bins fade out either way.
  IColor ColorAt(int scheme, bool invert, bool alphaByLevel, float x) const;
  static IColor GradientColorAt(const std::vector<SpectrogramColorStop>& stops, bool invert, bool alphaByLevel,
                                float x);
  // "#rrggbb" as a stop with the given alpha.
  static SpectrogramColorStop HexStop(double position, const char* hex, int alpha);

  const std::vector<SpectrogramColorStop>& BlackWhiteStops() const { return mBlackWhite; }
  const std::vector<SpectrogramColorStop>& ExtraStops() const { return mExtra; }
  const std::vector<IColor>& Table(int scheme) const { return mTables[scheme - 1]; }

 private:
  std::vector<SpectrogramColorStop> mBlackWhite;
  std::vector<SpectrogramColorStop> mExtra;
  std::vector<IColor> mTables[kNumSpectrogramTables];
};
