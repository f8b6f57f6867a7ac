// The recording analysis streams the file block by block; its average must equal the one
// of the whole file read into memory at once and fed in one go, as it was computed before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/audio_file_reader.h"
#include "analysis/audio_file_stream.h"
#include "analysis/recording_analysis.h"
#include "tests/curves/curve_fixture.h"

namespace {

// The whole-file analysis: every sample in memory, fed again and again until enough went in.
std::vector<double> WholeFileAverage(const std::string& path) {
  AudioFileReader reader;
  EXPECT_EQ(reader.Open(path.c_str(), 0, 0, false), kAudioFile_Ok) << path;
  const int channels = reader.GetNumChannels();
  const size_t frames = reader.GetNumFrames();
  std::vector<std::vector<double>> samples(static_cast<size_t>(channels));
  std::vector<double*> inputs;
  for (int c = 0; c < channels; ++c) {
    const float* from = reader.GetChannel(uint32_t(c), false);
    samples[size_t(c)].assign(from, from + frames);
    inputs.push_back(samples[size_t(c)].data());
  }
  CMFFT analyser;
  analyser.SetNumInputs(channels);
  analyser.SetNumOutputs(channels);
  analyser.SetSampleRate(reader.GetSampleRate());
  analyser.SetParam(kMfftParam_HalfSize, kRecordingHalfSize);
  analyser.SetParam(kMfftParam_Resolution, 3);
  analyser.SetParam(kMfftParam_BandMode, 0);
  analyser.FeedOfflineUntil(inputs.data(), int64_t(frames), kRecordingHalfSize);
  const double* average = analyser.GetBuffer(kMfftBuffer_Average);
  return std::vector<double>(average, average + kRecordingHalfSize);
}

struct StreamCase {
  const char* name;
  int channels;
  int frames;
  uint32_t rate;
  const char* soxOptions;  // converts the float WAV into the file analysed; "" keeps it
  const char* extension;
};

const StreamCase kCases[] = {
    {"short mono fed 17 times", 1, 1000, 44100, "", ".wav"},
    {"one frame short of a block, fed twice", 2, 16383, 48000, "", ".wav"},
    {"float stereo over many blocks", 2, 70001, 48000, "", ".wav"},
    {"8-bit mono", 1, 50000, 32000, "-b 8 -e unsigned-integer", ".wav"},
    {"24-bit stereo", 2, 40000, 96000, "-b 24 -e signed-integer", ".wav"},
    {"16-bit AIFF stereo", 2, 33000, 44100, "-b 16 -e signed-integer", ".aiff"},
};

TEST(RecordingStream, TheStreamedAverageEqualsTheWholeFileAverage) {
  for (const StreamCase& sc : kCases) {
    testsupport::TempDir dir;
    const std::string source = dir / "source.wav";
    curvetest::WriteFloatWav(source, curvetest::TestAudio(sc.channels, sc.frames, sc.rate), sc.rate);
    std::string path = source;
    if (*sc.soxOptions) {
      path = dir / (std::string("converted") + sc.extension);
      ASSERT_EQ(std::system(("sox -D '" + source + "' " + sc.soxOptions + " '" + path + "'").c_str()), 0) << sc.name;
    }
    const std::vector<double> whole = WholeFileAverage(path);
    std::string text;
    const std::unique_ptr<CMFFT> streamed = AnalyseRecording(path.c_str(), text);
    ASSERT_NE(streamed, nullptr) << sc.name << ": " << text;
    const double* average = streamed->GetBuffer(kMfftBuffer_Average);
    int differing = 0;
    for (int i = 0; i < kRecordingHalfSize; ++i) differing += average[i] != whole[size_t(i)];
    EXPECT_EQ(differing, 0) << sc.name;
  }
}

TEST(RecordingStream, BlocksCoverTheFileOnceAndRewindStartsAgain) {
  testsupport::TempDir dir;
  const std::string path = dir / "s.wav";
  const auto audio = curvetest::TestAudio(2, 1000, 48000);
  curvetest::WriteFloatWav(path, audio, 48000);
  AudioFileStream stream;
  ASSERT_EQ(stream.Open(path.c_str()), kAudioFile_Ok);
  EXPECT_EQ(stream.GetNumFrames(), 1000u);
  std::vector<double> l(300), r(300);
  double* out[2] = {l.data(), r.data()};
  for (int pass = 0; pass < 2; ++pass) {
    size_t at = 0;
    for (int64_t got; (got = stream.Read(out, 300)) > 0; at += size_t(got)) {
      for (int64_t k = 0; k < got; ++k) {
        ASSERT_EQ(l[size_t(k)], audio[0][at + size_t(k)]);
        ASSERT_EQ(r[size_t(k)], audio[1][at + size_t(k)]);
      }
    }
    EXPECT_EQ(at, 1000u) << "pass " << pass;
    ASSERT_TRUE(stream.Rewind());
  }
}

TEST(RecordingStream, AHeaderThatPromisesMoreThanTheFileHoldsIsRefusedAtOpen) {
  testsupport::TempDir dir;
  const std::string path = dir / "cut.wav";
  curvetest::WriteFloatWav(path, curvetest::TestAudio(1, 1000, 48000), 48000);
  std::vector<uint8_t> bytes = curvetest::ReadBytes(path);
  bytes.resize(bytes.size() - 1);
  curvetest::WriteBytes(path, bytes);
  AudioFileStream stream;
  EXPECT_EQ(stream.Open(path.c_str()), kAudioFile_ErrChunk);
  AudioFileReader reader;
  EXPECT_EQ(reader.Open(path.c_str(), 0, 0, false), kAudioFile_ErrChunk);
}

}  // namespace
