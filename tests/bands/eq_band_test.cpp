// EqBand's set-up rules: clamps, what clears the memory and what keeps it, section counts,
// the internal gain, and a real-time-safe ProcessSample.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/eq_band.h"
#include "tests/support/alloc_counter.h"

namespace {

// Drives a band with a sine until it holds memory worth checking.
void Warm(EqBand& band, int samples = 512) {
  for (int i = 0; i < samples; ++i) band.ProcessSample(std::sin(0.05 * i));
}

TEST(EqBand, FrequencyIsHeldToTenHertzAndNinetyNinePercentOfNyquist) {
  EqBand band;
  band.Setup(kBandType_APeak, 0, true, false, 5, 6, 1, 48000);
  EXPECT_EQ(band.Frequency(), 10);
  band.Setup(kBandType_DLowCut, 0, true, false, 30000, 0, 0.7, 48000);
  EXPECT_DOUBLE_EQ(band.Frequency(), 0.99 * 24000);
  band.Setup(kBandType_DLowCut, 0, true, false, 30000, 0, 0.7, 96000);
  EXPECT_EQ(band.Frequency(), 30000);
}

TEST(EqBand, TypesAboveSixteenRunAsPeak) {
  EqBand band, peak;
  band.Setup(17, 0, true, false, 1000, 6, 1, 48000);
  peak.Setup(kBandType_APeak, 0, true, false, 1000, 6, 1, 48000);
  EXPECT_EQ(band.Type(), kBandType_APeak);
  for (int i = 0; i < 64; ++i) {
    const double x = std::sin(0.3 * i);
    ASSERT_EQ(band.ProcessSample(x), peak.ProcessSample(x));
  }
}

// Section counts: the odd part of the cuts runs first, band-pass and notch stack n sections.
TEST(EqBand, SectionCountsFollowTheSlope) {
  struct Row {
    int type, slope, count;
    bool firstOrder;
  };
  const Row rows[] = {
      {kBandType_ALowCut, 0, 0, true},   {kBandType_ALowCut, 1, 1, false},  {kBandType_ALowCut, 2, 1, true},
      {kBandType_ALowCut, 15, 8, false}, {kBandType_AHighCut, 4, 2, true},  {kBandType_ABandPass, 15, 16, false},
      {kBandType_ANotch, 15, 16, false}, {kBandType_ANotch, 0, 1, false},
  };
  EqBand band;
  for (const Row& r : rows) {
    band.Setup(r.type, r.slope, true, false, 1000, 0, 1, 48000);
    EXPECT_EQ(band.SectionCount(), r.count) << kEqBandTypeTexts[r.type] << " " << r.slope;
    if (r.type == kBandType_ALowCut || r.type == kBandType_AHighCut) {
      EXPECT_EQ(band.FirstOrderSection().design, r.type == kBandType_ALowCut ? kDesign_HighPass1 : kDesign_LowPass1DoubleRate);
    }
  }
  // The 6 dB low cut is the first-order high-pass alone.
  EqBand cut;
  BiquadSection reference;
  cut.Setup(kBandType_ALowCut, 0, true, false, 1000, 0, 1, 48000);
  reference.Design(kDesign_HighPass1, 1000, 0, 1, 48000);
  for (int i = 0; i < 64; ++i) {
    const double x = std::sin(0.2 * i);
    ASSERT_EQ(cut.ProcessSample(x), reference.Process(x));
  }
}

// A new frequency, gain or Q keeps the memory; a new type or slope clears it.
TEST(EqBand, OnlyTypeAndSlopeChangesClearTheMemory) {
  struct Row {
    int type, slope;
    double f, gain, q;
    bool clears;
  };
  const int baseType = kBandType_ANotch;
  const Row rows[] = {
      {baseType, 3, 1000, 6, 1, false},  {baseType, 3, 1500, 6, 1, false},      {baseType, 3, 1000, 12, 1, false},
      {baseType, 3, 1000, 6, 3, false},  {baseType, 4, 1000, 6, 1, true},       {kBandType_ABandPass, 3, 1000, 6, 1, true},
  };
  for (const Row& r : rows) {
    EqBand band;
    band.Setup(baseType, 3, true, false, 1000, 6, 1, 48000);
    Warm(band);
    band.Setup(r.type, r.slope, true, false, r.f, r.gain, r.q, 48000);
    EXPECT_EQ(band.Section(0).x1 == 0 && band.Section(0).y1 == 0, r.clears) << r.type << " " << r.slope << " " << r.f;
  }
  // The same holds for the kit designs of the "D" shapes.
  for (bool changeSlope : {false, true}) {
    EqBand band, fresh;
    band.Setup(kBandType_DLowCut, 5, true, false, 300, 0, 0.7, 48000);
    Warm(band);
    band.Setup(kBandType_DLowCut, changeSlope ? 6 : 5, true, false, 400, 0, 0.7, 48000);
    fresh.Setup(kBandType_DLowCut, changeSlope ? 6 : 5, true, false, 400, 0, 0.7, 48000);
    EXPECT_EQ(band.ProcessSample(0.5) == fresh.ProcessSample(0.5), changeSlope);
  }
}

TEST(EqBand, ResetStateKeepsTheDesign) {
  EqBand band, fresh;
  for (int type : {kBandType_ATiltShelf, kBandType_DTiltShelf, kBandType_AFlatTilt, kBandType_AHighCut}) {
    band.Setup(type, 2, true, false, 2000, 6, 1, 96000);
    fresh.Setup(type, 2, true, false, 2000, 6, 1, 96000);
    fresh.ResetState();
    Warm(band);
    band.ResetState();
    for (int i = 0; i < 32; ++i) {
      const double x = std::cos(0.7 * i);
      ASSERT_EQ(band.ProcessSample(x), fresh.ProcessSample(x)) << type;
    }
  }
}

// Clearing the history also ends a glide towards new settings: the band then runs as one
// set up at them without smoothing, memory cleared; no glide from the old ones is heard.
TEST(EqBand, ClearingTheHistoryEndsAGlide) {
  for (int type : {kBandType_APeak, kBandType_ALowCut, kBandType_AFlatTilt}) {
    EqBand band, settled;
    band.Setup(type, 2, true, true, 200, -9, 0.5, 48000);
    band.Setup(type, 2, true, true, 4000, 12, 4, 48000);
    Warm(band, 64);  // half-way
    band.ClearHistory();
    settled.Setup(type, 2, true, false, 4000, 12, 4, 48000);
    settled.ResetState();
    testsupport::AllocationGuard guard;
    for (int i = 0; i < 256; ++i) {
      const double x = std::cos(0.7 * i);
      ASSERT_EQ(band.ProcessSample(x), settled.ProcessSample(x)) << kEqBandTypeTexts[type] << " sample " << i;
    }
    EXPECT_EQ(guard.Count(), 0u);
  }
}

TEST(EqBand, InternalGainIsAPlainGain) {
  EqBand band;
  band.Setup(kBandType_Gain, 0, true, false, 1000, -6, 1, 48000);
  EXPECT_NEAR(band.ProcessSample(1.0), std::pow(10.0, -6.0 / 20), 1e-12);
  band.Setup(kBandType_Gain, 0, true, false, 1000, -144, 1, 48000);
  EXPECT_LT(std::abs(band.ProcessSample(1.0)), 1e-20);
}

TEST(EqBand, ProcessSampleNeverAllocates) {
  std::vector<EqBand> bands(kBandType_Gain + 1);
  for (int t = 0; t <= kBandType_Gain; ++t) bands[t].Setup(t, 15, t != 0, false, 1000, 6, 2, 48000);
  testsupport::AllocationGuard guard;
  double sum = 0;
  for (int t = 0; t <= kBandType_Gain; ++t) {
    for (int i = 0; i < 64; ++i) sum += bands[t].ProcessSample(std::sin(0.1 * i));
  }
  EXPECT_EQ(guard.Count(), 0u);
  EXPECT_TRUE(std::isfinite(sum));
}

// A sine through a running band comes out at the band's response: ProcessSample and ResponseDb
// describe the same filter for every shape.
TEST(EqBand, ProcessingAgreesWithTheResponse) {
  const double rate = 48000, f = 3000;
  EqBand band;
  for (int t = 0; t <= kBandType_Gain; ++t) {
    band.Setup(t, 3, false, false, 2000, 6, 2, rate);
    band.ResetState();
    // Amplitude by projection on the sine and the cosine over whole periods, after settling.
    double sinSum = 0, cosSum = 0;
    for (int i = 0; i < 9600; ++i) {
      const double phase = 2 * 3.14159265358979323846 * f * i / rate;
      const double y = band.ProcessSample(std::sin(phase));
      if (i >= 4800) {
        sinSum += y * std::sin(phase);
        cosSum += y * std::cos(phase);
      }
    }
    const double peak = 2.0 / 4800 * std::hypot(sinSum, cosSum);
    band.ResponseDb(-1, rate);
    EXPECT_NEAR(20 * std::log10(peak), band.ResponseDb(f, rate), 0.01) << t;
  }
}

TEST(EqBand, ShapeAndSlopeTexts) {
  EXPECT_STREQ(kEqBandTypeTexts[0], "A - Peak");
  EXPECT_STREQ(kEqBandTypeTexts[15], "D - Band Pass");
  EXPECT_STREQ(kEqBandSlopeTexts[0], " 6 dB");
  EXPECT_STREQ(kEqBandSlopeTexts[15], "96 dB");
}

}  // namespace
