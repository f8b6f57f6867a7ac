/*
 * Checks the biquad section's filter designs and its state rules. Most tests build cases over
 * grids of rate, frequency, Q and gain, then send flat rows of doubles to Python oracle scripts,
 * and read the replies back in the same order. Other tests check finiteness under noise and a
 * step, the silence of zeroed and unknown designs, the magnitude snapshot rule, the double-rate
 * designs and the Q correction table. MagnitudeDb reads only a snapshot taken by a call with a
 * negative frequency, so tests take one before reading.
 */
#include "engine/biquad_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/q_correction_table.h"
#include "tests/support/oracle.h"

namespace {

// The MagnitudeDb comparison uses only the first four rates, through k % 6 with k below 4.
constexpr double kRates[] = {44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0};
constexpr double kCornerQs[] = {0.01, 0.3, 0.7071, 3.0, 100.0};

// Frequencies 10 Hz .. 48 kHz, clamped below Nyquist as the bands clamp them.
double Clamped(double f, double rate) { return std::max(10.0, std::min(f, 0.99 * rate / 2.0)); }

struct Case {
  std::uint32_t design;
  double f, gain, q, rate;
};

// Each reply for a case is three doubles: the magnitude in dB, then the real and imaginary parts.
struct Response {
  double db, re, im;
};

// Complex response of each designed section at its own design frequency, by scipy.
std::vector<Response> ResponseAtF0(const std::vector<Case>& cases) {
  std::vector<double> rows;
  for (const Case& c : cases) {
    BiquadSection s;
    s.Design(c.design, c.f, c.gain, c.q, c.rate);
    // Each row is eight doubles: b0, b1, b2, an a0 of 1 (the normalised form leaves it out), a1,
    // a2, the frequency and the rate.
    rows.insert(rows.end(), {s.normalised[kCoefB0], s.normalised[kCoefB1], s.normalised[kCoefB2], 1.0,
                             s.normalised[kCoefA1], s.normalised[kCoefA2], c.f, c.rate});
  }
  const auto out = testsupport::ParseDoubles(
      testsupport::RunOracle("section_response.py", {}, testsupport::JoinDoubles(rows)));
  std::vector<Response> r;
  // i + 2 < size drops a trailing partial triple. The count check below then reports the short
  // reply.
  for (size_t i = 0; i + 2 < out.size(); i += 3) r.push_back({out[i], out[i + 1], out[i + 2]});
  EXPECT_EQ(r.size(), cases.size());
  return r;
}

std::string Describe(const Case& c) {
  return "design " + std::to_string(c.design) + " f " + std::to_string(c.f) + " gain " +
         std::to_string(c.gain) + " Q " + std::to_string(c.q) + " rate " + std::to_string(c.rate);
}

// Every (f, Q, rate) corner, with f from 10 Hz to 48 kHz clamped.
template <typename Fn>
std::vector<Case> Corners(std::uint32_t design, const std::vector<double>& gains, Fn keep) {
  std::vector<Case> cases;
  for (double rate : kRates) {
    for (double f : {10.0, 11.0, 100.0, 1000.0, 6300.0, 15000.0, 20000.0, 48000.0}) {
      for (double q : kCornerQs) {
        for (double g : gains) {
          const Case c{design, Clamped(f, rate), g, q, rate};
          if (keep(c)) cases.push_back(c);
        }
      }
    }
  }
  return cases;
}

auto All = [](const Case&) { return true; };

TEST(BiquadSectionDesigns, PeaksReachTheirGainAtTheCentre) {
  // The matched peak over every corner (its textbook form gives NaN at Q 0.01, -48 dB
  // above 6.3 kHz at 44.1 kHz and drifts by dB at low f/fs); the bilinear peak too.
  std::vector<Case> cases = Corners(kDesign_PeakMatched, {-48.0, -12.0, -0.5, 0.5, 12.0, 48.0}, All);
  // The bilinear cases are appended after the matched ones, so each reply index still lines up
  // with its case.
  for (const Case& c : Corners(kDesign_Peak, {-48.0, 6.0, 48.0}, All)) cases.push_back(c);
  const auto r = ResponseAtF0(cases);
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_NEAR(r[i].db, cases[i].gain, 0.001) << Describe(cases[i]);
  }
}

TEST(BiquadSectionDesigns, MatchedBandPassIsUnityAtTheCentre) {
  const auto cases = Corners(kDesign_BandPassMatched, {0.0}, All);
  const auto r = ResponseAtF0(cases);
  for (size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i].db, 0.0, 0.01) << Describe(cases[i]);
}

TEST(BiquadSectionDesigns, MatchedCutsFollowTheAnalogPrototypeAtTheCorner) {
  // |H(j w0)| of s^2/(s^2 + s/Q + 1) and 1/(s^2 + s/Q + 1) is Q.
  std::vector<Case> cases = Corners(kDesign_HighPassMatched, {0.0}, All);
  for (const Case& c : Corners(kDesign_LowPassMatched, {0.0}, All)) cases.push_back(c);
  const auto r = ResponseAtF0(cases);
  for (size_t i = 0; i < r.size(); ++i) {
    // At the corner, the prototype's magnitude is Q, so Q 0.01 expects -40 dB and Q 100 expects
    // +40 dB.
    EXPECT_NEAR(r[i].db, 20.0 * std::log10(cases[i].q), 0.001) << Describe(cases[i]);
  }
}

TEST(BiquadSectionDesigns, ShelvesGiveHalfTheirGainAtTheCorner) {
  std::vector<Case> cases;
  for (std::uint32_t d : {kDesign_LowShelf, kDesign_HighShelf}) {
    for (const Case& c : Corners(d, {-48.0, -6.0, 6.0, 48.0}, All)) cases.push_back(c);
  }
  const auto r = ResponseAtF0(cases);
  for (size_t i = 0; i < r.size(); ++i) {
    // For example, a 48 dB shelf must read 24 dB at its corner, within 0.002 dB.
    EXPECT_NEAR(r[i].db, cases[i].gain / 2.0, 2e-3) << Describe(cases[i]);
  }
}

TEST(BiquadSectionDesigns, NotchesRejectTheCentre) {
  std::vector<Case> cases;
  for (std::uint32_t d : {kDesign_NotchNyquistMatched, kDesign_Notch}) {
    for (const Case& c : Corners(d, {0.0}, All)) cases.push_back(c);
  }
  const auto r = ResponseAtF0(cases);
  for (size_t i = 0; i < r.size(); ++i) {
    // The 1e-300 keeps log10 finite when the oracle returns an exact zero. Every notch must be
    // below -100 dB.
    EXPECT_LT(20.0 * std::log10(std::hypot(r[i].re, r[i].im) + 1e-300), -100.0) << Describe(cases[i]);
  }
}

TEST(BiquadSectionDesigns, BilinearBandPassAndNyquistBandPassPeakAtUnity) {
  std::vector<Case> cases;
  for (std::uint32_t d : {kDesign_BandPass, kDesign_BandPassNyquistMatched}) {
    // Cases with Q 0.01 are filtered out, so only Q 0.3 and above are checked.
    for (const Case& c : Corners(d, {0.0}, [](const Case& c) { return c.q >= 0.3; })) cases.push_back(c);
  }
  const auto r = ResponseAtF0(cases);
  for (size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i].db, 0.0, 1e-6) << Describe(cases[i]);
}

TEST(BiquadSectionDesigns, MagnitudeDbAgreesWithScipy) {
  std::vector<Case> cases;
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (std::uint32_t d = 0; d <= 21; ++d) {
    // Designs 0 to 21 are checked, without the two double-rate designs.
    if (d == kDesign_LowPassDoubleRate || d == kDesign_LowPass1DoubleRate) continue;
    for (int k = 0; k < 4; ++k) {
      const double rate = kRates[k % 6];
      // With the fixed seed, the cases are the same on every run: f is log-uniform from 30 Hz to
      // 15 kHz, gain is from -20 to 20 dB, and Q is log-uniform from 0.4 to 8.
      cases.push_back({d, 30.0 * std::pow(500.0, u(rng)), -20.0 + 40.0 * u(rng),
                       0.4 * std::pow(20.0, u(rng)), rate});
    }
  }
  // Evaluate away from the design frequency: at f0 * 1.37.
  std::vector<double> rows;
  std::vector<double> ours;
  for (const Case& c : cases) {
    BiquadSection s;
    s.Design(c.design, c.f, c.gain, c.q, c.rate);
    // A negative frequency takes the snapshot. Without it, every reading below would be 0.
    s.MagnitudeDb(-1.0, c.rate);
    const double f = c.f * 1.37;
    ours.push_back(s.MagnitudeDb(f, c.rate));
    // The raw coefficients go to the oracle, with their own a0, not the normalised ones.
    rows.insert(rows.end(), {s.b0, s.b1, s.b2, s.a0, s.a1, s.a2, f, c.rate});
  }
  const auto out = testsupport::ParseDoubles(
      testsupport::RunOracle("section_response.py", {}, testsupport::JoinDoubles(rows)));
  ASSERT_EQ(out.size(), 3 * cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    // Below -200 dB, both sides clamp to their own floors, so the values are not compared.
    if (out[3 * i] < -200.0) continue;  // a silent section: both floors apply
    EXPECT_NEAR(ours[i], out[3 * i], 1e-6) << Describe(cases[i]);
  }
}

TEST(BiquadSectionDesigns, MatchedDesignsEqualTheirDirectFormulasWhereThoseAreExact) {
  // The direct formulas in extended precision, away from the low-f0/high-Q corner where
  // they cancel; the sections' regrouped forms must give the same filters.
  std::vector<Case> cases;
  for (std::uint32_t d : {kDesign_PeakMatched, kDesign_HighPassMatched, kDesign_LowPassMatched,
                          kDesign_BandPassMatched}) {
    for (double rate : {44100.0, 96000.0}) {
      for (double f : {2000.0, 6000.0, 12000.0, 20000.0}) {
        for (double q : {0.05, 0.4, 0.7071, 2.0, 8.0}) {
          for (double g : {-30.0, -3.0, 6.0, 30.0}) cases.push_back({d, f, g, q, rate});
        }
      }
    }
  }
  std::vector<double> rows;
  // matched_direct.py designs each filter itself from these five values and returns five
  // coefficients per case.
  for (const Case& c : cases) rows.insert(rows.end(), {double(c.design), c.f, c.gain, c.q, c.rate});
  const auto ref = testsupport::ParseDoubles(
      testsupport::RunOracle("matched_direct.py", {}, testsupport::JoinDoubles(rows)));
  ASSERT_EQ(ref.size(), 5 * cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    BiquadSection s;
    s.Design(cases[i].design, cases[i].f, cases[i].gain, cases[i].q, cases[i].rate);
    const double ours[] = {s.normalised[kCoefB0], s.normalised[kCoefB1], s.normalised[kCoefB2],
                           s.normalised[kCoefA1], s.normalised[kCoefA2]};
    // The b tolerance scales with the larger of |b0| and |b1|, and never below 1e-3. The a
    // coefficients get a fixed 2e-9.
    const double scale = std::max({std::fabs(ref[5 * i]), std::fabs(ref[5 * i + 1]), 1e-3});
    for (int k = 0; k < 5; ++k) {
      EXPECT_NEAR(ours[k], ref[5 * i + k], 1e-9 * (k < 3 ? scale : 2.0)) << Describe(cases[i]) << " coef " << k;
    }
  }
}

TEST(BiquadSectionDesigns, EveryDesignStaysFiniteAtTheCorners) {
  std::mt19937_64 rng(3);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<double> white(2048);
  for (double& v : white) v = noise(rng);
  // Design 22 is included. ZeroedAndUnknownDesignsAreSilent shows it is unknown and silent.
  for (std::uint32_t d = 0; d <= 22; ++d) {
    for (double rate : kRates) {
      for (double f : {10.0, 1000.0, 48000.0}) {
        for (double q : {0.01, 100.0}) {
          for (double g : {-48.0, 48.0}) {
            const Case c{d, Clamped(f, rate), g, q, rate};
            BiquadSection s;
            s.Design(c.design, c.f, c.gain, c.q, c.rate);
            for (double v : s.normalised) ASSERT_TRUE(std::isfinite(v)) << Describe(c);
            for (int signal = 0; signal < 2; ++signal) {
              // Clearing the memory here keeps the noise run's state out of the step run.
              s.ClearMemory();
              for (size_t i = 0; i < white.size(); ++i) {
                const double y = s.Process(signal == 0 ? white[i] : 1.0);
                ASSERT_TRUE(std::isfinite(y)) << Describe(c) << (signal ? " step" : " noise") << " at " << i;
              }
            }
          }
        }
      }
    }
  }
}

TEST(BiquadSection, ZeroedAndUnknownDesignsAreSilent) {
  BiquadSection zeroed;
  // Process adds 1e-24 to both its input and its output (see DoubleRateDesignsTakeTwoSteps). With
  // b0 = 0 the output is exactly that offset.
  EXPECT_EQ(zeroed.Process(1.0), 1e-24);
  BiquadSection s;
  s.Design(kDesign_Peak, 1000.0, 6.0, 1.0, 48000.0);
  // An unknown design returns 0.0. It still records the design number, and it silences the section
  // that was designed before.
  EXPECT_EQ(s.Design(22, 1000.0, 6.0, 1.0, 48000.0), 0.0);
  s.ClearMemory();
  EXPECT_EQ(s.Process(0.5), 1e-24);
  EXPECT_EQ(s.design, 22u);
}

TEST(BiquadSection, GainDesignFloorsAtMinus144) {
  BiquadSection s;
  // -144 dB returns 1.0 and sets b0 to exactly 0, not to 10^(-144/20).
  EXPECT_EQ(s.Design(kDesign_Gain, 1000.0, -144.0, 1.0, 48000.0), 1.0);
  EXPECT_EQ(s.b0, 0.0);
  s.Design(kDesign_Gain, 1000.0, 6.0, 1.0, 48000.0);
  EXPECT_DOUBLE_EQ(s.b0, std::pow(10.0, 6.0 / 20.0));
}

TEST(BiquadSection, TinyCutOfTheNyquistPeakBecomesATinyBoost) {
  BiquadSection cut, boost;
  cut.Design(kDesign_PeakNyquistMatched, 1000.0, -0.0005, 1.0, 48000.0);
  boost.Design(kDesign_PeakNyquistMatched, 1000.0, 0.001, 1.0, 48000.0);
  // A cut of -0.0005 dB yields the very same six coefficients as a boost of 0.001 dB.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cut.normalised[i], boost.normalised[i]);
}

TEST(BiquadSection, NyquistDesignsDependOnlyOnRelativeFrequency) {
  // Same w0 and the same Q-table row: 1 kHz at 44.1 kHz and 2 kHz at 88.2 kHz.
  for (std::uint32_t d : {kDesign_PeakNyquistMatched, kDesign_BandPassNyquistMatched,
                          kDesign_NotchNyquistMatched}) {
    BiquadSection a, b;
    // 1000/44100 equals 2000/88200, so both sections get the same w0.
    a.Design(d, 1000.0, 6.0, 2.0, 44100.0);
    b.Design(d, 2000.0, 6.0, 2.0, 88200.0);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(a.normalised[i], b.normalised[i]) << d;
  }
}

TEST(QCorrectionTable, MatchesTheMeasuredRowsAndNeverFalls) {
  struct Row {
    int hz;
    double factor;
  };
  const Row measured[] = {{10, 0.951},    {503, 0.951},   {504, 0.953},   {2010, 0.959},
                          {4010, 0.974},  {6010, 0.996},  {8010, 1.023},  {10010, 1.056},
                          {12010, 1.099}, {14010, 1.156}, {15010, 1.191}, {16010, 1.236},
                          {17010, 1.287}, {18010, 1.353}, {19010, 1.434}, {20010, 1.54},
                          {20510, 1.606}, {21010, 1.681}, {21510, 1.77},  {21810, 1.831},
                          {22010, 1.877}, {22045, 1.886}, {22050, 1.886}};
  // The table is indexed by Hz - 10, so entry 0 is 10 Hz and 22050 Hz is entry 22040.
  for (const Row& r : measured) EXPECT_EQ(kQCorrectionTable[r.hz - 10], r.factor) << r.hz;
  std::set<double> distinct;
  for (size_t i = 0; i < kQCorrectionRows; ++i) {
    if (i > 0) {
      // Entries never fall from one to the next, although neighbours may be equal.
      EXPECT_GE(kQCorrectionTable[i], kQCorrectionTable[i - 1]) << i;
    }
    distinct.insert(kQCorrectionTable[i]);
    // Three decimals.
    EXPECT_NEAR(kQCorrectionTable[i] * 1000.0, std::round(kQCorrectionTable[i] * 1000.0), 1e-9);
  }
  EXPECT_GT(distinct.size(), 500u);
}

TEST(BiquadSection, SnapshotRule) {
  BiquadSection s;
  EXPECT_EQ(s.MagnitudeDb(1000.0, 48000.0), 0.0);  // never taken: both sums floor
  s.Design(kDesign_Peak, 1000.0, 12.0, 1.0, 48000.0);
  EXPECT_EQ(s.MagnitudeDb(1000.0, 48000.0), 0.0);  // designing does not take it
  EXPECT_EQ(s.MagnitudeDb(-1.0, 48000.0), 0.0);
  EXPECT_NEAR(s.MagnitudeDb(1000.0, 48000.0), 12.0, 1e-9);
  EXPECT_NEAR(s.MagnitudeDb(0.0, 48000.0), 0.0, 1e-9);  // DC, not a snapshot
  s.Design(kDesign_Peak, 1000.0, -6.0, 1.0, 48000.0);
  // A new design changes nothing that MagnitudeDb reads until a negative frequency takes a new
  // snapshot.
  EXPECT_NEAR(s.MagnitudeDb(1000.0, 48000.0), 12.0, 1e-9);  // still the old snapshot
  s.MagnitudeDb(-0.5, 48000.0);
  EXPECT_NEAR(s.MagnitudeDb(1000.0, 48000.0), -6.0, 1e-9);
}

TEST(BiquadSection, DoubleRateDesignsTakeTwoSteps) {
  BiquadSection lp, hold;
  lp.Design(kDesign_LowPassDoubleRate, 3000.0, 0.0, 0.7, 48000.0);
  hold.Design(kDesign_LowPass1DoubleRate, 3000.0, 0.0, 0.7, 48000.0);
  const double d = 1e-24;
  const double* n = lp.normalised;
  const double x = 0.25 + d;
  // Process runs two sub-steps per sample. On the first, from zero state, the output is b0 * x
  // plus the offset.
  const double first = n[kCoefB0] * x + d;
  // The low-pass returns twice its first sub-step, and its second sub-step receives only the
  // offset as input.
  EXPECT_EQ(lp.Process(0.25), 2.0 * first);
  const double second = n[kCoefB0] * d + n[kCoefB1] * x - n[kCoefA1] * first + d;
  EXPECT_DOUBLE_EQ(lp.y1, second);
  // After the second sub-step, x1 holds that offset-only input and x2 holds the real one.
  EXPECT_EQ(lp.x1, d);
  EXPECT_EQ(lp.x2, x);
  const double* h = hold.normalised;
  const double f1 = h[kCoefB0] * x + d;
  // The hold design feeds x to both sub-steps and returns the second one's output.
  const double f2 = h[kCoefB0] * x + h[kCoefB1] * x - h[kCoefA1] * f1 + d;
  EXPECT_DOUBLE_EQ(hold.Process(0.25), f2);
  // Its magnitude is read at half the frequency.
  hold.MagnitudeDb(-1.0, 48000.0);
  BiquadSection single;
  // This section is designed at 1500 Hz and read at 1500 Hz, half of hold's 3000.
  single.Design(kDesign_LowPass1, 1500.0, 0.0, 0.7, 48000.0);
  single.MagnitudeDb(-1.0, 48000.0);
  EXPECT_NEAR(hold.MagnitudeDb(3000.0, 48000.0), single.MagnitudeDb(1500.0, 48000.0), 1e-9);
}

TEST(BiquadSection, RedesignKeepsTheMemory) {
  BiquadSection s;
  s.Design(kDesign_LowShelf, 200.0, 6.0, 0.7, 48000.0);
  for (int i = 0; i < 10; ++i) s.Process(0.3);
  const double before[] = {s.x0, s.x1, s.x2, s.y0, s.y1, s.y2};
  s.Design(kDesign_HighShelf, 5000.0, -3.0, 1.0, 48000.0);
  const double after[] = {s.x0, s.x1, s.x2, s.y0, s.y1, s.y2};
  // Design rewrites only the coefficients. All six memory values x0 to y2 come through unchanged.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(before[i], after[i]);
}

}  // namespace
