/*
 * Checks the frequency tables that the band analyser and the reference curve are built from: the
 * 400-entry nominal series, the band table BuildBandTable makes for each resolution type, the
 * default curve InitReferenceSpectrum writes, and the buffers and window that BandAnalyser::Init
 * sets up and Free clears. Each band table starts at index 80 of the nominal series (10 Hz), steps
 * through it by NominalStep, and ends on a fixed 22050 Hz point.
 */
#include "analysis/reference_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/band_analyser.h"
#include "analysis/nominal_frequencies.h"

namespace {

TEST(NominalFrequencies, IsTheR80SeriesOverFiveDecades) {
  // 400 entries are five decades of 80 steps each, from 1 Hz up to 97500 Hz at index 399.
  ASSERT_EQ(kNominalFrequencies.size(), 400u);
  EXPECT_EQ(kNominalFrequencies.front(), 1.0);
  EXPECT_EQ(kNominalFrequencies.back(), 97500.0);
  const struct { int index; double hz; } anchors[] = {
      {80, 10.0}, {81, 10.3}, {82, 10.6}, {160, 100.0}, {240, 1000.0}, {320, 10000.0},
      {344, 20000.0}, {346, 21200.0}, {347, 21800.0}, {120, 31.5}, {399, 97500.0}};
  for (const auto& a : anchors) EXPECT_EQ(kNominalFrequencies[a.index], a.hz) << a.index;
  for (int i = 0; i < 400; ++i) {
    // Preferred numbers are rounded terms of the geometric series 10^(i/80).
    EXPECT_NEAR(kNominalFrequencies[i] / std::pow(10.0, i / 80.0), 1.0, 0.013) << i;
    if (i > 0) {
      EXPECT_GT(kNominalFrequencies[i], kNominalFrequencies[i - 1]);
    }
    if (i >= 80) {
      // Every decade repeats the first one.
      EXPECT_DOUBLE_EQ(kNominalFrequencies[i], 10.0 * kNominalFrequencies[i - 80]);
    }
  }
}

TEST(BandAnalyser, BandCountsFrom10HzTo22050HzPerResolution) {
  // Type 0 steps by 8, so indices 80, 88, ... 336 give 33 nominal points from 10 Hz to 16000 Hz,
  // and the closing 22050 Hz makes 34. Types 7 and -1 show that out-of-range types fall back to
  // step 1.
  const struct { int type; int step; int bands; double beforeLast; } cases[] = {
      {0, 8, 34, 16000.0}, {1, 4, 67, 18000.0}, {2, 2, 134, 20000.0}, {3, 1, 268, 21200.0},
      {7, 1, 268, 21200.0}, {-1, 1, 268, 21200.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(NominalStep(c.type), c.step);
    BandAnalyser a;
    a.BuildBandTable(c.type);
    ASSERT_EQ(a.mNumBands, c.bands);
    ASSERT_EQ(static_cast<int>(a.mBandFreqs.size()), c.bands);
    EXPECT_EQ(a.mBandFreqs.front(), 10.0);
    EXPECT_EQ(a.mBandFreqs[c.bands - 2], c.beforeLast);
    EXPECT_EQ(a.mBandFreqs.back(), 22050.0);
    // Every band but the last is a nominal frequency; only the closing 22050 Hz lies outside the
    // series.
    for (int j = 0; j + 1 < c.bands; ++j) {
      EXPECT_EQ(a.mBandFreqs[j], kNominalFrequencies[80 + j * c.step]);
    }
  }
}

TEST(ReferenceSpectrum, DefaultIs134R40PointsAtMinus18dBAtEveryRate) {
  ReferenceSpectrum ref;
  ref.mNumPoints = 3;
  ref.mFrequencies = {1, 2, 3};
  ref.mValues = {5, 5, 5};  // a loaded curve is replaced
  // The curve does not depend on the rate: every rate gives the same 134 points, the 133 step-2
  // points from 10 Hz to 20000 Hz plus 22050 Hz.
  for (double rate : {32000.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
    SCOPED_TRACE(rate);
    InitReferenceSpectrum(ref, rate);
    ASSERT_EQ(ref.mNumPoints, 134);
    ASSERT_EQ(ref.mFrequencies.size(), 134u);
    ASSERT_EQ(ref.mValues.size(), 134u);
    const double start[] = {10, 10.6, 11.2, 11.8, 12.5, 13.2, 14, 15};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ref.mFrequencies[i], start[i]);
    EXPECT_EQ(ref.mFrequencies[131], 19000.0);
    EXPECT_EQ(ref.mFrequencies[132], 20000.0);
    EXPECT_EQ(ref.mFrequencies[133], 22050.0);
    // 0.1258925411794219 is 10^(-18/20), the linear value of the -18 dB that the next line checks.
    for (double v : ref.mValues) EXPECT_EQ(v, 0.1258925411794219);
    EXPECT_NEAR(20.0 * std::log10(ref.mValues[0]), -18.0, 1e-12);
  }
}

TEST(BandAnalyser, InitMakesTheBuffersAndTheLiftedWindow) {
  for (int fft : {8192, 16384, 32768}) {
    BandAnalyser a;
    a.mFftSize = fft;
    a.mBins = fft / 2;
    a.mPerChannelArrays = true;
    a.mPerChannelCount = 2;
    a.Init();
    EXPECT_EQ(a.mNumBands, 134);
    // The work buffer holds fft + 2 values, room for the n/2 + 1 complex outputs of a real
    // transform of size n.
    EXPECT_EQ(a.mFftWork.size(), static_cast<size_t>(fft + 2));
    EXPECT_EQ(a.mChannelArrays.size(), 2u);
    EXPECT_EQ(a.mFrameCounter, 1);
    double sum = 0.0;
    for (double w : a.mWindow) sum += w;
    // The window sum rises 3 dB per doubling of the transform: 6 dB at 8192, 9 dB at 16384, 12 dB
    // at 32768.
    const double liftDb = fft == 16384 ? 9.0 : fft == 32768 ? 12.0 : 6.0;
    EXPECT_NEAR(20.0 * std::log10(sum), liftDb, 1e-9);
    a.Free();
    EXPECT_EQ(a.mNumBands, 0);
    EXPECT_TRUE(a.mHistory.empty());
  }
}

}  // namespace
