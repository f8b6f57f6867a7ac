// The analysis of a recording into a reference curve, against the numpy model: the
// Blackman-Harris frames of the offline analyser, the sum to mono, the feed-until rule
// and the averaging onto the 134 bands, from the WAV file on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/recording_analysis.h"
#include "tests/curves/curve_fixture.h"
#include "tests/support/oracle.h"

namespace {

using curvetest::kPoints;

// One recording: the sample rate, the channel count and the frames per channel of the generated
// float WAV.
struct RecordingCase {
  const char* name;
  uint32_t rate;
  int channels;
  int frames;
};

const RecordingCase kRecordings[] = {
    {"Mono1000At44k", 44100, 1, 1000},        // fed 17 times, one frame
    {"Stereo16383At48k", 48000, 2, 16383},    // one frame short: fed twice
    {"Stereo16384At32k", 32000, 2, 16384},    // exactly one feed
    {"Stereo70000At32k", 32000, 2, 70000},
    {"Mono96000At48k", 48000, 1, 96000},
    {"Stereo200000At44k", 44100, 2, 200000},
};

// Old band values that a band left alone keeps visibly.
std::vector<double> MarkerValues() {
  // Runs from 3.00 for band 0 up to 4.33 for band 133.
  std::vector<double> v;
  for (int i = 0; i < kPoints; ++i) v.push_back(3.0 + 0.01 * i);
  return v;
}

class RecordingOracle : public ::testing::TestWithParam<RecordingCase> {};

// The analyser and the Python model read the same WAV file. The model's input is the band
// frequencies followed by the marker values, so both sides start from the same old curve.
TEST_P(RecordingOracle, MatchesTheNumpyModel) {
  const RecordingCase& rc = GetParam();
  testsupport::TempDir dir;
  const std::string path = dir / "recording.wav";
  curvetest::WriteFloatWav(path, curvetest::TestAudio(rc.channels, rc.frames, rc.rate), rc.rate);

  // Starts with a text that no result has, so the check below proves the analysis replaced it.
  std::string text = "stale";
  std::unique_ptr<CMFFT> analyser = AnalyseRecording(path.c_str(), text);
  ASSERT_NE(analyser, nullptr) << text;
  EXPECT_EQ(text, "Success!");

  ReferenceSpectrum curve;
  InitReferenceSpectrum(curve, rc.rate);
  ASSERT_EQ(curve.mNumPoints, kPoints);
  curve.mValues = MarkerValues();
  ASSERT_TRUE(ApplyRecordingToReference(*analyser, curve));

  std::vector<double> oracleInput = curve.mFrequencies;
  const std::vector<double> marker = MarkerValues();
  oracleInput.insert(oracleInput.end(), marker.begin(), marker.end());
  const std::vector<double> want = testsupport::ParseDoubles(testsupport::RunOracle(
      "recording_analysis.py", {path, std::to_string(kRecordingHalfSize)}, testsupport::JoinDoubles(oracleInput)));
  const int n = kRecordingHalfSize;
  // The model prints five header numbers, then the n bin averages, then the 134 band values.
  ASSERT_EQ(want.size(), size_t(5 + n + kPoints));
  ASSERT_EQ(want[0], rc.rate);
  ASSERT_EQ(want[1], rc.channels);
  ASSERT_EQ(want[2], rc.frames);
  const int64_t fed = int64_t(want[3]);
  ASSERT_EQ(want[4], 1.0);

  // Frames analysed follow from the samples fed: the feed-until rule.
  EXPECT_EQ(analyser->GetFrameCount() - 1, fed / n);
  EXPECT_EQ(analyser->GetInfo(kMfftInfo_HalfSize), n);

  const double* average = analyser->GetBuffer(kMfftBuffer_Average);
  // Errors are measured against the model's largest bin, so the tolerance scales with the level of
  // the test audio.
  const double peak = *std::max_element(want.begin() + 5, want.begin() + 5 + n);
  ASSERT_GT(peak, 0.0);
  double worst = 0.0;
  for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(average[i] - want[size_t(5 + i)]));
  EXPECT_LT(worst, 1e-12 * peak) << "largest bin error";

  // A band keeps its marker exactly when the next band's frequency lies above half the rate; the
  // last band uses its own frequency. At 32 kHz the limit is 16000 Hz, so the top bands keep their
  // markers. At 44.1 kHz it is 22050 Hz, equal to the last band, so none do.
  const double half = rc.rate / 2.0;
  int kept = 0;
  for (int i = 0; i < kPoints; ++i) {
    const double w = want[size_t(5 + n + i)];
    EXPECT_NEAR(curve.mValues[size_t(i)], w, 1e-12 * peak) << "band " << i << " at " << curve.mFrequencies[size_t(i)];
    const double upper = i + 1 < kPoints ? curve.mFrequencies[size_t(i + 1)] : curve.mFrequencies[size_t(i)];
    if (upper > half) {
      ++kept;
      EXPECT_EQ(curve.mValues[size_t(i)], marker[size_t(i)]) << "band " << i << " above half the rate";
    }
  }
  if (rc.rate == 32000) {
    EXPECT_GT(kept, 0);
  }
  if (rc.rate == 44100) {
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(curve.mValues[kPoints - 1], average[n - 1]) << "the 22050 Hz band takes the last bin";
  }
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecordingOracle, ::testing::ValuesIn(kRecordings),
                         [](const auto& info) { return std::string(info.param.name); });

// Applying a recording changes only the values. The frequencies stay the table set up for the
// rate, from 10 Hz to 22050 Hz, even at 48 kHz.
TEST(RecordingAnalysis, TheBandsAreTheNominalR40TableFrom10HzTo22050Hz) {
  testsupport::TempDir dir;
  const std::string path = dir / "r.wav";
  curvetest::WriteFloatWav(path, curvetest::TestAudio(1, 20000, 48000), 48000);
  std::string text;
  auto analyser = AnalyseRecording(path.c_str(), text);
  ASSERT_NE(analyser, nullptr);
  ReferenceSpectrum curve;
  InitReferenceSpectrum(curve, 48000);
  const ReferenceSpectrum before = curve;
  ASSERT_TRUE(ApplyRecordingToReference(*analyser, curve));
  EXPECT_EQ(curve.mFrequencies, before.mFrequencies);
  EXPECT_EQ(curve.mFrequencies.front(), 10.0);
  EXPECT_EQ(curve.mFrequencies.back(), 22050.0);
}

// A WAV file with the given header fields and `dataBytes` bytes of zero samples.
std::vector<uint8_t> PcmWav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes) {
  std::vector<uint8_t> out;
  curvetest::PutTag(out, "RIFF");
  curvetest::PutU32(out, 36 + dataBytes);
  curvetest::PutTag(out, "WAVE");
  curvetest::PutTag(out, "fmt ");
  curvetest::PutU32(out, 16);
  curvetest::PutU16(out, 1);
  curvetest::PutU16(out, channels);
  curvetest::PutU32(out, rate);
  curvetest::PutU32(out, rate * channels * bits / 8);
  curvetest::PutU16(out, uint16_t(channels * bits / 8));
  curvetest::PutU16(out, bits);
  curvetest::PutTag(out, "data");
  curvetest::PutU32(out, dataBytes);
  out.resize(out.size() + dataBytes, 0);
  return out;
}

// The same with the data chunk's size left at 0, as a writer that cannot go back to its
// header leaves it, the samples behind it.
std::vector<uint8_t> PcmWavOfUnsaidSize(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes) {
  std::vector<uint8_t> out = PcmWav(channels, rate, bits, dataBytes);
  // The data chunk's size field is bytes 40 to 43: 12 bytes of RIFF header, 24 bytes of fmt chunk,
  // then the 4-byte "data" tag.
  std::fill(out.begin() + 40, out.begin() + 44, uint8_t(0));
  return out;
}

struct TextCase {
  const char* name;
  std::vector<uint8_t> bytes;  // empty: no file at all
  const char* text;
};

// A float WAV of test audio with one sample replaced.
std::vector<uint8_t> FloatWavWith(int channels, int frames, uint32_t rate, int channel, int frame, float sample) {
  auto audio = curvetest::TestAudio(channels, frames, rate);
  audio[size_t(channel)][size_t(frame)] = sample;
  testsupport::TempDir dir;
  const std::string path = dir / "w.wav";
  curvetest::WriteFloatWav(path, audio, rate);
  return curvetest::ReadBytes(path);
}

// Each case checks the text the analysis gives and that an analyser comes back only with
// "Success!".
TEST(RecordingAnalysis, ResultTexts) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // In the rate cases, a band is analysed only when the next band's frequency is at most half the
  // rate. At 22 Hz that half is 11 Hz, enough for the first band; at 21 Hz it is 10.5 Hz, which is
  // not.
  const TextCase cases[] = {
      {"missing file", {}, "Error: no such file or folder!"},
      {"not a number in the first block", FloatWavWith(2, 40000, 48000, 0, 1000, nan), "Error: samples that are not numbers!"},
      {"infinity in the last block", FloatWavWith(2, 40000, 48000, 1, 39999, -inf), "Error: samples that are not numbers!"},
      {"not a number in a short file", FloatWavWith(1, 100, 48000, 0, 99, nan), "Error: samples that are not numbers!"},
      {"rate 1 Hz", PcmWav(1, 1, 16, 2 * 20000), "Error: sample rate too low for any band!"},
      {"rate 21 Hz", PcmWav(1, 21, 16, 2 * 20000), "Error: sample rate too low for any band!"},
      {"rate 22 Hz, the first band", PcmWav(1, 22, 16, 2 * 20000), "Success!"},
      {"not audio", {'h', 'e', 'l', 'l', 'o'}, "Error: file corrupt or unsupported!"},
      {"12-bit PCM", PcmWav(1, 44100, 12, 0), "Error: file corrupt or unsupported!"},
      {"three channels", PcmWav(3, 44100, 16, 6 * 20000), "Error: channel count > 2!"},
      {"empty data chunk", PcmWav(2, 44100, 16, 0), "Error: no frames detected!"},
      // The reader takes the size as the header gives it; the user is told, not left with nothing.
      {"data size 0 with samples behind it", PcmWavOfUnsaidSize(2, 44100, 16, 4 * 20000), "Error: no frames detected!"},
      {"silence", PcmWav(2, 44100, 16, 4 * 100), "Success!"},
  };
  testsupport::TempDir dir;
  for (const TextCase& tc : cases) {
    const std::string path = dir / "case.wav";
    // The file is removed first, so the missing-file case does not find the previous case's file.
    std::remove(path.c_str());
    if (!tc.bytes.empty()) curvetest::WriteBytes(path, tc.bytes);
    std::string text = "stale";
    auto analyser = AnalyseRecording(path.c_str(), text);
    EXPECT_EQ(text, tc.text) << tc.name;
    EXPECT_EQ(analyser != nullptr, std::string(tc.text) == "Success!") << tc.name;
  }
}

// All-zero 16-bit samples must give band values of exactly 0.0, not a refusal.
TEST(RecordingAnalysis, SilenceGivesAValidCurveOfZeros) {
  testsupport::TempDir dir;
  const std::string path = dir / "silence.wav";
  curvetest::WriteBytes(path, PcmWav(1, 48000, 16, 2 * 30000));
  std::string text;
  auto analyser = AnalyseRecording(path.c_str(), text);
  ASSERT_NE(analyser, nullptr);
  ReferenceSpectrum curve;
  InitReferenceSpectrum(curve, 48000);
  ASSERT_TRUE(ApplyRecordingToReference(*analyser, curve));
  for (double v : curve.mValues) EXPECT_EQ(v, 0.0);
}

}  // namespace
