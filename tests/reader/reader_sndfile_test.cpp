// The reader against libsndfile: every supported format, written by libsndfile, must read
// to the same floats bit for bit, and so must hand-built files with unusual chunk layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/audio_file_reader.h"
#include "tests/reader/file_bytes.h"
#include "tests/reader/sndfile_io.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace readertest;

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Every sample of every channel equal bit for bit to libsndfile's interleaved floats.
void ExpectSameSamples(AudioFileReader& reader, const SndfileAudio& ref, int64_t firstFrame,
                       int64_t frames) {
  ASSERT_TRUE(ref.ok);
  ASSERT_EQ(reader.GetNumChannels(), ref.channels);
  ASSERT_EQ(int64_t(reader.GetNumFrames()), frames);
  int mismatches = 0;
  for (int c = 0; c < ref.channels; ++c) {
    const float* got = reader.GetChannel(uint32_t(c), false);
    ASSERT_NE(got, nullptr);
    for (int64_t k = 0; k < frames; ++k) {
      // Frame firstFrame + k of channel c sits at index (firstFrame + k) * channels + c in the
      // interleaved reference; for a stereo window starting at 100, channel 1 of its first frame
      // is index 201.
      const float want = ref.interleaved[size_t((firstFrame + k) * ref.channels + c)];
      // Only the first five mismatches are reported in detail, so a badly wrong file doesn't flood
      // the log, but the count keeps growing past five.
      if (Bits(got[k]) != Bits(want) && ++mismatches <= 5) {
        ADD_FAILURE() << "channel " << c << " frame " << k << ": " << got[k] << " != " << want;
      }
    }
  }
  // The total count fails the test even when only five mismatches were printed.
  EXPECT_EQ(mismatches, 0);
}

// One parameter of the format suite: the libsndfile format word to write, the bit depth the reader
// must report, whether samples are written as floats or integers, and the file extension.
struct FormatCase {
  const char* name;
  int format;
  int bits;
  bool floats;
  const char* extension;
};

// Each entry is written by libsndfile and read back by both readers; the float AIFF entry is
// written with the AIFF container type and saved with the aifc extension.
const FormatCase kFormats[] = {
    {"wav_u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8, false, "wav"},
    {"wav_16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16, false, "wav"},
    {"wav_24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 24, false, "wav"},
    {"wav_32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 32, false, "wav"},
    {"wav_float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 32, true, "wav"},
    {"wavex_u8", SF_FORMAT_WAVEX | SF_FORMAT_PCM_U8, 8, false, "wav"},
    {"wavex_16", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 16, false, "wav"},
    {"wavex_24", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 24, false, "wav"},
    {"wavex_32", SF_FORMAT_WAVEX | SF_FORMAT_PCM_32, 32, false, "wav"},
    {"wavex_float", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 32, true, "wav"},
    {"aiff_s8", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 8, false, "aiff"},
    {"aiff_16", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 16, false, "aiff"},
    {"aiff_24", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 24, false, "aiff"},
    {"aiff_32", SF_FORMAT_AIFF | SF_FORMAT_PCM_32, 32, false, "aiff"},
    {"aifc_fl32", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 32, true, "aifc"},
};

// Full-range integers with the extremes, or floats spanning several decades both ways.
std::vector<int> RandomInts(size_t n, uint32_t seed) {
  // The engine's raw 32-bit output cast to int wraps across the whole signed range, and libsndfile
  // keeps the top bits for narrower formats. n must be at least 1, since v[0] is overwritten
  // unconditionally.
  std::mt19937 rng(seed);
  std::vector<int> v(n);
  for (auto& x : v) x = int(rng());
  v[0] = INT32_MIN;
  if (n > 1) v[1] = INT32_MAX;
  if (n > 2) v[2] = 0;
  return v;
}
std::vector<float> RandomFloats(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> mant(-1.0f, 1.0f);
  std::uniform_int_distribution<int> exp(-30, 4);
  std::vector<float> v(n);
  // ldexp scales a mantissa in [-1, 1) by 2 raised to an exponent in [-30, 4], so magnitudes run
  // from tiny to just under 16; for example 0.5 with exponent 3 gives 4.0.
  for (auto& x : v) x = std::ldexp(mant(rng), exp(rng));
  // The extremes and zero come first so every file holds them whatever the seed.
  v[0] = -1.0f;
  if (n > 1) v[1] = 1.0f;
  if (n > 2) v[2] = 0.0f;
  if (n > 3) v[3] = 1e-40f;  // a denormal passes unchanged
  return v;
}

class ReaderFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ReaderFormats, SamplesEqualLibsndfileMonoAndStereo) {
  const FormatCase& fc = GetParam();
  testsupport::TempDir dir;
  // The same format is checked mono at 44100 and stereo at 48000, so a channel count or rate read
  // from the wrong field shows up.
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    // The channel count is appended to the case name, so wav_16 in mono becomes wav_161.wav in the
    // temporary directory.
    const std::string path = dir / (std::string(fc.name) + std::to_string(channels) + "." + fc.extension);
    const size_t frames = 1001;  // odd, so 8- and 24-bit data end with a pad byte
    const int rate = channels == 1 ? 44100 : 48000;
    // Both writers use seed 7 and frames * channels values, so each interleaved frame is complete.
    const bool written =
        fc.floats ? SndfileWriteFloats(path, fc.format, channels, rate, RandomFloats(frames * channels, 7))
                  : SndfileWriteInts(path, fc.format, channels, rate, RandomInts(frames * channels, 7));
    ASSERT_TRUE(written);
    const SndfileAudio ref = SndfileRead(path);
    ASSERT_TRUE(ref.ok);
    // libsndfile counts an 8-bit AIFF's pad byte as a frame; its own count is the reference.
    const int64_t total = ref.frames;
    ASSERT_GE(total, int64_t(frames));

    AudioFileReader reader;
    // The arguments are start frame, frame limit and header-only; a limit of 0 reads to the end of
    // the file.
    ASSERT_EQ(reader.Open(path.c_str(), 0, 0, false), kAudioFile_Ok);
    EXPECT_TRUE(reader.IsReady());
    EXPECT_EQ(reader.GetSampleRate(), uint32_t(rate));
    EXPECT_EQ(reader.GetBitsPerSample(), fc.bits);
    // Only extensible WAV carries a channel mask, so every other container must report none.
    if ((fc.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAVEX) {
      EXPECT_EQ(reader.GetChannelMask(), 0u);
    }
    ExpectSameSamples(reader, ref, 0, total);

    // A window of the file: startFrame skips, frameLimit caps.
    ASSERT_EQ(reader.Open(path.c_str(), 100, 250, false), kAudioFile_Ok);
    ExpectSameSamples(reader, ref, 100, 250);
    // 900 + 250 runs past the end, so the count is cut to what remains: 101 frames when total is
    // 1001.
    ASSERT_EQ(reader.Open(path.c_str(), 900, 250, false), kAudioFile_Ok);
    ExpectSameSamples(reader, ref, 900, total - 900);

    // Header only: the fields and the count that would be read, no samples.
    ASSERT_EQ(reader.Open(path.c_str(), 1, 0, true), kAudioFile_Ok);
    // With a start of 1 and no limit, the header reports total - 1 frames, 1000 for a 1001-frame
    // file, without decoding any samples.
    EXPECT_EQ(int64_t(reader.GetNumFrames()), total - 1);
    EXPECT_EQ(reader.GetNumChannels(), channels);
    EXPECT_FALSE(reader.IsReady());
    EXPECT_EQ(reader.GetChannel(0, false), nullptr);

    // Starting exactly at the end still opens successfully, but yields zero frames and no channel
    // data.
    ASSERT_EQ(reader.Open(path.c_str(), uint32_t(total), 0, false), kAudioFile_Ok);
    EXPECT_EQ(reader.GetNumFrames(), 0u);
    EXPECT_FALSE(reader.IsReady());
  }
}

// gtest prints a failing parameter through PrintTo; this shows the case name instead of the
// struct's raw bytes.
void PrintTo(const FormatCase& fc, std::ostream* os) { *os << fc.name; }

// The generator turns each entry's name into the test's suffix, giving names such as
// All/ReaderFormats.SamplesEqualLibsndfileMonoAndStereo/wav_16.
INSTANTIATE_TEST_SUITE_P(All, ReaderFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReaderSndfile, ExtensibleChannelMaskIsKept) {
  testsupport::TempDir dir;
  const std::string path = dir / "quad.wav";
  // Extensible fmt with a mask the reader must report; 4 channels of 24-bit PCM.
  std::string data;
  // 60 bytes is exactly 4 channels times 5 frames times 3 bytes, so the data chunk holds five
  // whole 24-bit frames.
  for (int i = 0; i < 4 * 5 * 3; ++i) data += char(i * 37 + 1);
  // The mask 0x33 in the extensible fmt body is what GetChannelMask must return unchanged.
  testsupport::WriteFile(path, Riff(WavChunk("fmt ", FmtExtensibleBody(1, 4, 96000, 24, 0x33)) +
                                    WavChunk("data", data)));
  AudioFileReader reader;
  ASSERT_EQ(reader.Open(path.c_str(), 0, 0, false), kAudioFile_Ok);
  EXPECT_EQ(reader.GetChannelMask(), 0x33u);
  EXPECT_EQ(reader.GetSampleRate(), 96000u);
  // libsndfile reads the same hand-built file as the reference for all five frames.
  ExpectSameSamples(reader, SndfileRead(path), 0, 5);
}

// Hand-built files: the layout a reader meets in the wild, against the same samples in the
// plainest layout read by libsndfile.
struct LayoutCase {
  // canonical is the plainest layout of the samples and is read by libsndfile; variant holds the
  // same samples in a layout the reader must cope with.
  const char* name;
  bool aiff;
  std::string canonical;
  std::string variant;
};

std::vector<LayoutCase> Layouts() {
  std::string pcm16;  // 3 stereo frames of 16-bit
  // 12 bytes make 3 stereo frames of 2 bytes per sample.
  for (int i = 0; i < 12; ++i) pcm16 += char(i * 29 + 3);
  const std::string pcm8("\x01\x80\xff\x7f\x00", 5);  // 5 mono 8-bit frames: odd data size
  std::string pcm24;
  for (int i = 0; i < 9; ++i) pcm24 += char(i * 53 + 11);  // 3 mono 24-bit frames: odd

  const std::string fmt16 = WavChunk("fmt ", FmtBody(1, 2, 44100, 16));
  const std::string fmt8 = WavChunk("fmt ", FmtBody(1, 1, 22050, 8));
  // The body is 17 bytes: INFO, ISFT, a 4-byte length of 5, then five text bytes. The odd size
  // forces a pad byte before the next chunk.
  const std::string list = WavChunk("LIST", std::string("INFOISFT\x05\0\0\0abcd\0", 17));  // odd
  const std::string junk = WavChunk("junk", "xyz");  // odd size, padded

  const std::string comm16 = AiffChunk("COMM", CommBody(2, 3, 16, 44100.0));
  const std::string comm24 = AiffChunk("COMM", CommBody(1, 3, 24, 48000.0));
  const std::string anno = AiffChunk("ANNO", "odd");  // odd size, padded
  const std::string ssnd16 = AiffChunk("SSND", SsndBody(pcm16));

  // Each case's variant differs from its canonical form only in chunk order, extra odd-sized
  // chunks, or an SSND offset, never in the samples.
  return {
      {"wav_list_before_fmt", false, Riff(fmt16 + WavChunk("data", pcm16)),
       Riff(list + fmt16 + junk + WavChunk("data", pcm16))},
      {"wav_data_before_fmt", false, Riff(fmt16 + WavChunk("data", pcm16)),
       Riff(junk + WavChunk("data", pcm16) + list + fmt16)},
      {"wav_odd_data_then_chunk", false, Riff(fmt8 + WavChunk("data", pcm8)),
       Riff(fmt8 + WavChunk("data", pcm8) + list)},
      {"aiff_ssnd_before_comm", true, Form("AIFF", comm16 + ssnd16),
       Form("AIFF", anno + ssnd16 + anno + comm16)},
      {"aiff_ssnd_offset", true, Form("AIFF", comm16 + ssnd16),
       Form("AIFF", comm16 + anno + AiffChunk("SSND", SsndBody(pcm16, 7)))},
      {"aiff_odd_24bit", true, Form("AIFF", comm24 + AiffChunk("SSND", SsndBody(pcm24))),
       Form("AIFF", AiffChunk("SSND", SsndBody(pcm24)) + anno + comm24)},
  };
}

TEST(ReaderSndfile, ChunkLayoutsReadAsTheirPlainForm) {
  testsupport::TempDir dir;
  for (const LayoutCase& lc : Layouts()) {
    SCOPED_TRACE(lc.name);
    const std::string ext = lc.aiff ? ".aiff" : ".wav";
    const std::string plain = dir / (std::string(lc.name) + "_plain" + ext);
    const std::string variant = dir / (std::string(lc.name) + ext);
    testsupport::WriteFile(plain, lc.canonical);
    testsupport::WriteFile(variant, lc.variant);
    const SndfileAudio ref = SndfileRead(plain);
    ASSERT_TRUE(ref.ok);
    AudioFileReader reader;
    ASSERT_EQ(reader.Open(variant.c_str(), 0, 0, false), kAudioFile_Ok);
    // The reader must find the rate and samples in the variant that libsndfile found in the plain
    // file, and the frame count must match too.
    EXPECT_EQ(int(reader.GetSampleRate()), ref.rate);
    ExpectSameSamples(reader, ref, 0, ref.frames);
  }
}

}  // namespace
