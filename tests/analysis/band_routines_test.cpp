#include "analysis/band_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/mfft.h"

namespace {

TEST(BandRoutines, LogBandCountAndFrequencies) {
  const struct { double ratio; int bands; double low, high; int count; } table[] = {
      {1.0, 1, 10.0, 20000.0, 11},   // trunc(log2(20001 / 10)) = 10 octaves
      {1.0, 3, 10.0, 20000.0, 31},
      {1.0, 12, 20.0, 20000.0, 109}, // trunc(log2(20001 / 20)) = 9 octaves
      {1.0, 3, 10.0, 15.0, 0},       // less than one octave
      {1.0, 3, 0.0, 20000.0, 0},     // no finite count
      {1.0, 0, 10.0, 20000.0, 0},
  };
  for (const auto& t : table) {
    ASSERT_EQ(CMFFT::CountLogBands(t.ratio, t.bands, t.low, t.high), t.count) << t.bands;
    std::vector<double> f(t.count + 1, -1.0);
    CMFFT::MakeLogBands(f.data(), t.ratio, t.bands, t.low, t.high);
    for (int i = 0; i < t.count; ++i) {
      EXPECT_NEAR(f[i], t.low * std::pow(2.0, static_cast<double>(i) / t.bands), 1e-9 * f[i]);
    }
    EXPECT_EQ(f[t.count], -1.0);  // nothing past the count
  }
}

TEST(BandRoutines, ExponentialFitAndMean) {
  // An exact exponential is fitted exactly.
  std::vector<double> v(64);
  for (int k = 0; k < 64; ++k) v[k] = 3.0 * std::exp(-0.002 * k * 10.0);
  double lo = 0.0, hi = 0.0;
  CMFFT::FitLogLinearRange(v.data(), 5, 40, &lo, &hi, 10.0);
  EXPECT_NEAR(lo, v[5], 1e-12);
  EXPECT_NEAR(hi, v[40], 1e-12);
  // Two points: the line through them.
  std::vector<double> two = {1.0, std::exp(2.0)};
  CMFFT::FitLogLinearRange(two.data(), 0, 1, &lo, &hi, 1.0);
  EXPECT_NEAR(lo, 1.0, 1e-12);
  EXPECT_NEAR(hi, std::exp(2.0), 1e-12);
  // A single point is its own fit.
  CMFFT::FitLogLinearRange(v.data(), 7, 7, &lo, &hi, 10.0);
  EXPECT_EQ(lo, v[7]);
  EXPECT_EQ(hi, v[7]);
  EXPECT_EQ(CMFFT::MeanOfRange(v.data(), 3, 3), v[3]);
  EXPECT_NEAR(CMFFT::MeanOfRange(two.data(), 0, 1), (1.0 + std::exp(2.0)) / 2.0, 1e-15);
}

// 1025 bins at 2048 Hz: w = 1 Hz per bin, so bin k lies at k Hz.
constexpr int kBins = 1025;
constexpr double kFs = 2048.0;

std::vector<double> Ramp() {
  std::vector<double> b(kBins);
  for (int k = 0; k < kBins; ++k) b[k] = 1.0 + k + 0.25 * (k % 3);  // not exponential
  return b;
}

TEST(BandRoutines, PickOneBinPerBand) {
  const std::vector<double> b = Ramp();
  const double f[] = {10.5, 100.0, 500.0, 500.7};
  std::vector<double> out(4, -1.0);
  CMFFT::PickBinsToBands(b.data(), kBins, f, 4, out.data(), kFs);
  EXPECT_EQ(out[0], b[10]);
  EXPECT_EQ(out[1], b[100]);
  EXPECT_EQ(out[2], b[500]);
  EXPECT_EQ(out[3], b[501]);  // same bin as its neighbour: one higher

  // A band whose upper neighbour lies above Nyquist keeps its value.
  const double g[] = {100.0, 900.0, 1500.0};
  std::vector<double> keep(3, -1.0);
  CMFFT::PickBinsToBands(b.data(), kBins, g, 3, keep.data(), kFs);
  EXPECT_EQ(keep[0], b[100]);
  EXPECT_EQ(keep[1], -1.0);
  EXPECT_EQ(keep[2], -1.0);
}

TEST(BandRoutines, FitBinsToBandsOfflineRules) {
  const std::vector<double> b = Ramp();
  std::vector<double> out(5, -1.0), fit(5, -1.0);
  // A rate where w = 20 Hz, so that 16000 Hz lies inside the spectrum.
  const double fs = 2.0 * 20.0 * (kBins - 1);
  const double g[] = {400.0, 800.0, 1600.0, 16000.0, 20000.0};
  CMFFT::FitBinsToBands(b.data(), kBins, g, 5, out.data(), fs);
  double lo = 0.0, hi = 0.0;
  EXPECT_EQ(out[0], b[20]);                      // band 0: its single bin
  CMFFT::FitLogLinearRange(b.data(), 40, 80, &lo, &hi, 20.0);
  EXPECT_EQ(out[1], lo);
  CMFFT::FitLogLinearRange(b.data(), 80, 800, &lo, &hi, 20.0);
  EXPECT_EQ(out[2], lo);
  EXPECT_EQ(out[3], b[800]);                     // from 16000 Hz: the bin unfitted
  EXPECT_EQ(out[4], b[1000]);                    // last: the last bin of the range before
  // The second analyser's variant: no special first band, the last band the fit's end.
  FitBinsToBands(b.data(), kBins, g, 5, fit.data(), fs, false);
  CMFFT::FitLogLinearRange(b.data(), 20, 40, &lo, &hi, 20.0);
  EXPECT_EQ(fit[0], lo);
  CMFFT::FitLogLinearRange(b.data(), 800, 1000, &lo, &hi, 20.0);
  EXPECT_EQ(fit[3], lo);
  EXPECT_EQ(fit[4], hi);
}

TEST(BandRoutines, PickByFrequencyStopsAtTheLastBand) {
  std::vector<double> src(100);
  for (int j = 0; j < 100; ++j) src[j] = j;
  const double f[] = {0.0, 100.0, 105.0, 400.0};
  std::vector<double> dst(5, -1.0);
  // j / 100 x 1000 / 2 = 5j Hz.
  PickBinsByFrequency(src.data(), 100, f, 4, dst.data(), 1000.0);
  EXPECT_EQ(dst[0], 0.0);
  EXPECT_EQ(dst[1], 20.0);
  EXPECT_EQ(dst[2], 21.0);
  EXPECT_EQ(dst[3], 80.0);
  EXPECT_EQ(dst[4], -1.0);  // never written past the table
}

TEST(BandRoutines, TablesThatAreNotAscendingStayInsideTheSpectrum) {
  const std::vector<double> b = Ramp();
  const double f[] = {900.0, 1e300, -5.0, std::nan(""), 1000.0};
  std::vector<double> out(5, -1.0);
  CMFFT::AverageBinsToBands(b.data(), kBins, f, 5, out.data(), kFs);
  CMFFT::FitBinsToBands(b.data(), kBins, f, 5, out.data(), kFs);
  CMFFT::PickBinsToBands(b.data(), kBins, f, 5, out.data(), kFs);
  AverageBinsToBands(b.data(), kBins, f, 5, out.data(), kFs, false);
  FitBinsToBands(b.data(), kBins, f, 5, out.data(), kFs, false);
  CMFFT::AverageBinsToBands(b.data(), kBins, f, 5, out.data(), std::nan(""));
  SUCCEED();  // AddressSanitizer watches the reads
}

}  // namespace
