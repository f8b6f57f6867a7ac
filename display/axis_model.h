// The display's three axes and their visible windows, and the mapping between axis
// values and pixels of the plot.
//
// A window follows from two percentages: the scale s (the share of the full span between
// the axis' minimum span and the full span) and the offset o (where the window lies in
// the full range). Frequency offset 0 is the low end; level and gain offset 0 the top.
// Plain data and pure functions, single precision.
#pragma once

#include "platform/graphics/igraphics_types.h"

// The level and gain axes, in dB.
struct AxisRange {
  float fullMin = 0.f, fullMax = 0.f, fullSpan = 0.f;
  float minSpan = 0.f;
  float visMin = 0.f, visMax = 0.f, visSpan = 0.f;
};

// The frequency axis: Hz, spans in decades.
struct FrequencyAxis {
  float fullMin = 0.f, fullMax = 0.f, fullSpan = 0.f;
  float minSpan = 0.f;
  float visMin = 0.f, visMax = 0.f;
  float visLogMin = 0.f, visLogMax = 0.f, visLogSpan = 0.f;
};

// Full range, windows at the full range.
AxisRange MakeAxisRange(float fullMin, float fullMax, float minSpan);
FrequencyAxis MakeFrequencyAxis(float fullMinHz, float fullMaxHz, float fullSpanDecades, float minSpanDecades);

// The display's axes as built: level -144 .. +12 dB (min span 12), gain -84 .. +60 dB
// (min span 6), frequency 10 .. 24000 Hz (3.3802114 decades, min span 0.2552724).
AxisRange MakeLevelAxis();
AxisRange MakeGainAxis();
FrequencyAxis MakeDisplayFrequencyAxis();

void ApplyFrequencyWindow(FrequencyAxis& axis, float scale, float offset);
void ApplyWindow(AxisRange& axis, float scale, float offset);

// Pixels of the plot rectangle.
float XOfFrequency(const FrequencyAxis& axis, const IRECT& plot, float hz);
float FrequencyAtX(const FrequencyAxis& axis, const IRECT& plot, float x);
float YOfLevel(const AxisRange& axis, const IRECT& plot, float db);
float LevelAtY(const AxisRange& axis, const IRECT& plot, float y);
