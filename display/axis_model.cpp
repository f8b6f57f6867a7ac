/*
 * Builds the display axes with their windows at the full range, narrows a window from its scale
 * and offset percentages, and converts between axis values and plot pixels. The frequency axis
 * works in log10 units, so its window and pixel mapping are in decades. The level and gain axes
 * are linear in dB, and their pixel mapping runs upward from the plot's bottom edge.
 */
#include "display/axis_model.h"

#include <algorithm>
#include <cmath>

AxisRange MakeAxisRange(float fullMin, float fullMax, float minSpan) {
  AxisRange a;
  a.fullMin = fullMin;
  a.fullMax = fullMax;
  a.fullSpan = fullMax - fullMin;
  a.minSpan = minSpan;
  a.visMin = fullMin;
  a.visMax = fullMax;
  a.visSpan = a.fullSpan;
  return a;
}

FrequencyAxis MakeFrequencyAxis(float fullMinHz, float fullMaxHz, float fullSpanDecades, float minSpanDecades) {
  FrequencyAxis a;
  a.fullMin = fullMinHz;
  a.fullMax = fullMaxHz;
  a.fullSpan = fullSpanDecades;
  a.minSpan = minSpanDecades;
  a.visMin = fullMinHz;
  a.visMax = fullMaxHz;
  a.visLogMin = std::log10(fullMinHz);
  a.visLogMax = std::log10(fullMaxHz);
  a.visLogSpan = a.visLogMax - a.visLogMin;
  return a;
}

AxisRange MakeLevelAxis() { return MakeAxisRange(-144.f, 12.f, 12.f); }
AxisRange MakeGainAxis() { return MakeAxisRange(-84.f, 60.f, 6.f); }
FrequencyAxis MakeDisplayFrequencyAxis() { return MakeFrequencyAxis(10.f, 24000.f, 3.3802114f, 0.2552724f); }

void ApplyFrequencyWindow(FrequencyAxis& a, float scale, float offset) {
  const float low = std::log10(a.fullMin);
  const float full = std::log10(a.fullMax) - low;
  const float m = a.minSpan;
  // The high bound is max(m, full) so that clamp never gets a low bound above its high one. On the
  // display axis full is log10(24000) - 1 ≈ 3.38 decades: scale 0 gives the 0.255-decade minimum,
  // scale 100 the whole range, and offset 0 starts the window at 10 Hz.
  const float span = std::clamp((full - m) * scale / 100.f + m, m, std::max(m, full));
  const float start = (full - span) * offset / 100.f + low;
  a.visMin = std::pow(10.f, start);
  a.visMax = std::pow(10.f, start + span);
  a.visLogMin = std::log10(a.visMin);
  a.visLogMax = std::log10(a.visMax);
  a.visLogSpan = a.visLogMax - a.visLogMin;
}

void ApplyWindow(AxisRange& a, float scale, float offset) {
  const float full = a.fullMax - a.fullMin;
  const float m = a.minSpan;
  const float span = std::clamp((full - m) * scale / 100.f + m, m, std::max(m, full));
  // Offset counts down from the top. On the level axis (full 156, minimum 12), scale 50 gives span
  // 84; offset 0 places it at -72 .. +12 dB, offset 100 at -144 .. -60.
  a.visMin = a.fullMin + (1.f - offset / 100.f) * (full - span);
  a.visMax = a.visMin + span;
  a.visSpan = a.visMax - a.visMin;
}

float XOfFrequency(const FrequencyAxis& a, const IRECT& plot, float hz) {
  return plot.L + (std::log10(hz) - a.visLogMin) / a.visLogSpan * plot.W();
}

float FrequencyAtX(const FrequencyAxis& a, const IRECT& plot, float x) {
  return std::pow(10.f, (x - plot.L) / plot.W() * a.visLogSpan + a.visLogMin);
}

float YOfLevel(const AxisRange& a, const IRECT& plot, float db) {
  // Higher dB gives a smaller y: visMin lies on plot.B and visMax on the top edge. LevelAtY is the
  // inverse.
  return plot.B - (db - a.visMin) / a.visSpan * plot.H();
}

float LevelAtY(const AxisRange& a, const IRECT& plot, float y) {
  return (plot.B - y) / plot.H() * a.visSpan + a.visMin;
}
