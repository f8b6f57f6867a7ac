// What the editor's meters show of a LevelMeter.
//
// A bar or hold line shows dB = ln(linear) x the meter's display dB factor on a scale
// from -60 dB (0) to +12 dB (1); a level that is no number reads -60 dB. The readout is
// the dB value rounded to a tenth with "%.1lf", and "-inf" at -99.9 dB and below (or no
// number); it is not held to the bar's scale.
#pragma once

#include <string>

constexpr double kMeterFloorDb = -60.0;
constexpr double kMeterCeilingDb = 12.0;

double MeterFraction(double linear, double dbFactor);
std::string MeterReadoutText(double linear, double dbFactor);
