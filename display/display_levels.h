// Levels as the display draws them: spectrum values travel as linear magnitudes and
// become dB only when drawn.
#pragma once

#include <cfloat>
#include <cmath>

// Level of the smallest normal float: what a value that is not a positive, finite number
// is drawn at, far below every window.
constexpr float kSilentDb = -758.5956f;

// 20 log10 v for a positive, finite v; kSilentDb for 0, negative, infinite or NaN.
inline float DisplayLevelDb(float v) { return v > 0.f && v <= FLT_MAX ? 8.685889f * std::log(v) : kSilentDb; }

// The display's tilt in dB at a frequency: (log2 f - log2 1000) x slope, frequencies below
// 1 Hz taken as 1 Hz; none below 0.01 dB per octave.
inline float TiltDb(float hz, float slope) {
  if (!(std::fabs(slope) >= 0.01f)) return 0.f;
  return (std::log10(std::fmax(hz, 1.f)) / 0.30103f - 9.965784f) * slope;
}
