/*
 * Tests CMFFT, the analyser that averages magnitude spectra and keeps a maximum hold, with
 * optional band mapping. The main check feeds recordings either through Process in blocks or
 * through the repeating offline feed, then compares the average, max hold and band arrays with a
 * numpy model. The other tests pin defaults and parameter rejection, the octave and nominal band
 * tables, and Reset continuing from the kept half frame. They also check that setters discard
 * results, that piecewise feeding equals one feed, that feeding allocates nothing, and that bins
 * averaged into R40 bands match the model.
 */
#include "analysis/mfft.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/band_routines.h"
#include "engine/fft.h"
#include "engine/window.h"
#include "tests/analysis/magnitude_match.h"
#include "tests/analysis/test_recording.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/oracle.h"

namespace {

using analysistest::TestRecording;

// Double precision against a float64 model: only the FFT's rounding differs.
const analysistest::MatchRule kDoubleRule{1e-10, 1e-6, 120.0};

// One oracle case; the same fields reach the model as arguments so both run one configuration.
struct FeedCase {
  const char* name;
  double fs;
  int halfSize;
  int channels;
  int frames;
  bool viaProcess;  // block processing with band mapping, else the offline feed
  int piece;        // block size for Process, piece limit for the offline feed
  int resolution;
  int bandMode;
};

class MfftOracle : public ::testing::TestWithParam<FeedCase> {};

// Runs the case through the chosen feed path, then compares the counters and arrays with the model
// given the same interleaved recording.
TEST_P(MfftOracle, MatchesTheNumpyModel) {
  const FeedCase& k = GetParam();
  TestRecording rec(k.channels, k.frames, k.fs);
  CMFFT fft;
  fft.SetNumInputs(k.channels);
  fft.SetNumOutputs(k.channels);
  fft.SetSampleRate(k.fs);
  fft.SetParam(kMfftParam_HalfSize, k.halfSize);
  fft.SetParam(kMfftParam_Resolution, k.resolution);
  fft.SetParam(kMfftParam_BandMode, k.bandMode);

  // The model needs the number of passes the offline feed made; Process always runs the recording
  // once.
  int repeats = 1;
  // Block processing must copy input to output exactly; the band arrays are then filled by the
  // analysis.
  if (k.viaProcess) {
    TestRecording out(k.channels, k.frames, k.fs);
    for (int start = 0; start < k.frames; start += k.piece) {
      const int len = std::min(k.piece, k.frames - start);
      std::vector<double*> in(k.channels), o(k.channels);
      for (int c = 0; c < k.channels; ++c) {
        in[c] = rec.Channel(c) + start;
        o[c] = out.Channel(c) + start;
        // Outputs are zeroed before each block, so the later byte comparison proves Process wrote
        // every output sample instead of finding it already equal.
        std::fill(o[c], o[c] + len, 0.0);
      }
      fft.Process(in.data(), o.data(), len);
    }
    for (int c = 0; c < k.channels; ++c) {
      ASSERT_EQ(0, std::memcmp(out.Channel(c), rec.Channel(c), sizeof(double) * k.frames));
    }
  } else {
    // Feeds the recording repeatedly until at least 16384 frames went in, in calls of at most
    // `piece` frames, and returns the total fed.
    const int64_t fed = fft.FeedOfflineUntil(rec.Pointers(), k.frames, 16384, k.piece);
    // The pass count is ceil(16384 / frames). For 1000 frames that is 17 passes and 17000 frames;
    // for 9000 it is 2 passes; for 70000 it is 1.
    repeats = static_cast<int>((16384 + k.frames - 1) / k.frames);
    if (repeats < 1) repeats = 1;
    EXPECT_EQ(fed, static_cast<int64_t>(repeats) * k.frames);
  }

  // "feed" selects the model's feed mode; the final flag tells it whether bands are expected.
  const std::vector<std::string> args = {
      "feed", std::to_string(k.halfSize), std::to_string(k.fs), std::to_string(k.channels),
      std::to_string(k.frames), std::to_string(repeats), std::to_string(k.resolution),
      std::to_string(k.bandMode), k.viaProcess ? "1" : "0"};
  const std::vector<double> want = testsupport::ParseDoubles(
      testsupport::RunOracle("mfft_model.py", args, testsupport::JoinDoubles(rec.Interleaved())));
  // At least the two scalars (frame-ready flag and frame count) plus the average and max-hold
  // arrays of N values each must be present.
  ASSERT_GE(want.size(), 2u + 2u * k.halfSize);
  EXPECT_EQ(fft.GetInfo(kMfftInfo_FrameReady), want[0]);
  EXPECT_EQ(fft.GetFrameCount(), static_cast<int64_t>(want[1]));
  const int n = k.halfSize;
  analysistest::ExpectMagnitudesMatch(fft.GetBuffer(kMfftBuffer_Average), &want[2], n,
                                      "average", kDoubleRule);
  analysistest::ExpectMagnitudesMatch(fft.GetBuffer(kMfftBuffer_MaxHold), &want[2 + n], n,
                                      "max hold", kDoubleRule);
  // Band values, when the model produces them, follow the two N-length arrays: A bands first, then
  // B.
  const size_t bandsAt = 2 + 2 * static_cast<size_t>(n);
  const int numBands = static_cast<int>(fft.GetInfo(kMfftInfo_NumBands));
  // Without model bands the analyser must leave both band buffers at zero; with them the size must
  // match the analyser's band count exactly.
  if (want.size() > bandsAt) {
    ASSERT_EQ(want.size(), bandsAt + 2 * numBands);
    analysistest::ExpectMagnitudesMatch(fft.GetBuffer(kMfftBuffer_BandsA), &want[bandsAt],
                                        numBands, "bands A", kDoubleRule);
    analysistest::ExpectMagnitudesMatch(fft.GetBuffer(kMfftBuffer_BandsB),
                                        &want[bandsAt + numBands], numBands, "bands B",
                                        kDoubleRule);
  } else {
    for (int i = 0; i < numBands; ++i) {
      EXPECT_EQ(fft.GetBuffer(kMfftBuffer_BandsA)[i], 0.0) << i;
      EXPECT_EQ(fft.GetBuffer(kMfftBuffer_BandsB)[i], 0.0) << i;
    }
  }
}

// Offline cases use resolution 3 without checking bands; block cases vary the resolution and band
// mode, and the last feeds fewer samples than N.
const FeedCase kFeedCases[] = {
    // A recording shorter than N is fed again and again until 16384 samples went in.
    {"ShortMonoFedSeventeenTimes", 44100.0, 16384, 1, 1000, false, INT_MAX, 3, 0},
    {"LongStereoAt48kInPieces", 48000.0, 16384, 2, 70000, false, 7777, 3, 0},
    {"LongMonoAt32k", 32000.0, 16384, 1, 50000, false, 4096, 3, 0},
    {"ShortStereoAt32k", 32000.0, 16384, 2, 9000, false, INT_MAX, 3, 0},
    {"BlocksAt32kWithAverageBands", 32000.0, 4096, 2, 40000, true, 1000, 3, 0},
    {"BlocksAt44kWithPeakBands", 44100.0, 2048, 3, 20000, true, 333, 5, 1},
    {"BlocksAt48kWithOctaveBands", 48000.0, 1024, 2, 9000, true, 4096, 1, 2},
    {"FewerSamplesThanN", 48000.0, 4096, 2, 3000, true, 512, 2, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, MfftOracle, ::testing::ValuesIn(kFeedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins a fresh analyser's defaults and codes, then which parameter values are rejected.
TEST(Mfft, CodesAndName) {
  CMFFT fft;
  EXPECT_EQ(fft.GetNumParams(), 4);
  EXPECT_EQ(fft.GetNumInputs(), 2);
  EXPECT_EQ(fft.GetNumOutputs(), 2);
  EXPECT_EQ(fft.GetSampleRate(), 44100.0);
  EXPECT_TRUE(fft.IsEnabled());
  EXPECT_FALSE(fft.GetAuxFlag());
  EXPECT_EQ(fft.GetZero(), 0);
  char name[8];
  std::memset(name, 'x', sizeof name);
  EXPECT_TRUE(fft.GetName(name));
  // The name and its terminator take five bytes; the last three must keep their 'x'.
  EXPECT_EQ(0, std::memcmp(name, "MFFT\0xxx", 8));

  const struct { int code; double value; } params[] = {{0, 4096}, {1, 0}, {2, 0}, {3, 0}, {7, 0}};
  for (const auto& p : params) EXPECT_EQ(fft.GetParam(p.code), p.value) << p.code;
  const struct { int code; double value; } infos[] = {
      {kMfftInfo_Resolution, 0}, {kMfftInfo_HalfSize, 4096}, {kMfftInfo_FrameReady, 0},
      {kMfftInfo_NumBands, 12},  {0, 0},                      {2, 0}, {11, 0}};
  for (const auto& i : infos) EXPECT_EQ(fft.GetInfo(i.code), i.value) << i.code;
  // Codes 6 and 8 must give the same buffer.
  EXPECT_EQ(fft.GetBuffer(6), fft.GetBuffer(8));
  for (int code : {6, 7, 11, 12, 13}) EXPECT_NE(fft.GetBuffer(code), nullptr) << code;
  for (int code : {0, 5, 9, 10, 14, -1}) EXPECT_EQ(fft.GetBuffer(code), nullptr) << code;

  fft.SetParam(7, 123.0);  // ignored
  fft.SetParam(kMfftParam_HalfSize, 3000.0);  // not a power of two: ignored
  // NaN and 1e12, like 3000 above, must be rejected, leaving the half size at 4096.
  fft.SetParam(kMfftParam_HalfSize, std::nan(""));
  fft.SetParam(kMfftParam_HalfSize, 1e12);
  EXPECT_EQ(fft.GetParam(kMfftParam_HalfSize), 4096.0);
  // 512 is a power of two and is accepted.
  fft.SetParam(kMfftParam_HalfSize, 512.0);
  EXPECT_EQ(fft.GetInfo(kMfftInfo_HalfSize), 512.0);
  // The enabled state and the aux flag are separate: turning one off does not change the other.
  fft.SetEnabled(false);
  fft.SetAuxFlag(true);
  EXPECT_FALSE(fft.IsEnabled());
  EXPECT_TRUE(fft.GetAuxFlag());
}

// Band frequencies are 10·2^(i/perOctave) except the last, which is fixed at 22000 Hz. Resolutions
// 0, 1 and the out-of-range 9 all give one band per octave.
TEST(Mfft, LogBandTableByResolution) {
  const struct { int resolution; int bands; int perOctave; } table[] = {
      {0, 12, 1}, {1, 12, 1}, {2, 34, 3}, {3, 67, 6}, {4, 133, 12}, {5, 265, 24}, {9, 12, 1}};
  for (const auto& t : table) {
    CMFFT fft;
    fft.SetParam(kMfftParam_Resolution, t.resolution);
    ASSERT_EQ(fft.GetInfo(kMfftInfo_NumBands), t.bands) << t.resolution;
    const double* f = fft.GetBuffer(kMfftBuffer_BandFreqs);
    // The loop stops before the last band because that one is the fixed 22000 Hz edge, not part of
    // the series.
    for (int i = 0; i + 1 < t.bands; ++i) {
      EXPECT_NEAR(f[i], 10.0 * std::pow(2.0, static_cast<double>(i) / t.perOctave), 1e-9 * f[i])
          << t.resolution << " " << i;
    }
    EXPECT_EQ(f[t.bands - 1], 22000.0);
  }
  CMFFT fft;
  const double* f = fft.GetBuffer(kMfftBuffer_BandFreqs);
  // At one band per octave index 10 is 10·2^10 = 10240 Hz, the last before the 22000 Hz edge, so
  // 12 bands in all.
  EXPECT_NEAR(f[10], 10240.0, 1e-9);
}

// Checks that Reset clears the average and the ready flag, keeps the frame count at 1, and keeps
// the last half frame, so one more half of input completes a frame.
TEST(Mfft, ResetRestartsTheAverageWithoutANewZeroHalf) {
  constexpr int kN = 1024;
  TestRecording rec(1, 3 * kN, 44100.0);
  CMFFT fft;
  fft.SetNumInputs(1);
  fft.SetParam(kMfftParam_HalfSize, kN);
  // Two halves of input give the first ready frame.
  fft.FeedOffline(rec.Pointers(), nullptr, 2 * kN);
  ASSERT_EQ(fft.GetInfo(kMfftInfo_FrameReady), 1.0);
  fft.SetParam(kMfftParam_Reset, 0.0);
  EXPECT_EQ(fft.GetInfo(kMfftInfo_FrameReady), 0.0);
  for (int i = 0; i < kN; ++i) ASSERT_EQ(fft.GetBuffer(kMfftBuffer_Average)[i], 0.0);
  EXPECT_EQ(fft.GetFrameCount(), 1);

  // Feeds only the third half of the recording; it completes a frame with the half kept from
  // before the reset.
  double* rest[1] = {rec.Channel(0) + 2 * kN};
  fft.FeedOffline(rest, nullptr, kN);
  EXPECT_EQ(fft.GetInfo(kMfftInfo_FrameReady), 1.0);

  // The frame after the reset spans the samples kN .. 3kN - 1.
  double* w = MakeWindow(2 * kN, kWindow_BlackmanHarris4, true);
  // Two extra slots leave room for the real FFT's packed output with one more complex bin than N.
  std::vector<double> buf(2 * kN + 2, 0.0);
  // Builds the expected frame from samples kN to 3kN - 1, windowed and scaled by the constant
  // factor the analyser is expected to apply.
  for (int j = 0; j < 2 * kN; ++j) buf[j] = rec.Channel(0)[kN + j] * w[j] * 2.51188643150958;
  delete[] w;
  RealFft(buf.data(), 2 * kN, +1);
  std::vector<double> want(kN);
  // Bins are interleaved real and imaginary pairs; the magnitude of bin i is the hypotenuse of the
  // pair. The average after one frame must equal this magnitude.
  for (int i = 0; i < kN; ++i) want[i] = std::hypot(buf[2 * i], buf[2 * i + 1]);
  analysistest::ExpectMagnitudesMatch(fft.GetBuffer(kMfftBuffer_Average), want.data(), kN,
                                      "average after reset", kDoubleRule);
}

// After a feed, changing the rate, inputs, resolution, band mode or half size must discard the
// ready frame and clear the max hold.
TEST(Mfft, SettersReinitialiseAndDiscardResults) {
  TestRecording rec(2, 5000, 44100.0);
  using Setter = void (*)(CMFFT&);
  // Plain function pointers, so each setter can be applied to a fresh analyser in the loop.
  const Setter setters[] = {
      [](CMFFT& f) { f.SetSampleRate(48000.0); },
      [](CMFFT& f) { f.SetNumInputs(1); },
      [](CMFFT& f) { f.SetParam(kMfftParam_Resolution, 2); },
      [](CMFFT& f) { f.SetParam(kMfftParam_BandMode, 1); },
      [](CMFFT& f) { f.SetParam(kMfftParam_HalfSize, 2048); },
  };
  for (const Setter& set : setters) {
    CMFFT fft;
    fft.FeedOffline(rec.Pointers(), nullptr, 5000);
    ASSERT_EQ(fft.GetInfo(kMfftInfo_FrameReady), 1.0);
    set(fft);
    EXPECT_EQ(fft.GetInfo(kMfftInfo_FrameReady), 0.0);
    // Bin 100 is checked as a sample of the max hold, which must be cleared.
    EXPECT_EQ(fft.GetBuffer(kMfftBuffer_MaxHold)[100], 0.0);
  }
  CMFFT fft;
  fft.FeedOffline(rec.Pointers(), nullptr, 5000);
  fft.SetNumOutputs(1);  // outputs only: no re-initialisation
  EXPECT_EQ(fft.GetInfo(kMfftInfo_FrameReady), 1.0);
}

// Checks three things: feeding in pieces matches one feed bit for bit; empty or negative lengths
// end at once; a one-frame recording repeats until the total is reached.
TEST(Mfft, OfflineFeedInPiecesEqualsOneFeed) {
  // The recording analysis feeds long recordings in pieces of at most INT_MAX frames
  // and counts in 64 bits; a small piece limit exercises the same splitting.
  TestRecording rec(2, 25000, 48000.0);
  CMFFT whole, pieces;
  for (CMFFT* f : {&whole, &pieces}) f->SetParam(kMfftParam_HalfSize, 2048);
  whole.FeedOffline(rec.Pointers(), nullptr, 25000);
  // A recording already longer than 16384 frames is fed once, in 999-frame pieces, and the
  // returned total is its length.
  EXPECT_EQ(pieces.FeedOfflineUntil(rec.Pointers(), 25000, 16384, 999), 25000);
  EXPECT_EQ(pieces.GetFrameCount(), whole.GetFrameCount());
  for (int code : {kMfftBuffer_Average, kMfftBuffer_MaxHold}) {
    EXPECT_EQ(0, std::memcmp(whole.GetBuffer(code), pieces.GetBuffer(code), 2048 * sizeof(double)));
  }

  // Nothing to feed ends at once instead of looping for ever.
  CMFFT empty;
  // Zero or negative frame counts return 0 and feed nothing.
  EXPECT_EQ(empty.FeedOfflineUntil(rec.Pointers(), 0, 16384), 0);
  EXPECT_EQ(empty.FeedOfflineUntil(rec.Pointers(), -5, 16384), 0);
  empty.FeedOffline(rec.Pointers(), nullptr, -1);
  EXPECT_EQ(empty.GetInfo(kMfftInfo_FrameReady), 0.0);

  // A one-frame recording is fed until the total is reached.
  CMFFT counted;
  counted.SetNumInputs(1);
  // With one frame and a total of 3 the recording is fed three times.
  EXPECT_EQ(counted.FeedOfflineUntil(rec.Pointers(), 1, 3), 3);
}

// Process and the offline feed, with resolution 3, must not allocate once the analyser and buffers
// exist.
TEST(Mfft, FeedingAllocatesNothing) {
  TestRecording rec(2, 20000, 44100.0);
  CMFFT fft;
  fft.SetParam(kMfftParam_Resolution, 3);
  TestRecording out(2, 20000, 44100.0);
  // Built after the analyser and recordings, so only allocations made during feeding count.
  testsupport::AllocationGuard guard;
  fft.Process(rec.Pointers(), out.Pointers(), 20000);
  fft.FeedOfflineUntil(rec.Pointers(), 20000, 16384, 3000);
  EXPECT_EQ(guard.Count(), 0u);
}

// Checks the nominal band tables by type, the R40 table's values, and the QueryNominalTable
// indexing.
TEST(Mfft, NominalBandTables) {
  CMFFT fft;
  // Types 0 to 3 give 34, 67, 134 and 268 bands; type 4 and -1 give the 268-band count.
  const struct { int type; int count; } counts[] = {{0, 34}, {1, 67}, {2, 134}, {3, 268},
                                                     {4, 268}, {-1, 268}};
  for (const auto& c : counts) EXPECT_EQ(fft.CountNominalBands(c.type), c.count) << c.type;

  // Filled with -1 so any entry GetNominalBands leaves unwritten fails the checks.
  std::vector<double> r40(134, -1.0);
  fft.CountNominalBands(2);
  fft.GetNominalBands(2, r40.data());
  // The R40 table runs from 10 Hz, 40 entries per decade, to 20000 Hz, and ends at 22050 Hz.
  const struct { int j; double hz; } anchors[] = {
      {0, 10.0}, {1, 10.6}, {2, 11.2}, {3, 11.8}, {4, 12.5}, {40, 100.0}, {80, 1000.0},
      {120, 10000.0}, {132, 20000.0}, {133, 22050.0}};
  for (const auto& a : anchors) EXPECT_EQ(r40[a.j], a.hz) << a.j;
  for (int j = 1; j < 134; ++j) EXPECT_GT(r40[j], r40[j - 1]) << j;

  // An index of -1 counts entries between the two frequencies, here 34 for type 0; -2 counts the
  // 80 entries below 10 Hz.
  EXPECT_EQ(fft.QueryNominalTable(-1, 0, 0, 10.0, 22050.0), 34.0);
  EXPECT_EQ(fft.QueryNominalTable(-2, 0, 2, 10.0, 0.0), 80.0);
  EXPECT_EQ(fft.QueryNominalTable(30, 0, 0, 0.0, 0.0), 1000.0);  // index 240
  // Type 0 steps eight table entries at a time, so index 30 is entry 240, 1000 Hz; an offset of 1
  // moves one entry further, to 1030 Hz. Index 50 would be entry 400, past the table's 400
  // entries.
  EXPECT_EQ(fft.QueryNominalTable(30, 1, 0, 0.0, 0.0), 1030.0);
  EXPECT_EQ(fft.QueryNominalTable(50, 0, 0, 0.0, 0.0), 0.0);  // beyond the table
}

// Sample rate and which band-averaging routine to call: the analyser's own, or the shared one with
// its flag set to false.
struct AverageCase {
  double fs;
  bool singleBinEnds;
};

// Averages 16384 noise-derived bins into the R40 bands at three rates and compares each band with
// the model within a relative 1e-12.
TEST(Mfft, BandAveragingOverTheR40TableMatchesNumpy) {
  constexpr int kBins = 16384;
  CMFFT fft;
  const int bands = fft.CountNominalBands(2);
  std::vector<double> freqs(bands);
  fft.GetNominalBands(2, freqs.data());
  TestRecording noise(1, kBins, 44100.0);
  std::vector<double> bins(kBins);
  // Adding 1e-3 keeps every bin positive and nonzero.
  for (int i = 0; i < kBins; ++i) bins[i] = std::fabs(noise.Channel(0)[i]) + 1e-3;

  const AverageCase cases[] = {{32000.0, true}, {44100.0, true}, {48000.0, true},
                               {32000.0, false}, {44100.0, false}};
  for (const auto& c : cases) {
    std::vector<double> out(bands, -7.0);  // bands that are skipped keep this
    // The analyser's static routine is the single-bin-ends variant; the shared routine is called
    // with false for the other rule.
    if (c.singleBinEnds) {
      CMFFT::AverageBinsToBands(bins.data(), kBins, freqs.data(), bands, out.data(), c.fs);
    } else {
      ::AverageBinsToBands(bins.data(), kBins, freqs.data(), bands, out.data(), c.fs, false);
    }
    std::vector<double> input = bins;
    input.insert(input.end(), freqs.begin(), freqs.end());
    // The model receives the -7 prefill too, so it reproduces which bands are skipped.
    input.insert(input.end(), bands, -7.0);
    const std::vector<double> want = testsupport::ParseDoubles(testsupport::RunOracle(
        "mfft_model.py",
        {"bands", std::to_string(c.fs), std::to_string(kBins), std::to_string(bands),
         c.singleBinEnds ? "1" : "0"},
        testsupport::JoinDoubles(input)));
    ASSERT_EQ(want.size(), static_cast<size_t>(bands));
    for (int i = 0; i < bands; ++i) {
      EXPECT_NEAR(out[i], want[i], 1e-12 * std::fabs(want[i])) << c.fs << " band " << i;
      // The upper edge of a band is the next band's frequency; the last band uses its own.
      const double upper = i + 1 < bands ? freqs[i + 1] : freqs[i];
      // Bands reaching past Nyquist must be skipped and keep -7; at 32000 Hz that is every band
      // above 16000 Hz.
      if (upper > c.fs / 2.0) {
        EXPECT_EQ(out[i], -7.0) << c.fs << " band " << i;
      }
    }
    // At 44100 Hz the last band sits exactly at Nyquist and must take the last bin's value.
    if (c.fs == 44100.0 && c.singleBinEnds) {
      EXPECT_EQ(out[bands - 1], bins[kBins - 1]);  // 22050 Hz is the last bin
    }
  }
}

}  // namespace
