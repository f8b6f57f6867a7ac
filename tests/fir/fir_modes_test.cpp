/*
 * Tests FirModes, which turns an array of EQ band settings into four windowed FIR impulses (left,
 * right, mid, side) and plays them through convolution engines. The calls run in a fixed order:
 * SetLength, then SetMaxBlockSize where blocks are bounded, then Build, then Load, and only then
 * Process. Build uses the caller's two EqBand arrays to design the bands and fills the impulses by
 * each band's routing and solo. The expected results come from three places: an oracle script
 * running scipy's sosfilt on the bands' biquad sections, a direct DTFT of an impulse, and a
 * long-double direct convolution.
 */
#include "engine/fir_modes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/eq_band.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/oracle.h"

namespace {

// Every settings array handed to Build has this many entries; Padded makes sure of it.
constexpr int kBands = 12;
// Values of FirBandSettings::routing. Routed shows the reach: kAll feeds left and right, kLeft and
// kRight one side each, and kMid and kSide only their own stage.
enum { kAll = 0, kLeft = 1, kRight = 2, kMid = 3, kSide = 4 };

// Design scratch that Build is given for the left and right. The tests read the banks back
// afterwards to check the rate and type Build leaves in them.
struct Banks {
  std::unique_ptr<EqBand[]> left{new EqBand[kBands]};
  std::unique_ptr<EqBand[]> right{new EqBand[kBands]};
};

// An active band with solo left at its default; slope is 0 unless given.
FirBandSettings Band(int type, int routing, double f, double g, double q, int slope = 0) {
  FirBandSettings b;
  b.active = true;
  b.type = type;
  b.routing = routing;
  b.frequency = f;
  b.gain = g;
  b.q = q;
  b.slope = slope;
  return b;
}

// The added entries are default-constructed, and the tests rely on them taking no part (active
// false, solo false).
std::vector<FirBandSettings> Padded(std::vector<FirBandSettings> bands) {
  bands.resize(kBands);  // the rest off
  return bands;
}

// The sections a band of an "A" shape runs, in order (rows b0 b1 b2 1 a1 a2), and its
// output gain.
void AppendSections(const EqBand& band, std::vector<double>& rows, double& gain) {
  // Pushes six numbers per section in sosfilt's row order, with a0 fixed at 1 because the
  // coefficients are already normalised. A double-rate low-pass design fails the test instead of
  // adding rows.
  auto add = [&](const BiquadSection& s) {
    ASSERT_NE(s.design, kDesign_LowPassDoubleRate);
    ASSERT_NE(s.design, kDesign_LowPass1DoubleRate);
    const double* c = s.normalised;
    for (double v : {c[kCoefB0], c[kCoefB1], c[kCoefB2], 1.0, c[kCoefA1], c[kCoefA2]}) rows.push_back(v);
  };
  // The sections and their order must be the ones FirModes puts into the impulse, or the oracle's
  // answer differs.
  switch (band.Type()) {
    case kBandType_APeak:
      add(band.Section(0));
      if (band.CorrectionOn()) add(band.CorrectionSection());
      break;
    case kBandType_ALowCut:
    case kBandType_AHighCut:
      // An even slope gives an odd order, so one first-order section goes ahead of the
      // SectionCount() biquads.
      if (band.Slope() % 2 == 0) add(band.FirstOrderSection());  // odd order
      for (int i = 0; i < band.SectionCount(); ++i) add(band.Section(i));
      break;
    case kBandType_ATiltShelf:
      add(band.Section(0));
      add(band.Section(1));
      break;
    case kBandType_AFlatTilt:
      for (int i = 0; i < 4; ++i) add(band.Section(i));
      // Flat tilt also carries a gain, which is folded into the single gain the oracle applies
      // after all sections.
      gain *= band.TiltGain();
      break;
    case kBandType_ABandPass:
    case kBandType_ANotch:
      for (int i = 0; i < band.SectionCount(); ++i) add(band.Section(i));
      break;
    default:
      // Any other A shape counts as one section. D shapes (from kBandType_DPeak up) have no
      // sections and fail here.
      ASSERT_LT(band.Type(), kBandType_DPeak) << "only section shapes have an sos form";
      add(band.Section(0));
  }
}

// scipy's sosfilt of the given bands' sections (designed afresh at `rate`) on a unit
// impulse, times the window.
std::vector<double> OracleImpulse(const std::vector<const FirBandSettings*>& bands, double rate, int n) {
  std::vector<double> rows;
  double gain = 1.0;
  for (const FirBandSettings* s : bands) {
    EqBand band;
    // Each band is designed afresh at `rate`, independent of the banks Build uses, so the oracle
    // checks the design path and not a cached one.
    band.Setup(s->type, s->slope, true, false, s->frequency, s->gain, s->q, rate);
    AppendSections(band, rows, gain);
  }
  std::ostringstream in;
  // Seventeen significant digits let every double reach the script exactly, which the 1e-12
  // tolerances need.
  in.precision(17);
  in << n << ' ' << rows.size() / 6 << ' ' << gain << '\n' << testsupport::JoinDoubles(rows);
  return testsupport::ParseDoubles(testsupport::RunOracle("fir_sosfilt.py", {}, in.str()));
}

// Keeps only active bands whose routing is one of `routes`, in band order. A band has one routing,
// so it appears at most once.
std::vector<const FirBandSettings*> Routed(const std::vector<FirBandSettings>& bands,
                                           std::initializer_list<int> routes) {
  std::vector<const FirBandSettings*> out;
  for (const auto& b : bands) {
    if (!b.active) continue;
    for (int r : routes) {
      if (b.routing == r) out.push_back(&b);
    }
  }
  return out;
}

// Unequal sizes fail the expectation, but the comparison still runs over the common prefix.
double MaxAbsDiff(const std::vector<double>& a, const std::vector<double>& b) {
  EXPECT_EQ(a.size(), b.size());
  double m = 0.0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) m = std::max(m, std::fabs(a[i] - b[i]));
  return m;
}

// Latency is 2N for modes 1 to 3 and 3N for modes 4 to 6, and N grows with the factor. For example
// mode 6 at 4x has N 65536 and latency 3 × 65536 = 196608. Mode 1 goes from 2048 to 8192 at 4x.
TEST(FirModes, LengthsAndLatencies) {
  const struct { int mode; int factor; int length; int latency; } cases[] = {
      {1, 1, 2048, 4096},   {2, 1, 4096, 8192},    {3, 1, 16384, 32768},
      {4, 1, 2048, 6144},   {5, 1, 4096, 12288},   {6, 1, 16384, 49152},
      {3, 2, 32768, 65536}, {6, 4, 65536, 196608}, {1, 4, 8192, 16384}};
  Banks banks;
  const auto bands = Padded({});
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " x" << c.factor);
    EXPECT_EQ(FirLength(c.mode, c.factor), c.length);
    FirModes fir;
    fir.SetLength(FirLength(c.mode, c.factor));
    fir.Build(banks.left.get(), banks.right.get(), bands.data(), kBands, 44100.0, c.factor, c.mode);
    // The first Load reports true (engines started); the reload below reports false.
    EXPECT_TRUE(fir.Load(c.mode, true, true, 2));
    EXPECT_EQ(fir.Latency(), c.latency);
    // A second load with the same latency keeps the engines running.
    EXPECT_FALSE(fir.Load(c.mode, false, false, 2));
  }
  // Modes outside 1 to 6 give length 0.
  EXPECT_EQ(FirLength(0, 2), 0);
  EXPECT_EQ(FirLength(7, 1), 0);
}

class MinimumPhaseImpulse : public ::testing::TestWithParam<int> {};

// The parameter is the oversampling factor passed to FirLength and Build.
TEST_P(MinimumPhaseImpulse, EqualsTheBandsSectionsOnAUnitImpulseTimesTheWindow) {
  const int factor = GetParam();
  const double fs = 44100.0;
  const auto bands = Padded({
      Band(kBandType_APeak, kAll, 1000, 6, 1),
      Band(kBandType_ALowCut, kLeft, 80, 0, 0.7071, 2),
      Band(kBandType_AHighCut, kRight, 12000, 0, 0.9, 3),
      Band(kBandType_ATiltShelf, kAll, 500, 4, 0.7),
      Band(kBandType_ALowShelf, kAll, 200, -5, 0.7),
      Band(kBandType_ABandPass, kMid, 3000, 0, 2, 1),
      Band(kBandType_ANotch, kSide, 6000, 0, 5),
      Band(kBandType_AHighShelf, kSide, 8000, 3, 0.7),
      Band(kBandType_AFlatTilt, kMid, 1000, 6, 0.7),
      Band(kBandType_APeak, kAll, 300, -12, 4),
  });
  // Build sees withOff while the expectations use bands. An inactive band at +12 dB must therefore
  // leave no trace in any impulse.
  auto withOff = bands;
  withOff[10] = Band(kBandType_APeak, kAll, 50, 12, 1);
  withOff[10].active = false;  // off: takes no part

  Banks banks;
  FirModes fir;
  const int n = FirLength(1, factor);
  fir.SetLength(n);
  fir.Build(banks.left.get(), banks.right.get(), withOff.data(), kBands, fs, factor, 1);
  // The oracle designs at the oversampled rate, for example 88200 Hz at 2x.
  const double rate = fs * factor;
  // Left gets kAll and kLeft bands, right gets kAll and kRight, and mid and side get only their
  // own.
  const struct { const char* name; const std::vector<double>& got; std::vector<const FirBandSettings*> bands; } stages[] = {
      {"left", fir.LeftImpulse(), Routed(bands, {kAll, kLeft})},
      {"right", fir.RightImpulse(), Routed(bands, {kAll, kRight})},
      {"mid", fir.MidImpulse(), Routed(bands, {kMid})},
      {"side", fir.SideImpulse(), Routed(bands, {kSide})},
  };
  for (const auto& s : stages) {
    SCOPED_TRACE(s.name);
    EXPECT_LE(MaxAbsDiff(s.got, OracleImpulse(s.bands, rate, n)), 1e-12);
  }
  // The design banks are back at twice the host rate.
  for (int b = 0; b < kBands; ++b) {
    // Whatever the factor, Build must leave the banks designed at twice the host rate (88200
    // here). Each bank entry also takes its band's type, the inactive one included.
    EXPECT_EQ(banks.left[b].DesignRate(), 2 * fs);
    EXPECT_EQ(banks.right[b].DesignRate(), 2 * fs);
    EXPECT_EQ(banks.left[b].Type(), static_cast<EqBandType>(withOff[b].type));
  }
}

INSTANTIATE_TEST_SUITE_P(Oversampling, MinimumPhaseImpulse, ::testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param) + "x"; });

// Uses mode 1 at length 2048 throughout, so every oracle call asks for 2048 samples.
TEST(FirModes, SoloAndRoutingDecideWhichImpulseABandShapes) {
  const double fs = 48000.0;
  auto bands = Padded({Band(kBandType_APeak, kMid, 1000, 6, 1), Band(kBandType_APeak, kAll, 2000, 6, 1),
                       Band(kBandType_APeak, kLeft, 3000, 6, 1)});
  Banks banks;
  FirModes fir;
  fir.SetLength(2048);
  fir.Build(banks.left.get(), banks.right.get(), bands.data(), kBands, fs, 1, 1);
  // "Mid" reaches only the mid impulse.
  EXPECT_LE(MaxAbsDiff(fir.MidImpulse(), OracleImpulse({&bands[0]}, fs, 2048)), 1e-12);
  // No band reaches the side stage, so its impulse is the windowed unit impulse the oracle gives
  // for zero sections.
  EXPECT_LE(MaxAbsDiff(fir.SideImpulse(), OracleImpulse({}, fs, 2048)), 1e-12);
  // Right gets band 1 (kAll) but not band 2 (kLeft).
  EXPECT_LE(MaxAbsDiff(fir.RightImpulse(), OracleImpulse({&bands[1]}, fs, 2048)), 1e-12);

  // A solo switch on (even on a band that is off) leaves only soloed active bands.
  bands[2].solo = true;
  // bands[5] is padding and inactive, yet its solo still counts. Band 0 and band 1 drop out,
  // leaving band 2, so right and mid get nothing.
  bands[5].solo = true;
  fir.Build(banks.left.get(), banks.right.get(), bands.data(), kBands, fs, 1, 1);
  EXPECT_LE(MaxAbsDiff(fir.LeftImpulse(), OracleImpulse({&bands[2]}, fs, 2048)), 1e-12);
  EXPECT_LE(MaxAbsDiff(fir.RightImpulse(), OracleImpulse({}, fs, 2048)), 1e-12);
  EXPECT_LE(MaxAbsDiff(fir.MidImpulse(), OracleImpulse({}, fs, 2048)), 1e-12);
}

// |DTFT| of an impulse in dB at f.
double ImpulseDb(const std::vector<double>& h, double f, double rate) {
  // A direct DTFT over every tap: O(N) work per frequency, exact to rounding.
  std::complex<double> sum = 0;
  const double w = -2.0 * M_PI * f / rate;
  for (size_t i = 0; i < h.size(); ++i) sum += h[i] * std::polar(1.0, w * static_cast<double>(i));
  return 20.0 * std::log10(std::abs(sum));
}

TEST(FirModes, MagnitudeFollowsTheBandsWhereTheLengthResolvesThem) {
  const double fs = 44100.0;
  // The lowest band frequency each length resolves to 0.1 dB, and a band set from there up.
  const struct { int mode; double lowest; } modes[] = {{1, 1000.0}, {2, 500.0}, {3, 100.0}, {4, 1000.0}};
  for (const auto& m : modes) {
    SCOPED_TRACE(::testing::Message() << "mode " << m.mode);
    const double f0 = m.lowest;
    const auto bands = Padded({
        Band(kBandType_APeak, kAll, f0, 6, 1), Band(kBandType_DPeak, kAll, 4 * f0, -8, 2),
        Band(kBandType_ALowCut, kAll, f0, 0, 0.7071, 3), Band(kBandType_DHighShelf, kAll, 8 * f0, 4, 0.7),
        Band(kBandType_DHighCut, kAll, 16000, 0, 0.7, 5), Band(kBandType_ANotch, kAll, 3 * f0, 0, 3),
        Band(kBandType_DLowCut, kAll, f0, 0, 0.7, 1), Band(kBandType_ATiltShelf, kAll, 2 * f0, -3, 0.7),
    });
    Banks banks;
    FirModes fir;
    const int n = FirLength(m.mode, 1);
    fir.SetLength(n);
    fir.Build(banks.left.get(), banks.right.get(), bands.data(), kBands, fs, 1, m.mode);
    std::vector<std::unique_ptr<EqBand>> reference;
    for (const auto& b : bands) {
      if (!b.active) continue;
      reference.push_back(std::make_unique<EqBand>());
      // The reference is designed at the host rate fs, the rate the DTFT below is taken at.
      reference.back()->Setup(b.type, b.slope, true, false, b.frequency, b.gain, b.q, fs);
      reference.back()->ResponseDb(-1.0, fs);  // snapshot
    }
    double worst = 0.0;
    int checked = 0;
    // Steps of 5% from 20 Hz give about 142 points below 20 kHz.
    for (double f = 20.0; f < 20000.0; f *= 1.05) {
      double want = 0.0;
      // Cascaded magnitudes multiply, so the bands' dB values add.
      for (auto& band : reference) want += band->ResponseDb(f, fs);
      // Deep stopbands (the cuts, the notch) are skipped; checked > 50 makes sure the skip still
      // leaves enough points.
      if (want < -30.0) continue;
      // The window's start value scales every impulse by about -2.6e-6 dB.
      worst = std::max(worst, std::fabs(ImpulseDb(fir.LeftImpulse(), f, fs) - want));
      ++checked;
    }
    EXPECT_GT(checked, 50);
    EXPECT_LE(worst, 0.1);
    std::cout << "mode " << m.mode << " bands from " << f0 << " Hz: worst deviation " << worst
              << " dB\n";

    // Below that frequency the N-sample cut smooths the response; how much, for the record.
    const auto low = Padded({Band(kBandType_APeak, kAll, f0 / 4, 6, 1)});
    fir.Build(banks.left.get(), banks.right.get(), low.data(), kBands, fs, 1, m.mode);
    EqBand ref;
    ref.Setup(low[0].type, 0, true, false, low[0].frequency, low[0].gain, low[0].q, fs);
    ref.ResponseDb(-1.0, fs);
    double lowWorst = 0.0;
    for (double f = 20.0; f < 20000.0; f *= 1.05) {
      lowWorst = std::max(lowWorst, std::fabs(ImpulseDb(fir.LeftImpulse(), f, fs) - ref.ResponseDb(f, fs)));
    }
    std::cout << "mode " << m.mode << " peak at " << f0 / 4 << " Hz (+6 dB, Q 1): worst deviation "
              << lowWorst << " dB\n";
  }
}

TEST(FirModes, LinearPhaseImpulseIsSymmetricWithTheSameMagnitude) {
  const double fs = 44100.0;
  const auto bands = Padded({Band(kBandType_APeak, kAll, 2000, 9, 2), Band(kBandType_DLowCut, kRight, 1500, 0, 0.7, 4),
                             Band(kBandType_AHighShelf, kMid, 5000, -6, 0.7),
                             Band(kBandType_ABandPass, kSide, 3000, 0, 1, 2)});
  Banks banks;
  for (int mode : {4, 5}) {
    FirModes minimum, linear;
    const int n = FirLength(mode, 1);
    minimum.SetLength(n);
    linear.SetLength(n);
    // Mode 4 is paired with mode 1 and mode 5 with mode 2: these pairs have equal lengths.
    minimum.Build(banks.left.get(), banks.right.get(), bands.data(), kBands, fs, 1, mode - 3);
    linear.Build(banks.left.get(), banks.right.get(), bands.data(), kBands, fs, 1, mode);
    const std::vector<double>* pairs[][2] = {{&linear.LeftImpulse(), &minimum.LeftImpulse()},
                                             {&linear.RightImpulse(), &minimum.RightImpulse()},
                                             {&linear.MidImpulse(), &minimum.MidImpulse()},
                                             {&linear.SideImpulse(), &minimum.SideImpulse()}};
    for (auto& p : pairs) {
      const std::vector<double>& x = *p[0];
      // Exact equality about the centre n/2. Index 0 has no partner and is not checked.
      for (int d = 1; d < n / 2; ++d) ASSERT_EQ(x[n / 2 + d], x[n / 2 - d]) << d;
      // Same magnitude on the N-point frequency grid (between its points the two
      // interpolate differently).
      for (int k = 0; k <= n / 2; k += 13) {
        const double f = k * fs / n;
        EXPECT_NEAR(std::pow(10.0, ImpulseDb(x, f, fs) / 20), std::pow(10.0, ImpulseDb(*p[1], f, fs) / 20),
                    1e-12)
            << k;
      }
    }
  }
}

TEST(FirModes, MakeLinearPhaseImpulseMatchesTheMagnitudeOnItsGrid) {
  const int n = 256;
  // A fixed seed makes the random input the same on every run.
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> x(n);
  for (auto& v : x) v = dist(rng);
  std::vector<double> y = x;
  MakeLinearPhaseImpulse(y.data(), n);
  for (int k = 0; k <= n / 2; ++k) {
    std::complex<double> a = 0, b = 0;
    for (int i = 0; i < n; ++i) {
      a += x[i] * std::polar(1.0, -2.0 * M_PI * k * i / n);
      b += y[i] * std::polar(1.0, -2.0 * M_PI * k * i / n);
    }
    EXPECT_NEAR(std::abs(a), std::abs(b), 1e-12) << k;
    // Linear phase: a pure delay of n/2, e^(-i pi k), so real and of sign (-1)^k.
    EXPECT_NEAR(b.imag(), 0.0, 1e-12);
    // A real value with sign (-1)^k, or zero within rounding.
    EXPECT_GE(b.real() * (k % 2 ? -1 : 1), -1e-12);
  }
}

// With no band on, a mode passes its input delayed by exactly its latency and scaled by
// the window's start value once per stage.
TEST(FirModes, NoBandOnDelaysByTheLatencyScaledByTheWindowStart) {
  const double fs = 44100.0;
  const auto bands = Padded({});
  // The window's value at its start, as ApplyHalfWindow mode 0 gives it for n 2048: a squared Hann
  // of length 2n − 1, taken at its centre sample n.
  const double wN = std::pow(0.5 - 0.5 * std::cos(2048 * 2.0 * M_PI / 4095), 2);
  EXPECT_NEAR(wN, 0.9999997, 1e-7);
  EXPECT_NEAR(wN * wN, 0.99999941, 1e-8);
  for (int mode : {1, 4, 2, 5}) {
    SCOPED_TRACE(mode);
    Banks banks;
    FirModes fir;
    const int n = FirLength(mode, 1);
    fir.SetLength(n);
    fir.Build(banks.left.get(), banks.right.get(), bands.data(), kBands, fs, 1, mode);
    // The same start value for this mode's length.
    const double w = std::pow(0.5 - 0.5 * std::cos(n * 2.0 * M_PI / (2 * n - 1)), 2);
    // Linear phase puts the pass-through tap at n/2; minimum phase puts it at 0.
    const int center = IsLinearPhaseFilterMode(mode) ? n / 2 : 0;
    for (const auto* impulse : {&fir.LeftImpulse(), &fir.MidImpulse()}) {
      for (int i = 0; i < n; ++i) ASSERT_NEAR((*impulse)[i], i == center ? w : 0.0, 1e-15) << i;
    }
    fir.SetMaxBlockSize(256);
    ASSERT_TRUE(fir.Load(mode, true, true, 2));
    const int latency = fir.Latency();
    EXPECT_EQ(latency, IsLinearPhaseFilterMode(mode) ? 3 * n : 2 * n);

    std::mt19937_64 rng(mode);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    // 3000 samples past the latency, so some delayed input shows up to compare.
    const int total = latency + 3000;
    std::vector<double> in[2], out[2];
    for (auto& v : in) {
      v.resize(total);
      for (auto& s : v) s = dist(rng);
    }
    // Blocks above the engines' output room (256) go through in pieces.
    for (int pos = 0; pos < total; pos += 700) {
      const int frames = std::min(700, total - pos);
      double l[700], r[700];
      std::copy(in[0].begin() + pos, in[0].begin() + pos + frames, l);
      std::copy(in[1].begin() + pos, in[1].begin() + pos + frames, r);
      double* io[2] = {l, r};
      fir.Process(io, 2, io, 2, frames);  // in place, as the road runs it
      out[0].insert(out[0].end(), l, l + frames);
      out[1].insert(out[1].end(), r, r + frames);
    }
    for (int c = 0; c < 2; ++c) {
      double worst = 0.0;
      for (int t = 0; t < total; ++t) {
        // w × w because each of the two stages scales by w once.
        const double want = t < latency ? 0.0 : in[c][t - latency] * w * w;
        worst = std::max(worst, std::fabs(out[c][t] - want));
      }
      EXPECT_LE(worst, 1e-12) << "channel " << c;
    }
  }
}

// Direct convolution of x with h, the first `count` output samples.
std::vector<double> Convolve(const std::vector<double>& h, const std::vector<double>& x) {
  // A causal, truncated convolution: the output is as long as x, and sums are in long double so
  // rounding stays far below 1e-12.
  std::vector<double> y(x.size(), 0.0);
  for (size_t t = 0; t < x.size(); ++t) {
    long double sum = 0.0L;
    for (size_t i = 0; i < h.size() && i <= t; ++i) sum += (long double)h[i] * x[t - i];
    y[t] = double(sum);
  }
  return y;
}

// The two stages run as one engine: within 1e-12 of the stages one after the other
// (left/right, to mid/side, mid/side, back), which is what the modes are.
TEST(FirModes, BothStagesAsOneEngineEqualTheStagesOneAfterTheOther) {
  const double fs = 48000.0;
  const auto bands = Padded({Band(kBandType_APeak, kAll, 1000, 6, 1), Band(kBandType_AHighShelf, kLeft, 6000, -4, 0.7),
                             Band(kBandType_APeak, kRight, 300, 5, 2), Band(kBandType_ALowShelf, kMid, 150, 6, 0.7),
                             Band(kBandType_APeak, kSide, 2500, -9, 3)});
  for (int mode : {1, 4}) {
    for (int channels : {2, 1}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", channels " + std::to_string(channels));
      Banks banks;
      FirModes fir;
      const int n = FirLength(mode, 1);
      fir.SetLength(n);
      fir.SetMaxBlockSize(333);
      fir.Build(banks.left.get(), banks.right.get(), bands.data(), kBands, fs, 1, mode);
      // channels is 1 in half the cases: mono runs the left impulse and then the mid impulse on
      // channel 0.
      ASSERT_TRUE(fir.Load(mode, true, true, channels));
      // The test expects a delay of 2N here for both modes, with 4000 samples beyond it to
      // compare.
      const int total = 2 * n + 4000;
      std::mt19937_64 rng(unsigned(mode * 10 + channels));
      std::uniform_real_distribution<double> dist(-1.0, 1.0);
      std::vector<double> in[2], out[2];
      for (auto& v : in) {
        v.resize(size_t(total));
        for (auto& x : v) x = dist(rng);
      }
      for (int pos = 0; pos < total; pos += 333) {
        const int frames = std::min(333, total - pos);
        std::vector<double> l(in[0].begin() + pos, in[0].begin() + pos + frames);
        std::vector<double> r(in[1].begin() + pos, in[1].begin() + pos + frames);
        double* io[2] = {l.data(), r.data()};
        fir.Process(io, channels, io, channels, frames);
        out[0].insert(out[0].end(), l.begin(), l.end());
        out[1].insert(out[1].end(), r.begin(), r.end());
      }
      // The stages one after the other, in long double, delayed by both stages' N.
      std::vector<double> want[2];
      const std::vector<double> a = Convolve(fir.LeftImpulse(), in[0]);
      if (channels == 1) {
        want[0] = Convolve(fir.MidImpulse(), a);
      } else {
        const std::vector<double> b = Convolve(fir.RightImpulse(), in[1]);
        std::vector<double> m(a.size()), sd(a.size());
        for (size_t t = 0; t < a.size(); ++t) {
          // Mid and side are half the sum and half the difference. Recombining as m + s and m − s
          // gives back the two inputs when both stages are flat.
          m[t] = (a[t] + b[t]) / 2;
          sd[t] = (a[t] - b[t]) / 2;
        }
        const std::vector<double> m2 = Convolve(fir.MidImpulse(), m), s2 = Convolve(fir.SideImpulse(), sd);
        for (auto& w : want) w.resize(a.size());
        for (size_t t = 0; t < a.size(); ++t) {
          want[0][t] = m2[t] + s2[t];
          want[1][t] = m2[t] - s2[t];
        }
      }
      for (int c = 0; c < channels; ++c) {
        double peak = 0.0, worst = 0.0;
        for (int t = 0; t < total; ++t) {
          const double expected = t < 2 * n ? 0.0 : want[c][size_t(t - 2 * n)];
          peak = std::max(peak, std::fabs(expected));
          worst = std::max(worst, std::fabs(out[c][size_t(t)] - expected));
        }
        // A peak above 0.5 keeps a silent output from passing, and the tolerance is taken relative
        // to that peak.
        EXPECT_GT(peak, 0.5);
        EXPECT_LE(worst, 1e-12 * peak) << "channel " << c;
      }
    }
  }
}

TEST(FirModes, BandEditKeepsPlayingAndProcessNeverAllocates) {
  const double fs = 48000.0;
  auto bands = Padded({Band(kBandType_APeak, kAll, 1000, 6, 1)});
  Banks banks;
  FirModes fir;
  fir.SetLength(FirLength(2, 1));
  fir.SetMaxBlockSize(512);
  fir.Build(banks.left.get(), banks.right.get(), bands.data(), kBands, fs, 1, 2);
  ASSERT_TRUE(fir.Load(2, true, true, 2));
  std::vector<double> l(512), r(512);
  double* io[2] = {l.data(), r.data()};
  size_t allocations = 0;
  {
    testsupport::AllocationGuard guard;
    for (int i = 0; i < 100; ++i) {
      std::fill(l.begin(), l.end(), 0.25);
      std::fill(r.begin(), r.end(), -0.25);
      // The block sizes 1 + (i × 37) % 512 run from 1 to 512 and keep changing, so many split
      // points are tested.
      fir.Process(io, 2, io, 2, 1 + (i * 37) % 512);
    }
    allocations = guard.Count();
  }
  EXPECT_EQ(allocations, 0u);
  // An edit reloads without priming and plays on: with a steady input (left 0.25,
  // right -0.25) every output sample stays near it, none falls silent.
  bands[0].gain = -6;
  fir.Build(banks.left.get(), banks.right.get(), bands.data(), kBands, fs, 1, 2);
  // Same latency, so Load reports false and the running engines are kept rather than restarted.
  EXPECT_FALSE(fir.Load(2, false, false, 2));
  for (int i = 0; i < 40; ++i) {
    const int frames = 1 + (i * 101) % 512;
    std::fill(l.begin(), l.end(), 0.25);
    std::fill(r.begin(), r.end(), -0.25);
    fir.Process(io, 2, io, 2, frames);
    for (int k = 0; k < frames; ++k) {
      // A peak filter leaves DC untouched, so a steady input should pass almost unchanged. An
      // output sample dropping to silence during the swap would miss 0.01.
      ASSERT_NEAR(l[k], 0.25, 0.01) << i << " " << k;
      ASSERT_NEAR(r[k], -0.25, 0.01) << i << " " << k;
    }
  }
}

TEST(FirModes, HalfWindowsAndPointerRotation) {
  const int n = 8;
  std::vector<double> v(n, 1.0);
  // Mode 0 is the second half of a squared Hann of length 2n − 1, starting at its peak.
  ApplyHalfWindow(v.data(), n, 0);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(v[i], std::pow(0.5 - 0.5 * std::cos((n + i) * 2 * M_PI / (2 * n - 1)), 2), 1e-15);
  }
  v.assign(n, 1.0);
  ApplyHalfWindow(v.data(), n, 1);
  // Mode 1 is a full Hann of length n.
  for (int i = 0; i < n; ++i) EXPECT_NEAR(v[i], 0.5 - 0.5 * std::cos(i * 2 * M_PI / (n - 1)), 1e-15);
  v.assign(n, 1.0);
  ApplyHalfWindow(v.data(), n, 2);
  for (int i = 0; i < n; ++i) {
    // Mode 2 is that Hann rotated by n/2, so it starts at its middle; for n 8, entry 0 takes Hann
    // point 4.
    const int j = i < n / 2 ? i + n / 2 : i - n / 2;
    EXPECT_NEAR(v[i], 0.5 - 0.5 * std::cos(j * 2 * M_PI / (n - 1)), 1e-15);
  }
  v.assign(n, 1.0);
  // Mode 9 leaves the data untouched.
  ApplyHalfWindow(v.data(), n, 9);
  EXPECT_EQ(v, std::vector<double>(n, 1.0));

  int items[5] = {0, 1, 2, 3, 4};
  // A shift is taken modulo the count in either sign. Shift 1 brings the last item to the front
  // (4), 7 acts as 2 (3), and −12 acts as 3 (2).
  const struct { int shift; int first; } rotations[] = {{1, 4}, {-1, 1}, {7, 3}, {-12, 2}, {0, 0}};
  for (const auto& r : rotations) {
    void* p[5];
    for (int i = 0; i < 5; ++i) p[i] = &items[i];
    RotatePointerArray(p, 5, r.shift);
    EXPECT_EQ(*static_cast<int*>(p[0]), r.first) << r.shift;
    // p[(i + 5) % 5] is just p[i]. The whole array must be one rotation, not only its first entry.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(*static_cast<int*>(p[(i + 5) % 5]), (r.first + i) % 5);
  }
}

}  // namespace

namespace {

using Stereo = std::vector<std::vector<double>>;

// Noise in ±0.5 that is the same for a given seed.
Stereo StereoNoise(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  Stereo s(2, std::vector<double>(size_t(n)));
  for (auto& c : s)
    for (double& v : c) v = u(rng);
  return s;
}

// Runs the signal through in blocks of `block`, in place on a copy.
Stereo Play(FirModes& fir, Stereo s, int block) {
  const int n = int(s[0].size());
  for (int start = 0; start < n; start += block) {
    double* io[2] = {s[0].data() + start, s[1].data() + start};
    fir.Process(io, 2, io, 2, std::min(block, n - start));
  }
  return s;
}

// After ClearHistory the engine plays, sample for sample, what one freshly loaded with the
// same impulses plays for the same input. One that first heard a stretch of silence that
// is not a whole number of its partitions plays the same only within rounding: its FFTs
// cut the input at other places.
TEST(FirModes, AfterClearHistoryItPlaysAsAFreshLoad) {
  const double fs = 48000.0;
  const auto bands =
      Padded({Band(kBandType_APeak, kAll, 120, 12, 8), Band(kBandType_AHighShelf, kSide, 3000, -6, 0.7)});
  const struct {
    int mode, factor;
  } rows[] = {{1, 1}, {3, 1}, {4, 2}, {6, 2}, {2, 4}};
  for (const auto& row : rows) {
    SCOPED_TRACE("Filter Mode " + std::to_string(row.mode) + ", " + std::to_string(row.factor) + "x");
    // Equal to the max block size, so Play never feeds more than one engine block.
    const int block = 512 * row.factor;
    Banks banks;
    const auto load = [&](FirModes& fir) {
      fir.SetLength(FirLength(row.mode, row.factor));
      fir.SetMaxBlockSize(block);
      fir.Build(banks.left.get(), banks.right.get(), bands.data(), kBands, fs, row.factor, row.mode);
      fir.Load(row.mode, true, true, 2);
    };
    FirModes cleared, fresh, afterSilence;
    // Three engines loaded the same way from the same bands.
    for (FirModes* fir : {&cleared, &fresh, &afterSilence}) load(*fir);
    // Seven blocks of noise give `cleared` a history that ClearHistory must wipe.
    Play(cleared, StereoNoise(7 * block, 1), block);
    {
      testsupport::AllocationGuard guard;
      // Clearing the history must not allocate.
      cleared.ClearHistory();
      EXPECT_EQ(guard.Count(), 0u);
    }
    Play(afterSilence, Stereo(2, std::vector<double>(size_t(5 * block), 0.0)), block);

    // Long enough to get past the latency plus four more blocks.
    const Stereo x = StereoNoise(fresh.Latency() + 4 * block, 2);
    const Stereo got = Play(cleared, x, block);
    // Exact equality, sample for sample.
    EXPECT_EQ(got, Play(fresh, x, block));
    const Stereo heard = Play(afterSilence, x, block);
    for (int c = 0; c < 2; ++c) {
      double peak = 0.0;
      for (double v : got[size_t(c)]) peak = std::max(peak, std::fabs(v));
      EXPECT_GT(peak, 0.1);
      // Within 1e-14 of the peak: the same output up to rounding.
      EXPECT_LE(MaxAbsDiff(got[size_t(c)], heard[size_t(c)]), 1e-14 * peak) << "channel " << c;
    }
  }
}

}  // namespace
