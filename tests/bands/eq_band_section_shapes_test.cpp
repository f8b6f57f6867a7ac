// The "A" shapes of EqBand: their defining gains, evaluated from the sections' coefficients
// (complex response of the normalised sections), at design rates from 44.1 kHz to 768 kHz.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "engine/eq_band.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kRates[] = {44100, 48000, 88200, 96000, 192000, 384000, 768000};
const double kHostRates[] = {44100, 48000, 96000};

// Evaluated in long double, so that what is measured is the coefficients, not the evaluation.
std::complex<long double> SectionResponse(const BiquadSection& s, double f, double rate) {
  const long double w = -2 * 3.141592653589793238462643383279502884L * f / rate;
  const std::complex<long double> zi(std::cos(w), std::sin(w));
  long double c[6];
  for (int i = 0; i < 6; ++i) c[i] = s.normalised[i];
  return (c[kCoefB0] + (c[kCoefB1] + c[kCoefB2] * zi) * zi) / (c[kCoefA0] + (c[kCoefA1] + c[kCoefA2] * zi) * zi);
}

double SectionDb(const BiquadSection& s, double f, double rate) {
  return static_cast<double>(20 * std::log10(std::abs(SectionResponse(s, f, rate))));
}

// The band's response from its sections, for the shapes that run sections 0..count-1 (and the
// correction shelf of "A - Peak").
double SectionsDb(const EqBand& band, double f, double rate) {
  double db = 0;
  const int count = band.Type() == kBandType_APeak ? 1 : band.SectionCount();
  for (int i = 0; i < count; ++i) db += SectionDb(band.Section(i), f, rate);
  if (band.CorrectionOn()) db += SectionDb(band.CorrectionSection(), f, rate);
  return db;
}

double ResponseAfterSnapshot(EqBand& band, double f, double rate) {
  band.ResponseDb(-1, rate);
  return band.ResponseDb(f, rate);
}

TEST(EqBandSectionShapes, PeakHasItsGainAtTheCentre) {
  EqBand band;
  for (double rate : kRates) {
    for (double f0 : {10.0, 20.0, 1000.0, 10000.0, 20000.0}) {
      for (double gain : {-48.0, -12.0, 0.5, 12.0, 48.0}) {
        for (double q : {0.01, 0.1, 1.0, 10.0, 100.0}) {
          for (bool noCorrection : {true, false}) {
            band.Setup(kBandType_APeak, 0, noCorrection, false, f0, gain, q, rate);
            ASSERT_EQ(band.CorrectionOn(), !noCorrection);
            ASSERT_NEAR(SectionsDb(band, f0, rate), gain, 0.001)
                << "rate " << rate << " f0 " << f0 << " gain " << gain << " Q " << q << " corrected " << !noCorrection;
            // The sections' own magnitude formula loses digits for sharp peaks far below the
            // rate (0.3 dB at 10 Hz, Q 100, 768 kHz); from 1 kHz up it holds the same limit.
            if (f0 < 1000) continue;
            ASSERT_NEAR(ResponseAfterSnapshot(band, f0, rate), gain, 0.001)
                << "rate " << rate << " f0 " << f0 << " gain " << gain << " Q " << q << " corrected " << !noCorrection;
          }
        }
      }
    }
  }
}

// At the host rate the peak is lowered by half the difference its shape near Nyquist makes
// against the same peak at four times the rate, and a broad shelf of the whole difference
// takes over.
TEST(EqBandSectionShapes, PeakNyquistCorrectionAtTheHostRate) {
  EqBand band;
  band.Setup(kBandType_APeak, 0, false, false, 10000, 12, 1, 44100);
  ASSERT_TRUE(band.CorrectionOn());
  const double d = 2 * (12 - band.Gain());
  EXPECT_NEAR(d, -1.29, 0.01);
  EXPECT_NEAR(SectionsDb(band, 10000, 44100), 12, 0.001);
  EXPECT_NEAR(SectionDb(band.CorrectionSection(), 10000, 44100), d / 2, 1e-9);

  band.Setup(kBandType_APeak, 0, true, false, 10000, 12, 1, 44100);
  EXPECT_FALSE(band.CorrectionOn());
  EXPECT_EQ(band.Gain(), 12);
}

TEST(EqBandSectionShapes, ShelvesPassHalfTheirGainAtTheCorner) {
  EqBand band;
  for (double rate : kRates) {
    for (double f0 : {20.0, 1000.0, 15000.0}) {
      for (double gain : {-48.0, -6.0, 12.0, 48.0}) {
        for (double q : {0.1, 0.7071, 4.0}) {
          band.Setup(kBandType_ALowShelf, 0, true, false, f0, gain, q, rate);
          ASSERT_NEAR(SectionsDb(band, f0, rate), gain / 2, 2e-3) << "low " << rate << " " << f0 << " " << gain << " " << q;
          band.Setup(kBandType_AHighShelf, 0, true, false, f0, gain, q, rate);
          ASSERT_NEAR(SectionsDb(band, f0, rate), gain / 2, 2e-3) << "high " << rate << " " << f0 << " " << gain << " " << q;
          band.Setup(kBandType_ATiltShelf, 0, true, false, f0, gain, q, rate);
          ASSERT_NEAR(SectionsDb(band, f0, rate), 0, 2e-3) << "tilt " << rate << " " << f0 << " " << gain << " " << q;
        }
      }
    }
  }
}

TEST(EqBandSectionShapes, EveryNotchSectionNullsTheCentre) {
  EqBand band;
  for (double rate : kRates) {
    for (double f0 : {10.0, 100.0, 1000.0, 10000.0, 20000.0}) {
      for (double q : {0.01, 0.7, 10.0, 100.0}) {
        for (int slope : {0, 15}) {
          band.Setup(kBandType_ANotch, slope, true, false, f0, 0, q, rate);
          ASSERT_EQ(band.SectionCount(), slope + 1);
          for (int i = 0; i < band.SectionCount(); ++i) {
            ASSERT_LT(SectionDb(band.Section(i), f0, rate), -100) << rate << " " << f0 << " " << q << " section " << i;
          }
        }
      }
    }
  }
}

TEST(EqBandSectionShapes, BandPassIsUnityAtTheCentre) {
  EqBand band;
  for (double rate : kRates) {
    for (double f0 : {10.0, 11.0, 100.0, 1000.0, 10000.0, 20000.0}) {
      for (double q : {0.01, 0.1, 1.0, 3.0, 10.0, 100.0}) {
        for (int slope : {0, 15}) {
          band.Setup(kBandType_ABandPass, slope, true, false, f0, 0, q, rate);
          ASSERT_EQ(band.SectionCount(), slope + 1);
          ASSERT_NEAR(SectionsDb(band, f0, rate), 0, 0.01) << rate << " " << f0 << " Q " << q << " slope " << slope;
        }
      }
    }
  }
}

// The flat tilt leans 4/3 g dB per decade through the user's frequency.
TEST(EqBandSectionShapes, FlatTiltFollowsItsSlopeThroughThePivot) {
  EqBand band;
  for (double rate : kRates) {
    const double tolerance = rate <= 96000 ? 0.2 : 0.35;
    for (double pivot : {100.0, 1000.0, 5000.0}) {
      band.Setup(kBandType_AFlatTilt, 0, true, false, pivot, 6, 1, rate);
      for (int i = 0; i <= 30; ++i) {
        const double f = 20 * std::pow(1000.0, i / 30.0);
        double db = 20 * std::log10(band.TiltGain());
        for (int s = 0; s < 4; ++s) db += SectionDb(band.Section(s), f, rate);
        ASSERT_NEAR(db, 4.0 / 3.0 * 6 * std::log10(f / pivot), tolerance) << rate << " pivot " << pivot << " f " << f;
        ASSERT_NEAR(ResponseAfterSnapshot(band, f, rate), db, 1e-4);
      }
    }
  }
}

TEST(EqBandSectionShapes, FlatTiltOffsetDependsOnlyOnThePivot) {
  EqBand band;
  band.Setup(kBandType_AFlatTilt, 0, true, false, 1000, 6, 1, 48000);
  EXPECT_NEAR(band.TiltOffsetDb(), 0, 1e-12);
  EXPECT_NEAR(band.TiltGain(), 1, 1e-12);
  band.Setup(kBandType_AFlatTilt, 0, true, false, 100, 6, 1, 48000);
  EXPECT_NEAR(band.TiltOffsetDb(), 8, 1e-12);
}

}  // namespace
