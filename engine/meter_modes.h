// The user's meter settings: what a meter measures ("Main Meter Mode") and which
// signals the two meters take ("Main Meter Channel Mode"), plus the channel select
// that LevelMeter::Process takes for one meter.
#pragma once

#include <cstdint>

enum MeterMode : int32_t {
  kMeterModePeak = 0,          // "Peak"
  kMeterModeRms = 1,           // "RMS"
  kMeterModeEbuMomentary = 2,  // "EBU ML"
  kMeterModeEbuShortTerm = 3,  // "EBU SL"
  kMeterModeVu = 4,            // "VU"
};

enum MeterChannelMode : int32_t {
  kMeterChannelsInOut = 0,  // "In/Out"
  kMeterChannelsInLR = 1,   // "In L/R"
  kMeterChannelsOutLR = 2,  // "Out L/R"
  kMeterChannelsInMS = 3,   // "In M/S"
  kMeterChannelsOutMS = 4,  // "Out M/S"
  kMeterChannelsOff = 5,    // "Off"
};

// Second argument of LevelMeter::Process; any value above 4 counts as both.
enum MeterChannelSelect : int32_t {
  kMeterSelectBoth = 0,
  kMeterSelectLeft = 1,
  kMeterSelectRight = 2,
  kMeterSelectMid = 3,
  kMeterSelectSide = 4,
};

// Engine types of LevelMeter::Setup. No user mode selects 0, 5 or 7.
enum LevelMeterType : int32_t {
  kMeterTypeMeanSquare = 0,    // sqrt of the windowed mean of a^2 + b^2
  kMeterTypeRms = 1,           // sqrt of the windowed mean of (a^2 + b^2)/2
  kMeterTypeLoudnessM = 2,     // K-weighted 0.4 s window, published every 0.1 s
  kMeterTypeLoudnessS = 3,     // K-weighted 3 s window, published every 0.1 s
  kMeterTypeVu = 4,            // VU ballistic of the rectified mean
  kMeterTypeAverage = 5,       // moving average of the rectified mean, times pi/2
  kMeterTypePeak = 6,          // max(abs(a), abs(b))
  kMeterTypeFastVu = 7,        // VU ballistic with a fixed fast coefficient
};
