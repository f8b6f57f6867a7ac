// The design kit and the geometric band designs against scipy and closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/geometric_band_designs.h"
#include "engine/geometric_band_transforms.h"
#include "platform/filterkit/filterkit.h"
#include "tests/bands/butterworth_oracle.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Gives dB of the magnitude. A zero response yields minus infinity.
double Db(filterkit::Complex h) { return 20 * std::log10(std::abs(h)); }

// Copies the values into the leading slots in order. The remaining slots stay zero from the
// value-initialised Params.
filterkit::Params MakeParams(std::vector<double> values) {
  filterkit::Params p{};
  for (size_t i = 0; i < values.size(); ++i) p[i] = values[i];
  return p;
}

// Above 192 kHz the allowance widens tenfold, so 768 kHz rows accept 1e-5 dB.
double Tolerance(double fs) { return fs > 192000 ? 1e-5 : 1e-6; }

TEST(FilterKit, LowAndHighPassEqualScipyButter) {
  struct Row {
    double fs, fc;
  };
  const Row rows[] = {{44100, 20}, {44100, 1000}, {44100, 20000}, {192000, 10}, {192000, 5000},
                      {768000, 30}, {768000, 300000}};
  std::vector<ButterworthCase> cases;
  for (const Row& r : rows) {
    // The step is 1 below order 4 and 3 from then on, giving orders 1, 2, 3, 4, 7, 10, 13 and 16.
    for (int order = 1; order <= 16; order += (order < 4 ? 1 : 3)) {
      // The corner frequency is passed as an extra point, so the response at the corner is always
      // compared.
      const auto f = LogFrequencies(10, r.fs * 0.499, 23, {r.fc});
      cases.push_back({"lowpass", order, r.fs, r.fc, 0, f});
      cases.push_back({"highpass", order, r.fs, r.fc, 0, f});
    }
  }
  // The oracle answers all cases in one call, one row per case, in the order they were pushed.
  const auto expected = ButterworthOracleDb(cases);
  filterkit::FilterDesign<filterkit::butterworth::LowPass> lowPass;
  filterkit::FilterDesign<filterkit::butterworth::HighPass> highPass;
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    // Both designs are used through the Filter base, so one loop serves both kinds.
    filterkit::Filter& filter = c.kind == "lowpass" ? static_cast<filterkit::Filter&>(lowPass) : highPass;
    filter.SetParams(MakeParams({c.fs, double(c.order), c.edge1}));
    ASSERT_EQ(expected[i].size(), c.freqs.size());
    for (size_t k = 0; k < c.freqs.size(); ++k) {
      // Below -140 dB the reference value is mostly rounding, so those points are skipped.
      if (expected[i][k] < -140) continue;
      // Response takes the frequency as a fraction of the sample rate.
      EXPECT_NEAR(Db(filter.Response(c.freqs[k] / c.fs)), expected[i][k], Tolerance(c.fs))
          << c.kind << " order " << c.order << " fs " << c.fs << " fc " << c.edge1 << " f " << c.freqs[k];
    }
  }
}

// |H|^2 = (W^2n + G) / (W^2n + 1/G), W the prewarped frequency ratio (inverted for the high shelf).
double ShelfDb(double w, int order, double gainDb) {
  const double g = std::pow(10.0, gainDb / 20);
  const double w2n = std::pow(w, 2.0 * order);
  // The 10 log10 applies because the formula gives |H|^2. At w = 1 it is (1 + g) / (1 + 1/g) = g,
  // so the corner passes half the dB gain. As w goes to 0 it tends to g^2, the full gain, and as w
  // grows it tends to 0 dB.
  return 10 * std::log10((w2n + g) / (w2n + 1 / g));
}

TEST(FilterKit, ShelvesFollowClosedForm) {
  struct Row {
    double fs, fc, gain;
  };
  const Row rows[] = {{44100, 100, 12}, {48000, 5000, -48}, {96000, 20000, 48}, {768000, 40, -20}};
  filterkit::FilterDesign<filterkit::butterworth::LowShelf> low;
  filterkit::FilterDesign<filterkit::butterworth::HighShelf> high;
  for (const Row& r : rows) {
    for (int order = 1; order <= 16; ++order) {
      low.SetParams(MakeParams({r.fs, double(order), r.fc, r.gain}));
      high.SetParams(MakeParams({r.fs, double(order), r.fc, r.gain}));
      for (double f : LogFrequencies(10, r.fs * 0.499, 17, {r.fc})) {
        // This is the bilinear-transform prewarped ratio, exactly 1 at the corner.
        const double w = std::tan(kPi * f / r.fs) / std::tan(kPi * r.fc / r.fs);
        EXPECT_NEAR(Db(low.Response(f / r.fs)), ShelfDb(w, order, r.gain), 1e-5) << order << " " << f;
        // Inverting w moves the full gain above the corner for the high shelf.
        EXPECT_NEAR(Db(high.Response(f / r.fs)), ShelfDb(1 / w, order, r.gain), 1e-5) << order << " " << f;
      }
    }
  }
}

TEST(FilterKit, BandPassAndStopEqualScipyOnTheGeometricEdges) {
  struct Row {
    double fs, centre, width;
  };
  const Row rows[] = {{44100, 1000, 1}, {44100, 15000, 1}, {48000, 50, 10}, {192000, 3000, 0.3},
                      {768000, 100, 3}};
  std::vector<ButterworthCase> cases;
  for (const Row& r : rows) {
    // The edges come back as angular frequencies per sample: wc is the upper edge and wc2 the
    // lower.
    const BandEdges e = GeometricBandEdges(r.fs, r.centre, r.width);
    const double upper = e.wc * r.fs / (2 * kPi), lower = e.wc2 * r.fs / (2 * kPi);
    for (int order : {1, 2, 5, 8, 16}) {
      // The centre and both edges are among the checked frequencies.
      const auto f = LogFrequencies(10, r.fs * 0.499, 19, {r.centre, lower, upper});
      cases.push_back({"bandpass", order, r.fs, lower, upper, f});
      cases.push_back({"bandstop", order, r.fs, lower, upper, f});
    }
  }
  const auto expected = ButterworthOracleDb(cases);
  filterkit::FilterDesign<BandPass1> pass;
  filterkit::FilterDesign<BandStop1> stop;
  // i walks the cases in push order: per row, per order, pass and then stop. This matches the
  // inner filter loop.
  size_t i = 0;
  for (const Row& r : rows) {
    for (int order : {1, 2, 5, 8, 16}) {
      // The kit designs take centre and width, while the oracle got the derived edges. Agreement
      // therefore also checks the edges against the designs.
      pass.SetParams(MakeParams({r.fs, double(order), r.centre, r.width}));
      stop.SetParams(MakeParams({r.fs, double(order), r.centre, r.width}));
      for (filterkit::Filter* filter : {static_cast<filterkit::Filter*>(&pass), static_cast<filterkit::Filter*>(&stop)}) {
        const auto& c = cases[i];
        for (size_t k = 0; k < c.freqs.size(); ++k) {
          // Deep inside the stop band only rounding speaks.
          if (expected[i][k] < (c.kind == "bandstop" ? -100 : -140)) continue;
          EXPECT_NEAR(Db(filter->Response(c.freqs[k] / c.fs)), expected[i][k], 1e-5)
              << c.kind << " order " << order << " fs " << r.fs << " centre " << r.centre << " f " << c.freqs[k];
        }
        ++i;
      }
    }
  }
}

TEST(FilterKit, BandEdgesAreHeldInsideTheRate) {
  const BandEdges wide = GeometricBandEdges(44100, 10000, 1);
  // At centre 10000 with width 1, the edges are 5000 and 20000, whose geometric mean is the
  // centre.
  EXPECT_NEAR(wide.wc * 44100 / (2 * kPi), 20000, 1e-9);
  EXPECT_NEAR(wide.wc2 * 44100 / (2 * kPi), 5000, 1e-9);
  // The upper edge for 15000 would pass Nyquist at 44.1 kHz, so it is held at pi minus 0.001.
  EXPECT_DOUBLE_EQ(GeometricBandEdges(44100, 15000, 1).wc, 3.1405926535897932);
  // The lower edge for a 1.5 Hz centre comes out at 1 Hz.
  EXPECT_NEAR(GeometricBandEdges(44100, 1.5, 0.5).wc2, 2 * kPi / 44100, 1e-18);
}

TEST(FilterKit, BandShelfIsFixedAtTheFarEnd) {
  filterkit::FilterDesign<BandShelf1> shelf;
  // The parameters are rate, order, centre, width and gain in dB.
  shelf.SetParams(MakeParams({48000, 4, 1000, 1, 12}));
  // At Nyquist the shelf is flat, while the centre gets the full 12 dB.
  EXPECT_NEAR(Db(shelf.Response(0.5)), 0, 1e-12);
  EXPECT_NEAR(Db(shelf.Response(1000.0 / 48000)), 12, 1e-9);
  shelf.SetParams(MakeParams({48000, 4, 15000, 1, 12}));
  // With the centre high up, the fixed end is DC.
  EXPECT_NEAR(Db(shelf.Response(0)), 0, 1e-12);
}

TEST(FilterKit, DescribesItsDesigns) {
  filterkit::FilterDesign<BandShelf1> shelf;
  filterkit::FilterDesign<BandPass1> pass;
  filterkit::FilterDesign<BandStop1> stop;
  EXPECT_STREQ(shelf.GetName(), "Butterworth Band Shelf");
  EXPECT_STREQ(pass.GetName(), "Butterworth Band Pass");
  EXPECT_STREQ(stop.GetName(), "Butterworth Band Stop");
  EXPECT_EQ(static_cast<int>(shelf.GetKind()), 6);
  EXPECT_EQ(shelf.GetParamCount(), 5);
  EXPECT_EQ(pass.GetParamCount(), 4);
  EXPECT_EQ(stop.GetNumChannels(), 1);
  const filterkit::ParamInfo order = pass.GetParamInfo(1);
  EXPECT_STREQ(order.name, "Order");
  EXPECT_EQ(order.min, 1);
  EXPECT_EQ(order.max, 16);
  EXPECT_EQ(order.defaultValue, 2);
  // The band pass has four parameters, so index 4 throws; the band shelf's fifth parameter makes
  // it valid there.
  EXPECT_THROW(pass.GetParamInfo(4), std::out_of_range);
  EXPECT_NO_THROW(shelf.GetParamInfo(4));
}

// Processing: a sine through a running design keeps the design's gain, a redesign keeps the
// state (no jump back to zero), Reset clears it, and silence never reaches denormal numbers.
TEST(FilterKit, ProcessingMatchesTheResponseAndKeepsState) {
  filterkit::FilterDesign<filterkit::butterworth::LowPass> lp;
  const double fs = 48000, f = 3000;
  lp.SetParams(MakeParams({fs, 6, 2000}));
  std::vector<double> x(48000);
  for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(2 * kPi * f * i / fs);
  std::vector<double> y = x;
  double* ch[] = {y.data()};
  lp.Process(int(y.size()), ch);
  double peak = 0;
  // Only the second half is measured, after the start-up transient has died away.
  for (size_t i = y.size() / 2; i < y.size(); ++i) peak = std::max(peak, std::abs(y[i]));
  EXPECT_NEAR(20 * std::log10(peak), Db(lp.Response(f / fs)), 1e-3);

  // Redesigning with the same values changes nothing; with new values it goes on from the
  // state it has; only Reset starts from silence.
  filterkit::FilterDesign<filterkit::butterworth::LowPass> twin;
  // The twin gets the same design from a fresh state.
  twin.SetParams(lp.GetParams());
  lp.Reset();
  for (int i = 0; i < 2000; ++i) {
    double a[] = {x[i]}, b[] = {x[i]};
    double* pa[] = {a};
    double* pb[] = {b};
    // Redesigning mid-stream with identical values must leave every output bit unchanged.
    if (i == 1000) lp.SetParams(lp.GetParams());
    lp.Process(1, pa);
    twin.Process(1, pb);
    ASSERT_EQ(a[0], b[0]) << i;
  }
  double dc[] = {1.0};
  double* dcCh[] = {dc};
  // After 20000 samples of DC the low pass settles at its unity DC gain.
  for (int i = 0; i < 20000; ++i) { dc[0] = 1.0; lp.Process(1, dcCh); }
  EXPECT_NEAR(dc[0], 1.0, 1e-9);
  lp.SetParams(MakeParams({fs, 6, 2500}));
  dc[0] = 1.0;
  lp.Process(1, dcCh);
  // The new corner keeps the settled state, so the output stays near 1 instead of restarting from
  // zero.
  EXPECT_GT(dc[0], 0.5);
  lp.Reset();
  dc[0] = 1.0;
  lp.Process(1, dcCh);
  // After Reset, the first sample of a DC step through the sixth-order low pass is almost nothing.
  EXPECT_LT(std::abs(dc[0]), 1e-3);
}

TEST(FilterKit, SilenceNeverDecaysIntoDenormals) {
  filterkit::FilterDesign<filterkit::butterworth::HighPass> hp;
  // A 16th-order high pass at 10 Hz and 768 kHz rings for a long time. This makes it a hard case
  // for the decay of silence.
  hp.SetParams(MakeParams({768000, 16, 10}));
  double s[] = {1.0};
  double* ch[] = {s};
  hp.Process(1, ch);
  for (int i = 0; i < 400000; ++i) {
    s[0] = 0;
    hp.Process(1, ch);
    ASSERT_TRUE(std::isfinite(s[0]));
    // Each of the 400000 silent outputs must be finite and must never be subnormal.
    ASSERT_NE(std::fpclassify(s[0]), FP_SUBNORMAL);
  }
}

}  // namespace
