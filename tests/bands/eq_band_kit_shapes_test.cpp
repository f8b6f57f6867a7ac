// The "D" shapes of EqBand against scipy's Butterworth designs and the closed forms of the
// Butterworth shelves, at design rates from 44.1 kHz to 768 kHz.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/eq_band.h"
#include "engine/geometric_band_transforms.h"
#include "tests/bands/butterworth_oracle.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kRates[] = {44100, 48000, 96000, 192000, 384000, 768000};

double CutTolerance(double rate) { return rate > 192000 ? 1e-5 : 1e-6; }

// |H|^2 = (W^2n + G) / (W^2n + 1/G), G the linear gain.
// Written in the reciprocal of W^2n away from the band so that it never overflows.
double ShelfDb(double w, int order, double gainDb) {
  const double g = std::pow(10.0, gainDb / 20);
  const double x = 2.0 * order * std::log(std::abs(w));
  if (x <= 0) {
    const double w2n = std::exp(x);
    return 10 * std::log10((w2n + g) / (w2n + 1 / g));
  }
  const double inv = std::exp(-x);
  return 10 * std::log10((1 + g * inv) / (1 + inv / g));
}

// W of the band shelf at f: the band-pass mapping of the clamped geometric edges.
double BandW(double f, double rate, double centre, double width) {
  const BandEdges e = GeometricBandEdges(rate, centre, width);
  const double tl = std::tan(e.wc2 / 2), tu = std::tan(e.wc / 2), t = std::tan(kPi * f / rate);
  return (tl * tu - t * t) / (t * (tu - tl));
}

TEST(EqBandKitShapes, CutsAtQ07EqualScipyButter) {
  struct Case {
    int type, slope;
    double rate, f0;
  };
  std::vector<Case> cases;
  std::vector<ButterworthCase> requests;
  for (double rate : kRates) {
    for (double f0 : {10.0, 1000.0, 15000.0, 0.45 * rate}) {
      for (int slope = 0; slope < 16; ++slope) {
        for (int type : {kBandType_DLowCut, kBandType_DHighCut}) {
          cases.push_back({type, slope, rate, f0});
          requests.push_back({type == kBandType_DLowCut ? "highpass" : "lowpass", slope + 1, rate, f0, 0,
                              LogFrequencies(10, rate / 2 - 1, 25, {f0, f0 * 0.9, f0 * 1.1})});
        }
      }
    }
  }
  const auto expected = ButterworthOracleDb(requests);
  EqBand band;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    band.Setup(c.type, c.slope, true, false, c.f0, 0, 0.7, c.rate);
    for (size_t k = 0; k < requests[i].freqs.size(); ++k) {
      if (expected[i][k] < -140) continue;
      const double f = requests[i].freqs[k];
      ASSERT_NEAR(band.ResponseDb(f, c.rate), expected[i][k], CutTolerance(c.rate))
          << kEqBandTypeTexts[c.type] << " slope " << c.slope << " rate " << c.rate << " f0 " << c.f0 << " f " << f;
    }
  }
}

TEST(EqBandKitShapes, BandPassEqualsScipyOnTheClampedEdges) {
  struct Case {
    int slope;
    double rate, f0, q;
  };
  std::vector<Case> cases;
  std::vector<ButterworthCase> requests;
  for (double rate : kRates) {
    for (double f0 : {10.0, 1000.0, 18000.0}) {
      for (double q : {0.1, 0.7, 10.0, 100.0}) {
        for (int slope : {0, 1, 2, 7, 15}) {
          const BandEdges e = GeometricBandEdges(rate, f0, q);
          const double upper = e.wc * rate / (2 * kPi), lower = e.wc2 * rate / (2 * kPi);
          cases.push_back({slope, rate, f0, q});
          requests.push_back({"bandpass", slope + 1, rate, lower, upper,
                              LogFrequencies(10, rate / 2 - 1, 21, {f0, lower, upper})});
        }
      }
    }
  }
  const auto expected = ButterworthOracleDb(requests);
  EqBand band;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    band.Setup(kBandType_DBandPass, c.slope, true, false, c.f0, 0, c.q, c.rate);
    for (size_t k = 0; k < requests[i].freqs.size(); ++k) {
      const double f = requests[i].freqs[k];
      const double db = band.ResponseDb(f, c.rate);
      const double closed = -10 * std::log10(1 + std::exp(2.0 * (c.slope + 1) * std::log(std::abs(BandW(f, c.rate, c.f0, c.q)))));
      // Below 10 Hz (the 1 Hz edge limit) at 768 kHz the poles lie within 1e-5 rad of z = 1, at
      // the limit of what second-order-section coefficients can hold.
      if (closed > -140) {
        ASSERT_NEAR(db, closed, f < 10 ? 1e-4 : 1e-5) << "slope " << c.slope << " rate " << c.rate << " f0 " << c.f0 << " Q " << c.q << " f " << f;
      }
      // scipy's own sections lose digits below 10 Hz (the 1 Hz edge limit) at high rates.
      if (expected[i][k] < -140 || f < 10) continue;
      ASSERT_NEAR(db, expected[i][k], CutTolerance(c.rate))
          << "slope " << c.slope << " rate " << c.rate << " f0 " << c.f0 << " Q " << c.q << " f " << f;
    }
  }
}

TEST(EqBandKitShapes, ShelvesAndPeakFollowTheClosedForm) {
  EqBand band;
  for (double rate : kRates) {
    for (double f0 : {10.0, 1000.0, 18000.0}) {
      for (double gain : {-48.0, -6.0, 12.0, 48.0}) {
        for (double q : {0.1, 0.7, 10.0}) {
          for (int slope : {0, 1, 4, 9, 15}) {
            const int n = slope + 1;
            const double t0 = std::tan(kPi * f0 / rate);
            for (double f : LogFrequencies(10, rate / 2 - 1, 15, {f0})) {
              const double w = std::tan(kPi * f / rate) / t0;
              const double wPeak = BandW(f, rate, f0, q / 0.7);
              const struct {
                int type;
                double expected;
              } rows[] = {
                  {kBandType_DLowShelf, ShelfDb(w, n, gain)},
                  {kBandType_DHighShelf, ShelfDb(1 / w, n, gain)},
                  {kBandType_DTiltShelf, ShelfDb(w, n, -gain) + ShelfDb(1 / w, n, gain)},
                  {kBandType_DPeak, ShelfDb(wPeak, n, gain)},
              };
              for (const auto& row : rows) {
                band.Setup(row.type, slope, true, false, f0, gain, q, rate);
                ASSERT_NEAR(band.ResponseDb(f, rate), row.expected, 1e-5)
                    << kEqBandTypeTexts[row.type] << " slope " << slope << " rate " << rate << " f0 " << f0
                    << " gain " << gain << " Q " << q << " f " << f;
              }
            }
          }
        }
      }
    }
  }
}

// The resonance of the "D" cuts is a narrow band shelf at the cut-off: +20 log10(Q/0.7) there.
TEST(EqBandKitShapes, CutResonanceAddsItsShelfAtTheCutoff) {
  EqBand plain, resonant;
  const double rate = 96000, f0 = 2000;
  plain.Setup(kBandType_DLowCut, 3, true, false, f0, 0, 0.7, rate);
  resonant.Setup(kBandType_DLowCut, 3, true, false, f0, 0, 1.4, rate);
  for (double f : {500.0, 1900.0, 2000.0, 2100.0, 8000.0}) {
    EXPECT_NEAR(resonant.ResponseDb(f, rate) - plain.ResponseDb(f, rate),
                ShelfDb(BandW(f, rate, f0, 3 * std::sqrt(1.4)), 1, 20 * std::log10(2.0)), 1e-9)
        << f;
  }
  // A first-order cut has no dip: Q below 0.7 acts as 0.7.
  EqBand low, flat;
  low.Setup(kBandType_DHighCut, 0, true, false, f0, 0, 0.5, rate);
  flat.Setup(kBandType_DHighCut, 0, true, false, f0, 0, 0.7, rate);
  for (double f : {100.0, 1000.0, 2000.0, 4000.0, 20000.0}) {
    EXPECT_DOUBLE_EQ(low.ResponseDb(f, rate), flat.ResponseDb(f, rate)) << f;
  }
  // At order 2 and up a smaller Q dips.
  EqBand dip;
  dip.Setup(kBandType_DHighCut, 1, true, false, f0, 0, 0.35, rate);
  plain.Setup(kBandType_DHighCut, 1, true, false, f0, 0, 0.7, rate);
  EXPECT_NEAR(dip.ResponseDb(f0, rate) - plain.ResponseDb(f0, rate),
              ShelfDb(BandW(f0, rate, f0, std::sqrt(0.35)), 1, 20 * std::log10(0.5)), 1e-9);
  EXPECT_LT(dip.ResponseDb(f0, rate) - plain.ResponseDb(f0, rate), -5.5);
}

}  // namespace
