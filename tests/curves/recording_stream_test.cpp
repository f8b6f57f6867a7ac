// The recording analysis streams the file block by block through FFTW; its average must
// equal the one of the whole file read into memory at once and analysed with RealFft, as
// it was computed before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/audio_file_reader.h"
#include "analysis/audio_file_stream.h"
#include "analysis/recording_analysis.h"
#include "engine/fft.h"
#include "engine/window.h"
#include "tests/curves/curve_fixture.h"

namespace {

// The whole-file analysis as it was computed before streaming: every sample in memory,
// summed to mono, the whole file repeated until enough went in, frames of 2N samples
// (N zeros before the first) every N samples through RealFft, and the mean magnitude.
std::vector<double> WholeFileAverage(const std::string& path) {
  AudioFileReader reader;
  // EXPECT, not ASSERT: a failed open is reported and the function goes on.
  EXPECT_EQ(reader.Open(path.c_str(), 0, 0, false), kAudioFile_Ok) << path;
  const size_t frames = reader.GetNumFrames();
  std::vector<double> mono(frames, 0.0);
  // Channels are summed, not averaged; the streamed analysis must mix down the same way for the
  // averages to match.
  for (uint32_t c = 0; c < reader.GetNumChannels(); ++c) {
    const float* from = reader.GetChannel(c, false);
    for (size_t k = 0; k < frames; ++k) mono[k] += double(from[k]);
  }
  const size_t n = kRecordingHalfSize;
  std::vector<double> fed;
  // Whole copies of the file are appended until at least n samples are in, so the last copy may
  // overshoot n.
  do fed.insert(fed.end(), mono.begin(), mono.end());
  while (fed.size() < n);
  // The n leading zeros make the first frame half silence and bring fed to at least 2n samples, so
  // at least one frame runs and count is never zero.
  fed.insert(fed.begin(), n, 0.0);

  double* window = MakeWindow(unsigned(2 * n), kWindow_BlackmanHarris4, true);
  std::vector<double> sum(n, 0.0), buffer(2 * n + 2);
  size_t count = 0;
  // Frames of 2n start every n samples, and the loop stops at the last frame that fits whole.
  // Example: 2.5n fed samples give one frame, and the last n/2 samples are left out.
  for (size_t start = 0; start + 2 * n <= fed.size(); start += n, ++count) {
    for (size_t j = 0; j < 2 * n; ++j) buffer[j] = fed[start + j] * (window[j] * 2.51188643150958);
    RealFft(buffer.data(), int(2 * n), +1);
    // Bin i's magnitude comes from the pair at 2i and 2i+1; the two extra doubles of buffer are
    // not read.
    for (size_t i = 0; i < n; ++i) sum[i] += std::hypot(buffer[2 * i], buffer[2 * i + 1]);
  }
  delete[] window;
  for (double& v : sum) v /= double(count);
  return sum;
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
    // An empty soxOptions analyses the float WAV itself; otherwise sox converts it, with -D
    // turning dither off.
    if (*sc.soxOptions) {
      path = dir / (std::string("converted") + sc.extension);
      ASSERT_EQ(std::system(("sox -D '" + source + "' " + sc.soxOptions + " '" + path + "'").c_str()), 0) << sc.name;
    }
    // Both analyses read the same converted file, so the conversion's rounding cannot cause a
    // difference.
    const std::vector<double> whole = WholeFileAverage(path);
    std::string text;
    const std::unique_ptr<CMFFT> streamed = AnalyseRecording(path.c_str(), text);
    ASSERT_NE(streamed, nullptr) << sc.name << ": " << text;
    const double* average = streamed->GetBuffer(kMfftBuffer_Average);
    const double peak = *std::max_element(whole.begin(), whole.end());
    ASSERT_GT(peak, 0.0) << sc.name;
    double worst = 0.0;
    for (int i = 0; i < kRecordingHalfSize; ++i) worst = std::max(worst, std::fabs(average[i] - whole[size_t(i)]));
    // One absolute bound for every bin, taken relative to the largest bin.
    EXPECT_LT(worst, 1e-13 * peak) << sc.name;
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
    // 1000 frames in reads of 300 come as 300, 300, 300 and 100; a return of 0 ends the pass.
    for (int64_t got; (got = stream.Read(out, 300)) > 0; at += size_t(got)) {
      for (int64_t k = 0; k < got; ++k) {
        ASSERT_EQ(l[size_t(k)], audio[0][at + size_t(k)]);
        ASSERT_EQ(r[size_t(k)], audio[1][at + size_t(k)]);
      }
    }
    EXPECT_EQ(at, 1000u) << "pass " << pass;
    // The second pass checks that Rewind restarts at frame 0.
    ASSERT_TRUE(stream.Rewind());
  }
}

TEST(RecordingStream, AHeaderThatPromisesMoreThanTheFileHoldsIsRefusedAtOpen) {
  testsupport::TempDir dir;
  const std::string path = dir / "cut.wav";
  curvetest::WriteFloatWav(path, curvetest::TestAudio(1, 1000, 48000), 48000);
  std::vector<uint8_t> bytes = curvetest::ReadBytes(path);
  // One byte less leaves the data chunk shorter than its header declares; both readers refuse it
  // at open.
  bytes.resize(bytes.size() - 1);
  curvetest::WriteBytes(path, bytes);
  AudioFileStream stream;
  EXPECT_EQ(stream.Open(path.c_str()), kAudioFile_ErrChunk);
  AudioFileReader reader;
  EXPECT_EQ(reader.Open(path.c_str(), 0, 0, false), kAudioFile_ErrChunk);
}

}  // namespace
