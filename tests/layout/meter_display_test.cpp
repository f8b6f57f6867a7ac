// The meters' scale: -60 dB at the bottom, +12 dB at the top, and the readout's text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/meter_display.h"

namespace {

constexpr double kDbPerNeper = 8.685889638065037;

double FromDb(double db) { return std::pow(10.0, db / 20.0); }

TEST(MeterDisplayTest, FractionOfTheBarScale) {
  struct Case {
    double linear, fraction;
  };
  const Case cases[] = {
      {0.0, 0.0},                     // silence: ln 0 is -inf
      {FromDb(-60.0), 0.0},
      {FromDb(-70.0), 0.0},
      {FromDb(-24.0), 0.5},
      {1.0, 60.0 / 72.0},
      {FromDb(12.0), 1.0},
      {FromDb(30.0), 1.0},
      {std::numeric_limits<double>::quiet_NaN(), 0.0},
      {-1.0, 0.0},                    // ln of a negative is not a number
  };
  for (const Case& c : cases) EXPECT_NEAR(MeterFraction(c.linear, kDbPerNeper), c.fraction, 1e-9) << c.linear;
}

TEST(MeterDisplayTest, ReadoutText) {
  struct Case {
    double db;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0.0"}, {-3.0, "-3.0"}, {-3.04, "-3.0"}, {-3.06, "-3.1"}, {6.26, "6.3"},
      {-72.0, "-72.0"},  // below the bar's floor, still shown
      {24.0, "24.0"},    // above its top
      {-99.8, "-99.8"}, {-99.9, "-inf"}, {-120.0, "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(MeterReadoutText(FromDb(c.db), kDbPerNeper), c.text) << c.db;
  EXPECT_EQ(MeterReadoutText(0.0, kDbPerNeper), "-inf");
  EXPECT_EQ(MeterReadoutText(std::numeric_limits<double>::quiet_NaN(), kDbPerNeper), "-inf");
}

}  // namespace
