/*
 * Checks CMFFT1 against a numpy model run as an external oracle. Each oracle case feeds a
 * generated recording in blocks by one of three call paths, then compares the analyser's counters
 * and five result arrays with the model's output. Smaller tests pin the defaults and the buffer
 * codes. They also cover the band tables, the time-constant and delay limits, the history capacity
 * and Clear, and small half sizes. Every test builds its own analyser. The analyser settings
 * (inputs, sample rate, parameters) are applied before any audio is fed.
 */
#include "analysis/mfft1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/analysis/magnitude_match.h"
#include "tests/analysis/test_recording.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/oracle.h"

namespace {

using analysistest::TestRecording;

// Passes a value within 1e-10 of the largest oracle magnitude, or, for values above 120 dB below
// it (a factor of 1e-6), within 1e-6 dB in level.
const analysistest::MatchRule kDoubleRule{1e-10, 1e-6, 120.0};

// Chooses the call path that feeds audio in the oracle test; the numeric value is also passed to
// the model as its first argument.
enum Way { kBlock = 0, kHistory = 1, kDisplayRate = 2 };

// One oracle case: the fields are set on the analyser and also passed to the model in a fixed
// argument order, so both sides run the same configuration.
struct Mfft1Case {
  const char* name;
  Way way;
  int halfSize;
  double fs;
  int channels;
  int frames;
  int select;
  int bandMode;
  double timeConstant;  // below 0: left at the default
  int block;
  bool midSide;
  int delay;
  int resolution;
};

class Mfft1Oracle : public ::testing::TestWithParam<Mfft1Case> {};

// Sets inputs, outputs and rate before the parameters, then feeds the recording block by block so
// the block size affects the result the same way it does in the model.
TEST_P(Mfft1Oracle, MatchesTheNumpyModel) {
  const Mfft1Case& k = GetParam();
  TestRecording rec(k.channels, k.frames, k.fs);
  CMFFT1 fft;
  fft.SetNumInputs(k.channels);
  fft.SetNumOutputs(k.channels);
  fft.SetSampleRate(k.fs);
  fft.SetParam(kMfft1Param_HalfSize, k.halfSize);
  fft.SetParam(kMfft1Param_Resolution, k.resolution);
  fft.SetParam(kMfft1Param_BandMode, k.bandMode);
  fft.SetParam(kMfft1Param_ChannelSelect, k.select);
  // A case with a negative time constant never sets it, which tests the analyser's default
  // coefficients; the model still receives the negative value as text and must treat it the same
  // way.
  if (k.timeConstant >= 0.0) fft.SetParam(kMfft1Param_TimeConstant, k.timeConstant);
  fft.SetParam(kMfft1Param_Delay, k.delay);

  TestRecording out(k.channels, k.frames, k.fs);
  // The last block may be short: 30000 frames in blocks of 1000 gives 30 full blocks, but 40000 in
  // blocks of 4096 gives nine full blocks and one of 3136.
  for (int start = 0; start < k.frames; start += k.block) {
    const int len = std::min(k.block, k.frames - start);
    std::vector<double*> in(k.channels), o(k.channels);
    for (int c = 0; c < k.channels; ++c) {
      in[c] = rec.Channel(c) + start;
      o[c] = out.Channel(c) + start;
    }
    // Only kBlock passes output pointers; the history paths take input alone, with the mid/side
    // flag, and the display-rate path analyses after every fed block.
    switch (k.way) {
      case kBlock: fft.Process(in.data(), o.data(), len); break;
      case kHistory: fft.FeedHistory(in.data(), len, k.midSide); break;
      case kDisplayRate:
        fft.FeedThroughDelay(in.data(), len, k.midSide);
        fft.AnalyseAtDisplayRate();
        break;
    }
  }

  // Sends the analyser's band count and band frequencies ahead of the samples, so the model uses
  // exactly the bands under test instead of deriving its own table.
  const int bands = static_cast<int>(fft.GetInfo(kMfft1Info_NumBands));
  std::vector<double> input = {static_cast<double>(bands)};
  const double* freqs = fft.GetBuffer(kMfft1Buffer_BandFreqs);
  input.insert(input.end(), freqs, freqs + bands);
  const std::vector<double> samples = rec.Interleaved();
  input.insert(input.end(), samples.begin(), samples.end());
  // std::to_string renders doubles with six decimals, for example 44100.000000, and the model must
  // parse them in that form.
  const std::vector<std::string> args = {
      std::to_string(k.way), std::to_string(k.halfSize), std::to_string(k.fs),
      std::to_string(k.channels), std::to_string(k.frames), std::to_string(k.select),
      std::to_string(k.bandMode), std::to_string(k.timeConstant), std::to_string(k.block),
      k.midSide ? "1" : "0", std::to_string(k.delay)};
  const std::vector<double> want = testsupport::ParseDoubles(
      testsupport::RunOracle("mfft1_model.py", args, testsupport::JoinDoubles(input)));
  const int n = k.halfSize;
  // The model returns three scalars (new-data flag, frame count, pending history), then three
  // arrays of N bins, then two arrays with one value per band; any other size means the layouts
  // disagree.
  ASSERT_EQ(want.size(), 3u + 3u * n + 2u * bands);
  EXPECT_EQ(fft.GetInfo(kMfft1Info_NewData), want[0]);
  EXPECT_EQ(fft.GetFrameCount(), static_cast<int64_t>(want[1]));
  EXPECT_EQ(fft.HistoryPending(), static_cast<int>(want[2]));
  // Maps each buffer code to its offset in the model's output. For N = 1024 the band average
  // starts at 3 + 3072 = 3075.
  const struct { int code; size_t at; int count; const char* label; } arrays[] = {
      {kMfft1Buffer_Magnitude, 3, n, "magnitude"},
      {kMfft1Buffer_AverageBins, 3 + static_cast<size_t>(n), n, "average bins"},
      {kMfft1Buffer_SmoothedBins, 3 + 2 * static_cast<size_t>(n), n, "smoothed bins"},
      {kMfft1Buffer_BandAverage, 3 + 3 * static_cast<size_t>(n), bands, "band average"},
      {kMfft1Buffer_BandSmoothed, 3 + 3 * static_cast<size_t>(n) + bands, bands,
       "band smoothed"},
  };
  for (const auto& a : arrays) {
    analysistest::ExpectMagnitudesMatch(fft.GetBuffer(a.code), &want[a.at], a.count, a.label,
                                        kDoubleRule);
  }
  // Block processing must pass audio through unchanged, bit for bit, whatever it analyses.
  if (k.way == kBlock) {
    for (int c = 0; c < k.channels; ++c) {
      ASSERT_EQ(0, std::memcmp(out.Channel(c), rec.Channel(c), sizeof(double) * k.frames));
    }
  }
}

// Covers every way at the three sample rates, channel select of all (-1), one input, and one
// beyond the inputs, several band modes and resolutions, mid/side, nonzero delays and block sizes
// that do not divide the frame count.
const Mfft1Case kCases[] = {
    {"BlockSumAverageAndSmoothed", kBlock, 2048, 44100.0, 2, 30000, -1, 2, 0.5, 1000, false, 0, 3},
    {"BlockOneInputMaximumAt32k", kBlock, 4096, 32000.0, 2, 40000, 1, 3, 1.0, 4096, false, 0, 5},
    {"BlockSelectBeyondInputsIsSilence", kBlock, 1024, 48000.0, 2, 5000, 5, 2, 1.0, 700, false, 0, 1},
    {"HistoryHopN", kHistory, 2048, 44100.0, 2, 30000, -1, 0, 0.3, 1500, false, 0, 4},
    {"HistoryMidSideHold", kHistory, 1024, 48000.0, 2, 20000, 1, 0, 10.0, 3000, true, 0, 2},
    {"HistoryDefaultCoefficients", kHistory, 1024, 32000.0, 1, 12000, -1, 0, -1.0, 5000, false, 0, 0},
    {"DisplayRateThroughDelay", kDisplayRate, 1024, 48000.0, 2, 12000, -1, 0, 0.2, 800, false, 300, 3},
    {"DisplayRateMidSide", kDisplayRate, 2048, 44100.0, 2, 15000, -1, 0, 1.0, 2205, true, 17, 5},
    {"DisplayRateDropsWhenFull", kDisplayRate, 512, 4000.0, 1, 10000, -1, 0, 0.5, 10000, false, 50, 3},
};

// Names each instance after its case so a failure shows which configuration broke.
INSTANTIATE_TEST_SUITE_P(Cases, Mfft1Oracle, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins a fresh analyser's defaults: five parameters, half size 4096, 34 bands, and which buffer
// codes exist.
TEST(Mfft1, CodesAndName) {
  CMFFT1 fft;
  EXPECT_EQ(fft.GetNumParams(), 5);
  // Prefilled with 'x' so the check also proves GetName writes only the name and its terminator
  // and leaves the last three bytes alone.
  char name[10];
  std::memset(name, 'x', sizeof name);
  EXPECT_TRUE(fft.GetName(name));
  EXPECT_EQ(0, std::memcmp(name, "CMFFT1\0xxx", 10));
  const struct { int code; double value; } params[] = {{0, 4096}, {1, 0}, {2, 0}, {3, 0}, {15, 0}};
  for (const auto& p : params) EXPECT_EQ(fft.GetParam(p.code), p.value) << p.code;
  const struct { int code; double value; } infos[] = {
      {kMfft1Info_Resolution, 0}, {kMfft1Info_HalfSize, 4096}, {kMfft1Info_NewData, 0},
      {kMfft1Info_NumBands, 34},  {5, 0},                       {9, 0}};
  for (const auto& i : infos) EXPECT_EQ(fft.GetInfo(i.code), i.value) << i.code;
  // Codes 7–9 and 12–14 and 16–18 must give buffers while the codes between them give null, so a
  // shifted code table fails here.
  for (int code : {7, 8, 9, 12, 13, 14, 16, 17, 18}) EXPECT_NE(fft.GetBuffer(code), nullptr) << code;
  for (int code : {0, 6, 10, 11, 15, 19}) EXPECT_EQ(fft.GetBuffer(code), nullptr) << code;
  EXPECT_NEAR(fft.GetReleaseCoeff(), 0.5932567, 1e-7);
  EXPECT_NEAR(fft.GetAttackCoeff(), 0.5932567, 1e-7);
  // 88200 is twice the default rate of 44100; the history test below caps at 16000 at 8000 Hz,
  // also twice the rate.
  EXPECT_EQ(fft.HistoryLength(), 88200);
}

// Each resolution must give a band table starting at 10 Hz, ending at 22050 Hz and rising
// strictly; the 34-band tables must follow the R10 series.
TEST(Mfft1, BandTablesOverTheNominalFrequencies) {
  // The R10 series per decade.
  const double r10[] = {1.0, 1.25, 1.6, 2.0, 2.5, 3.15, 4.0, 5.0, 6.3, 8.0};
  std::vector<double> want;
  // Runs over the decades 10, 100, 1000 and 10000 and keeps values up to 16000 Hz. That is ten
  // values in each of the first three decades and three (10000, 12500, 16000) in the last, so 33
  // values; adding 22050 makes 34.
  for (double decade = 10.0; decade <= 10000.0; decade *= 10.0) {
    for (double r : r10) {
      if (r * decade <= 16000.0) want.push_back(r * decade);
    }
  }
  want.push_back(22050.0);
  // Resolutions 0, 1, 2 and the out-of-range 6 all give the 34-band table; 3, 4 and 5 roughly
  // double the count at each step.
  const struct { int resolution; int bands; } table[] = {
      {0, 34}, {1, 34}, {2, 34}, {3, 67}, {4, 134}, {5, 268}, {6, 34}};
  for (const auto& t : table) {
    CMFFT1 fft;
    fft.SetParam(kMfft1Param_Resolution, t.resolution);
    ASSERT_EQ(fft.GetInfo(kMfft1Info_NumBands), t.bands) << t.resolution;
    const double* f = fft.GetBuffer(kMfft1Buffer_BandFreqs);
    EXPECT_EQ(f[0], 10.0);
    EXPECT_EQ(f[t.bands - 1], 22050.0);
    for (int i = 1; i < t.bands; ++i) EXPECT_GT(f[i], f[i - 1]);
    if (t.bands == 34) {
      for (int i = 0; i < 34; ++i) EXPECT_NEAR(f[i], want[i], 1e-9 * want[i]) << i;
    }
    // In the finest table the entry below the final 22050 Hz is 21200 Hz.
    if (t.bands == 268) {
      EXPECT_EQ(f[266], 21200.0);
    }
  }
}

// Checks how a time constant becomes coefficients. Values below 0.001 s, including zero, negatives
// and NaN, are raised to 0.001 and flagged as floored. A value of 10 s switches to hold.
TEST(Mfft1, TimeConstantRule) {
  const struct { double t; double used; bool floored; bool hold; } table[] = {
      {1.0, 1.0, false, false},     {0.0, 0.001, true, false},   {-3.0, 0.001, true, false},
      {0.0005, 0.001, true, false}, {9.998, 9.998, false, false}, {10.0, 10.0, false, true},
  };
  for (const auto& t : table) {
    CMFFT1 fft;
    fft.SetSampleRate(48000.0);
    fft.SetParam(kMfft1Param_HalfSize, 2048);
    // The coefficients depend on half size and rate as well, so those are set first to fix the
    // expected numbers.
    fft.SetParam(kMfft1Param_TimeConstant, t.t);
    EXPECT_EQ(fft.GetTimeConstant(), t.used) << t.t;
    EXPECT_EQ(fft.IsTimeFloored(), t.floored) << t.t;
    EXPECT_EQ(fft.IsHolding(), t.hold) << t.t;
    if (t.hold) {
      EXPECT_EQ(fft.GetReleaseCoeff(), 1.0);
      EXPECT_EQ(fft.GetAttackCoeff(), 0.0);
    } else {
      // The release coefficient is 10 to the power of minus N over (t·fs). For t = 1, N = 2048 and
      // fs = 48000 that is 10^-0.0427, about 0.906.
      EXPECT_NEAR(fft.GetReleaseCoeff(), std::pow(10.0, -2048.0 / (t.used * 48000.0)), 1e-15);
      // The attack coefficient uses a tenth of the time constant. With the same numbers that is
      // 10^-0.427, about 0.374.
      EXPECT_NEAR(fft.GetAttackCoeff(), std::pow(10.0, -2048.0 / (t.used / 10 * 48000.0)), 1e-15);
    }
  }
  CMFFT1 fft;
  // NaN fails every comparison, so the test checks that it still ends up floored rather than
  // passing through.
  fft.SetParam(kMfft1Param_TimeConstant, std::nan(""));
  EXPECT_TRUE(fft.IsTimeFloored());
}

// The delay is clamped to 0..65536 samples; negative values and NaN both give 0.
TEST(Mfft1, DelayIsLimitedToTheCapacity) {
  const struct { double value; int delay; } table[] = {
      {100000.0, 65536}, {300.0, 300}, {-5.0, 0}, {65536.0, 65536}, {std::nan(""), 0}};
  for (const auto& t : table) {
    CMFFT1 fft;
    fft.SetParam(kMfft1Param_Delay, t.value);
    EXPECT_EQ(fft.GetDelay(), t.delay) << t.value;
  }
}

// Feeds more than the history holds, then checks that analysis consumes whole frames and that
// Clear resets everything to the just-constructed state.
TEST(Mfft1, HistoryNeverHoldsMoreThanItsLengthAndClearEmptiesIt) {
  CMFFT1 fft;
  fft.SetNumInputs(1);
  fft.SetSampleRate(8000.0);
  TestRecording rec(1, 24000, 8000.0);
  // At 8000 Hz the 24000 fed samples exceed the capacity, and only 16000 remain pending.
  fft.FeedThroughDelay(rec.Pointers(), 24000, false);
  EXPECT_EQ(fft.HistoryPending(), 16000);
  fft.AnalyseHistory();
  // Each analysis consumes N = 4096 samples, the default: 16000 / 4096 = 3 frames leave 3712
  // pending.
  EXPECT_EQ(fft.HistoryPending(), 16000 % 4096);
  EXPECT_EQ(fft.GetInfo(kMfft1Info_NewData), 1.0);
  // The frame count starts at 1 and adds the three analysed frames, giving 4.
  EXPECT_EQ(fft.GetFrameCount(), 1 + 16000 / 4096);

  // Clear takes no meaningful value; setting the parameter alone empties the history, drops new
  // data, resets the count to 1 and zeroes the bin arrays.
  fft.SetParam(kMfft1Param_Clear, 0.0);
  EXPECT_EQ(fft.HistoryPending(), 0);
  EXPECT_EQ(fft.GetInfo(kMfft1Info_NewData), 0.0);
  EXPECT_EQ(fft.GetFrameCount(), 1);
  for (int code : {kMfft1Buffer_Magnitude, kMfft1Buffer_AverageBins, kMfft1Buffer_SmoothedBins}) {
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(fft.GetBuffer(code)[i], 0.0) << code;
  }
}

// Every feed path and display-rate analysis, with band mode 2, must run without heap allocation
// once the analyser is built.
TEST(Mfft1, AnalysisAllocatesNothing) {
  CMFFT1 fft;
  fft.SetParam(kMfft1Param_BandMode, 2);
  TestRecording rec(2, 20000, 44100.0), out(2, 20000, 44100.0);
  // The guard is created after construction and the recordings, so only allocations made by the
  // calls below count.
  testsupport::AllocationGuard guard;
  fft.Process(rec.Pointers(), out.Pointers(), 20000);
  fft.FeedHistory(rec.Pointers(), 20000, true);
  fft.FeedThroughDelay(rec.Pointers(), 20000, false);
  fft.AnalyseAtDisplayRate();
  EXPECT_EQ(guard.Count(), 0u);
}

TEST(Mfft1, SmallHalfSizesStillAdvance) {
  // N / 8 would be 0 for N below 8: the display-rate analysis still moves by a sample.
  CMFFT1 fft;
  fft.SetNumInputs(1);
  fft.SetSampleRate(1000.0);
  // With N = 4 the hop N / 8 rounds down to 0.
  fft.SetParam(kMfft1Param_HalfSize, 4);
  TestRecording rec(1, 100, 1000.0);
  fft.FeedThroughDelay(rec.Pointers(), 100, false);
  fft.AnalyseAtDisplayRate();
  EXPECT_EQ(fft.HistoryPending(), 0);
  // Each of the 100 samples produced one analysis on top of the initial count of 1.
  EXPECT_EQ(fft.GetFrameCount(), 101);
}

}  // namespace
