/*
 * Converts a linear level into the bar's 0..1 position and into the dB readout text.
 */
#include "editor/meter_display.h"

#include <cmath>
#include <cstdio>

#include "core/round_to.h"

double MeterFraction(double linear, double dbFactor) {
  double db = std::log(linear) * dbFactor;
  if (std::isnan(db) || db < kMeterFloorDb) db = kMeterFloorDb;
  if (db > kMeterCeilingDb) db = kMeterCeilingDb;
  return (db - kMeterFloorDb) / (kMeterCeilingDb - kMeterFloorDb);
}

std::string MeterReadoutText(double linear, double dbFactor) {
  const double r = RoundTo(std::log(linear) * dbFactor, 10.0);
  // The negated test also catches the NaN of a negative level and the minus infinity of a zero
  // level.
  if (!(r > -99.9)) return "-inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.1lf", r);
  return text;
}
