// Routing of the two level meters (A and B) by the meter channel mode: which meter takes
// which signal, from the input or from the output, and the over indicators after each feed.
//
// "In/Out": A meters the input pair, B the output pair. "In L/R"/"Out L/R": A the left,
// B the right channel of that side. "In M/S"/"Out M/S": A the mid (a + b)/2, B the side
// (a - b)/2. "Off" (and any other value): nothing. Audio thread; no allocation.
#pragma once

#include <cstdint>

#include "engine/level_meter.h"
#include "engine/peak_hold_envelope.h"

struct MeterBank {
  LevelMeter& meterA;
  LevelMeter& meterB;
  PeakHoldEnvelope& overA;
  PeakHoldEnvelope& overB;
};

void FeedInputMeters(const MeterBank& meters, int32_t channelMode, double a, double b);
void FeedOutputMeters(const MeterBank& meters, int32_t channelMode, double a, double b);

// The same for n sample pairs; a and b are left as they are.
void FeedInputMetersBlock(const MeterBank& meters, int32_t channelMode, const double* a, const double* b, int n);
void FeedOutputMetersBlock(const MeterBank& meters, int32_t channelMode, const double* a, const double* b, int n);
