// Ballistics of every meter mode, the held peak and the over indicator on synthetic steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "engine/ballistic_coefficient.h"
#include "engine/level_meter.h"
#include "tests/meters/test_signals.h"

namespace {

using metertest::kPi;

// All times in the cases are turned into samples at this rate: Samples(0.1) is 4800.
constexpr double kRate = 48000.0;
// An end that i never reaches, so the signal keeps its `during` amplitude to the end of the run.
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

int64_t Samples(double seconds) { return std::llround(seconds * kRate); }

// A sine's reading through the VU ballistic: rectified mean 2/pi, loop gain 201/301,
// scale 3 pi/4 -> 1.5 x 201/301 = 1.00166 times the amplitude.
constexpr double kVuSineGain = 1.5 * 201.0 / 301.0;
// A constant through it: 3 pi/4 x 201/301.
constexpr double kVuDcGain = 0.75 * kPi * 201.0 / 301.0;

enum class Wave { kDc, kSine };

// Amplitude `before` until `start`, `during` until `end`, then `after` (both inputs alike).
struct Signal {
  Wave wave;
  double before, during, after;
  int64_t start, end;
  // Chooses the amplitude by index, then for kSine multiplies it by a 997 Hz sine at kRate.
  double At(int64_t i) const {
    const double amplitude = i < start ? before : i < end ? during : after;
    if (wave == Wave::kDc) return amplitude;
    return amplitude * std::sin(2.0 * kPi * 997.0 * static_cast<double>(i) / kRate);
  }
};

// A user mode, or (mode < 0) an engine type with its window.
struct Config {
  // A mode of 0 or more goes through SetMode; otherwise type and window go to Setup directly.
  int32_t mode;
  int32_t type;
  double window;
};
Config Mode(int32_t mode) { return {mode, 0, 0.0}; }
Config Type(int32_t type, double window) { return {-1, type, window}; }

enum class Probe {
  kLevel,       // level after the last sample
  kShown,       // level x display scale
  kHold,        // the meter's held peak
  kOver,        // the over indicator
  kRiseTime99,  // seconds from `start` until the level first reaches 99 % of `reference`
  kOvershoot,   // largest level / reference - 1
};

struct Case {
  const char* name;
  Config config;
  Signal signal;
  int64_t run;  // samples processed
  Probe probe;
  double reference;
  double expected;
  double tolerance;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// Step signals rise at 0.1 s and end at 0.5 s; spike and over start at peakAt = 24000 on a steady
// 0.5, and the hold and over cases run a further hold (144000 samples) past it.
std::vector<Case> Cases() {
  const Signal step{Wave::kDc, 0.0, 1.0, 0.0, Samples(0.1), Samples(0.5)};
  const Signal stepToHalf{Wave::kDc, 0.0, 1.0, 0.5, Samples(0.1), Samples(0.5)};
  const int64_t peakAt = Samples(0.5);  // one sample of a peak above a steady half
  const Signal spike{Wave::kDc, 0.5, 1.0, 0.5, peakAt, peakAt + 1};
  const Signal over{Wave::kDc, 0.5, 1.01, 0.5, peakAt, peakAt + Samples(0.01)};
  const Signal fullScale{Wave::kDc, 0.0, 1.0, 1.0, Samples(0.1), kNever};
  const Signal sine{Wave::kSine, 0.0, 1.0, 1.0, Samples(0.1), kNever};
  const Signal halfSine{Wave::kSine, 0.0, 0.5, 0.5, Samples(0.1), kNever};
  const Signal dc{Wave::kDc, 0.0, 1.0, 0.0, Samples(0.1), Samples(2.0)};
  // Three seconds, the hold time both the meter's held peak and the over indicator are expected to
  // keep.
  const int64_t hold = Samples(3.0);
  // sqrt(0.5): the RMS of a unit sine, and of a unit DC with its 600 ms window half filled or half
  // emptied.
  const double half = std::sqrt(0.5);
  // PeakFalls20dBIn300ms runs to 0.8 s, 0.3 s after the step's end, and expects 0.1;
  // PeakFallsTowardTheCurrentPeak expects 0.505 after 0.6 s, the excess 0.5 over the steady 0.5
  // cut by 40 dB; HeldPeakStays3s runs one sample fewer than HeldPeakThenDropsToTheLevel, so the
  // hold ends on exactly that sample.
  return {
      {"PeakRisesAtOnce", Mode(kMeterModePeak), step, Samples(0.1) + 1, Probe::kLevel, 0, 1.0, 0.0},
      {"PeakFalls20dBIn300ms", Mode(kMeterModePeak), step, Samples(0.8), Probe::kLevel, 0, 0.1, 1e-9},
      {"PeakFallsTowardTheCurrentPeak", Mode(kMeterModePeak), stepToHalf, Samples(1.1), Probe::kLevel, 0,
       0.505, 1e-9},
      {"HeldPeakStays3s", Mode(kMeterModePeak), spike, peakAt + hold + 1, Probe::kHold, 0, 1.0, 0.0},
      {"HeldPeakThenDropsToTheLevel", Mode(kMeterModePeak), spike, peakAt + hold + 2, Probe::kHold, 0,
       0.5, 1e-9},
      {"OverLightsAboveFullScale", Mode(kMeterModePeak), over, peakAt + 1, Probe::kOver, 0, 1.0, 0.0},
      {"OverStays3s", Mode(kMeterModePeak), over, peakAt + hold + 1, Probe::kOver, 0, 1.0, 0.0},
      {"OverThenFalls20dBIn100ms", Mode(kMeterModePeak), over, peakAt + hold + 1 + Samples(0.1),
       Probe::kOver, 0, 0.1, 1e-9},
      {"FullScaleIsNotOver", Mode(kMeterModePeak), fullScale, Samples(1.0), Probe::kOver, 0, 0.0, 0.0},
      {"RmsOfSineIsAmplitudeOverRoot2", Mode(kMeterModeRms), sine, Samples(1.0), Probe::kLevel, 0, half,
       2e-4},
      {"RmsShownWith3dBOffset", Mode(kMeterModeRms), sine, Samples(1.0), Probe::kShown, 0,
       half * std::pow(10.0, 3.0 / 20.0), 2e-4},
      {"RmsFullScaleSineIsNotOver", Mode(kMeterModeRms), sine, Samples(1.0), Probe::kOver, 0, 0.0, 0.0},
      {"RmsWindowHalfFull", Mode(kMeterModeRms), dc, Samples(0.1 + 0.3), Probe::kLevel, 0, half, 1e-12},
      {"RmsWindowFullAfter600ms", Mode(kMeterModeRms), dc, Samples(0.1 + 0.6), Probe::kLevel, 0, 1.0,
       1e-12},
      {"RmsWindowHalfEmpty", Mode(kMeterModeRms), dc, Samples(2.0 + 0.3), Probe::kLevel, 0, half, 1e-12},
      {"RmsWindowEmptyAfter600ms", Mode(kMeterModeRms), dc, Samples(2.0 + 0.6), Probe::kLevel, 0, 0.0,
       1e-12},
      {"VuReaches99PercentIn300ms", Mode(kMeterModeVu), halfSine, Samples(2.0), Probe::kRiseTime99,
       0.5 * kVuSineGain, 0.300, 0.030},
      {"VuOvershoots1To1Point5Percent", Mode(kMeterModeVu), halfSine, Samples(2.0), Probe::kOvershoot,
       0.5 * kVuSineGain, 0.0125, 0.0025},
      // 0.17 % above the amplitude: the 3 pi/4 scale does not undo the loop gain 201/301
      // exactly.
      {"VuSteadyReading", Mode(kMeterModeVu), halfSine, Samples(2.5), Probe::kLevel, 0,
       0.5 * kVuSineGain, 1e-4},
      {"VuShownWith18dBOffset", Mode(kMeterModeVu), halfSine, Samples(2.5), Probe::kShown, 0,
       0.5 * kVuSineGain * std::pow(10.0, 18.0 / 20.0), 1e-3},
      {"MeanSquareTypeSumsBothInputs", Type(kMeterTypeMeanSquare, 0.1), dc, Samples(0.3), Probe::kLevel,
       0, std::sqrt(2.0), 1e-12},
      {"AverageTypeHalfFull", Type(kMeterTypeAverage, 0.3), dc, Samples(0.1 + 0.15), Probe::kLevel, 0,
       kPi / 4.0, 1e-12},
      {"AverageTypeFull", Type(kMeterTypeAverage, 0.3), dc, Samples(0.1 + 0.3), Probe::kLevel, 0,
       kPi / 2.0, 1e-12},
      {"FastVuTypeSteady", Type(kMeterTypeFastVu, 0.0), dc, Samples(1.0), Probe::kLevel, 0, kVuDcGain,
       1e-9},
  };
}

class MeterBallistics : public testing::TestWithParam<Case> {};

TEST_P(MeterBallistics, FollowsTheStep) {
  const Case& c = GetParam();
  LevelMeter meter;
  if (c.config.mode >= 0) {
    meter.SetMode(c.config.mode, kRate, 100);
  } else {
    meter.Setup(c.config.type, c.config.window, 0.0, 0.0, 0.0, 0.0, kRate, 0.0);
  }
  // Held for 3 s (144000 samples), then released with a 0.1 s coefficient, which
  // OverThenFalls20dBIn100ms expects as a fall to 0.1 in 100 ms.
  PeakHoldEnvelope over;  // as the engine sets up the over indicators
  over.Setup(0.0, BallisticCoefficient(0.1, kRate), static_cast<int32_t>(3.0 * kRate));

  double largest = 0.0;
  int64_t reached = -1;
  // Runs sample by sample, feeding the same value to both inputs and updating hold and over after
  // each; largest and reached are read only by the overshoot and rise-time probes.
  for (int64_t i = 0; i < c.run; ++i) {
    const double x = c.signal.At(i);
    meter.Process(kMeterSelectBoth, x, x);
    meter.UpdateHoldAndOver(over);
    largest = std::max(largest, meter.Level());
    // reached keeps the first index at 99 % of reference; with reference 0 it is set on sample 0,
    // but only kRiseTime99 reads it.
    if (reached < 0 && meter.Level() >= 0.99 * c.reference) reached = i;
  }
  double got = 0.0;
  switch (c.probe) {
    case Probe::kLevel: got = meter.Level(); break;
    case Probe::kShown: got = meter.Level() * meter.DisplayScale(); break;
    case Probe::kHold: got = meter.Hold().Value(); break;
    case Probe::kOver: got = over.Value(); break;
    case Probe::kRiseTime99:
      ASSERT_GE(reached, 0);
      // Counts the samples processed from start through reached inclusive: reached = start + 14399
      // gives 14400 / 48000 = 0.300 s.
      got = static_cast<double>(reached + 1 - c.signal.start) / kRate;
      break;
    // Overshoot is relative: a peak of 1.0125 x the reference gives 0.0125, the middle of the VU
    // case's 1 to 1.5 % range.
    case Probe::kOvershoot: got = largest / c.reference - 1.0; break;
  }
  EXPECT_NEAR(got, c.expected, c.tolerance);
  // Records the measured value in the test's output properties whether or not the check passed.
  RecordProperty("measured", testing::PrintToString(got));
}

// Each case becomes its own test named after Case::name, so names must stay unique and valid test
// names.
INSTANTIATE_TEST_SUITE_P(Meters, MeterBallistics, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
