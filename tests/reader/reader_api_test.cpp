// The reader's other entry points: channel access with the busy flag, Resize, the
// headerless reader, the peak, the chunk scan, and the WAV writer and appender (whose
// files libsndfile must read back).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "analysis/audio_file_reader.h"
#include "tests/reader/file_bytes.h"
#include "tests/reader/sndfile_io.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace readertest;

// Reads in binary mode, so no newline translation changes the bytes whose count and sizes are
// compared below.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Builds a little-endian 32-bit value from the four bytes starting at `at`. Each char goes through
// uint8_t first, so a byte above 0x7F is not sign-extended into the high bits. The caller must
// keep at + 3 inside the string.
uint32_t ReadLE32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
         uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

// Fills a reader with frames x channels samples from f(channel, frame).
void Fill(AudioFileReader& reader, uint32_t frames, uint16_t channels, int16_t bits, uint32_t rate,
          const std::function<float(int, int)>& f) {
  // Resize sets the format and gives zeroed channels. An ASSERT inside this void helper returns
  // from Fill only, not from the calling test.
  ASSERT_EQ(reader.Resize(frames, channels, bits, rate, 0), kAudioFile_Ok);
  // The frames != 0 guard skips channel access for an empty fill. With zero frames GetChannel
  // gives null (as ResizeAndPeak shows), and the ASSERT below would fail.
  for (int c = 0; c < channels && frames != 0; ++c) {
    // This call passes false, so Fill never leaves the busy flag set.
    float* p = reader.GetChannel(uint32_t(c), false);
    ASSERT_NE(p, nullptr);
    for (uint32_t k = 0; k < frames; ++k) p[k] = f(c, int(k));
  }
}

// Runs `body` in a child whose files may not grow beyond `limit` bytes; returns its exit code.
int InChildWithFileLimit(rlim_t limit, const std::function<int()>& body) {
  // Flushes stdio before fork, so output still buffered in the parent is not written twice, once
  // by each process.
  std::fflush(nullptr);
  const pid_t pid = fork();
  // The child sets its limit and leaves through _exit with body()'s result. This skips atexit
  // handlers and static destructors, which belong to the parent's copy of the test run.
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead
    const struct rlimit l = {limit, limit};
    // 100 marks that the limit could not be set, apart from whatever body() returns.
    if (setrlimit(RLIMIT_FSIZE, &l) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal reports 200, so a crash is not read as an ordinary exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// With true, GetChannel marks the reader busy; with false, it releases it. An out-of-range
// channel, or a reader without samples, returns null and leaves the reader released.
TEST(ReaderApi, GetChannelRules) {
  AudioFileReader reader;
  // An empty reader gives null and is not left busy.
  EXPECT_EQ(reader.GetChannel(0, true), nullptr);
  EXPECT_FALSE(reader.IsBusy());

  Fill(reader, 8, 2, 16, 44100, [](int c, int k) { return float(c * 100 + k); });
  float* left = reader.GetChannel(0, true);
  ASSERT_NE(left, nullptr);
  EXPECT_TRUE(reader.IsBusy());
  EXPECT_EQ(left[3], 3.0f);
  EXPECT_EQ(reader.GetChannel(1, true)[3], 103.0f);  // already busy: answered at once
  EXPECT_TRUE(reader.IsBusy());
  // Channel 2 of a stereo file: null, and the holder is released.
  EXPECT_EQ(reader.GetChannel(2, true), nullptr);
  EXPECT_FALSE(reader.IsBusy());
  // The hold is taken again after the release; the plain call on the next line drops it.
  // ReplacementWaitsForTheHolder relies on the same release.
  ASSERT_NE(reader.GetChannel(1, true), nullptr);
  EXPECT_NE(reader.GetChannel(1, false), nullptr);
  EXPECT_FALSE(reader.IsBusy());

  // Not ready (header only): null, and never left busy.
  testsupport::TempDir dir;
  const std::string path = dir / "h.wav";
  // fmt declares 2 channels of 16 bits, which is 4 bytes per frame, so the 16-byte data chunk
  // holds 4 frames.
  testsupport::WriteFile(path, Riff(WavChunk("fmt ", FmtBody(1, 2, 44100, 16)) + WavChunk("data", std::string(16, '\1'))));
  // The last argument true reads only the header: the frame count is known, but no samples are
  // loaded.
  ASSERT_EQ(reader.Open(path.c_str(), 0, 0, true), kAudioFile_Ok);
  EXPECT_EQ(reader.GetNumFrames(), 4u);
  EXPECT_EQ(reader.GetChannel(0, true), nullptr);
  EXPECT_FALSE(reader.IsBusy());
}

// A holder's pointer must stay valid while Resize runs on another thread. Resize lowers the ready
// flag first, then waits for the busy flag to clear before the old array goes.
TEST(ReaderApi, ReplacementWaitsForTheHolder) {
  AudioFileReader reader;
  Fill(reader, 1000, 1, 16, 44100, [](int, int k) { return float(k); });
  const float* held = reader.GetChannel(0, true);
  ASSERT_NE(held, nullptr);
  std::atomic<bool> replaced{false};
  // `replaced` is set only after Resize returns, so it records whether the wait has ended.
  std::thread other([&] {
    reader.Resize(10, 1, 16, 44100, 0);
    replaced = true;
  });
  // The replacement has begun once the ready flag is down; from then it can only wait.
  while (reader.IsReady()) std::this_thread::yield();
  EXPECT_FALSE(replaced.load());
  EXPECT_EQ(held[999], 999.0f);  // still alive (AddressSanitizer would see a freed array)
  EXPECT_EQ(reader.GetChannel(0, false), nullptr);  // releases; the ready flag is already down
  // join returns only once the release above lets Resize finish; without that release this line
  // would block.
  other.join();
  EXPECT_TRUE(replaced.load());
  EXPECT_EQ(reader.GetNumFrames(), 10u);
}

TEST(ReaderApi, ResizeAndPeak) {
  AudioFileReader reader;
  // Zero channels is refused as a format error and leaves the reader empty, so its peak is 0.
  EXPECT_EQ(reader.Resize(5, 0, 16, 44100, 0), kAudioFile_ErrFormat);
  EXPECT_EQ(reader.GetPeak(), 0.0f);
  // The last argument is stored as the channel mask (7 here), and all new samples start at zero.
  ASSERT_EQ(reader.Resize(5, 3, 24, 48000, 7), kAudioFile_Ok);
  EXPECT_TRUE(reader.IsReady());
  EXPECT_EQ(reader.GetNumFrames(), 5u);
  EXPECT_EQ(reader.GetNumChannels(), 3u);
  EXPECT_EQ(reader.GetBitsPerSample(), 24);
  EXPECT_EQ(reader.GetSampleRate(), 48000u);
  EXPECT_EQ(reader.GetChannelMask(), 7u);
  for (int c = 0; c < 3; ++c) {
    for (int k = 0; k < 5; ++k) EXPECT_EQ(reader.GetChannel(uint32_t(c), false)[k], 0.0f);
  }
  EXPECT_EQ(reader.GetPeak(), 0.0f);
  reader.GetChannel(2, false)[4] = -0.75f;
  reader.GetChannel(1, false)[0] = 0.5f;
  // The peak is the largest absolute sample over all channels: |-0.75| beats 0.5.
  EXPECT_EQ(reader.GetPeak(), 0.75f);
  // A resize to zero frames succeeds but leaves nothing to read: the reader is not ready and has
  // no channel.
  ASSERT_EQ(reader.Resize(0, 1, 16, 44100, 0), kAudioFile_Ok);
  EXPECT_FALSE(reader.IsReady());
  EXPECT_EQ(reader.GetChannel(0, false), nullptr);
}

// One ReadRaw call: the file's bytes, the byte offset to start at, the frame limit (0 reads all)
// and the layout. It also holds either the expected first channel or, when channel0 is empty, the
// expected error code.
struct RawCase {
  const char* name;
  std::string bytes;
  uint32_t offset, limit;
  uint16_t channels;
  int16_t bits;
  bool unsignedOrFloat, bigEndian;
  std::vector<float> channel0;  // expected; empty with a code
  int code;
};

// In "offset and limit", skipping 3 header bytes leaves 6 bytes, which is 3 mono 16-bit frames;
// the limit of 2 keeps two of them. In "partial frame ignored", 3 bytes make one whole 2-byte
// frame plus a leftover byte. A 64-bit float request on 4 bytes still gives one frame.
TEST(ReaderApi, ReadRaw) {
  const std::vector<RawCase> cases = {
      {"u8", std::string("\x80\x00\xff", 3), 0, 0, 1, 8, true, false, {0.0f, -1.0f, 127 / 128.0f}, 0},
      {"s8", std::string("\x00\x80\x7f", 3), 0, 0, 1, 8, false, false, {0.0f, -1.0f, 127 / 128.0f}, 0},
      {"16 le", std::string("\x00\x80\x00\x40", 4), 0, 0, 1, 16, false, false, {-1.0f, 0.5f}, 0},
      {"16 be", std::string("\x80\x00\x40\x00", 4), 0, 0, 1, 16, false, true, {-1.0f, 0.5f}, 0},
      {"24 le stereo", std::string("\x00\x00\x80\x11\x11\x11\x00\x00\x40\x22\x22\x22", 12), 0, 0, 2, 24, false, false, {-1.0f, 0.5f}, 0},
      {"24 be", std::string("\x80\x00\x00", 3), 0, 0, 1, 24, false, true, {-1.0f}, 0},
      {"32 int le", std::string("\x00\x00\x00\x80\x00\x00\x00\x40", 8), 0, 0, 1, 32, false, false, {-1.0f, 0.5f}, 0},
      {"32 int be", std::string("\x80\x00\x00\x00", 4), 0, 0, 1, 32, false, true, {-1.0f}, 0},
      {"float le", std::string("\x00\x00\x80\x3f", 4), 0, 0, 1, 32, true, false, {1.0f}, 0},
      {"float be", std::string("\xc0\x00\x00\x00", 4), 0, 0, 1, 32, true, true, {-2.0f}, 0},
      {"64 bits read as 32", std::string("\x00\x00\x80\x3f", 4), 0, 0, 1, 64, true, false, {1.0f}, 0},
      {"offset and limit", std::string("HDR\x00\x40\x00\x20\x00\x10", 9), 3, 2, 1, 16, false, false, {0.5f, 0.25f}, 0},
      {"partial frame ignored", std::string("\x00\x40\x00", 3), 0, 0, 1, 16, false, false, {0.5f}, 0},
      {"offset past the end", "abcd", 10, 0, 1, 16, false, false, {}, kAudioFile_ErrNoFrames},
      {"empty", "", 0, 0, 1, 16, false, false, {}, kAudioFile_ErrNoFrames},
      {"zero channels", "abcd", 0, 0, 0, 16, false, false, {}, kAudioFile_ErrFormat},
      {"zero bits", "abcd", 0, 0, 1, 0, false, false, {}, kAudioFile_ErrFormat},
  };
  testsupport::TempDir dir;
  // Every case writes the same path and uses a fresh reader, so nothing carries over between
  // cases.
  for (const RawCase& c : cases) {
    const std::string path = dir / "raw";
    testsupport::WriteFile(path, c.bytes);
    AudioFileReader reader;
    // 44100 and 5 are passed as rate and channel mask; the checks below expect both stored
    // unchanged.
    ASSERT_EQ(reader.ReadRaw(path.c_str(), c.offset, c.limit, c.channels, c.bits, 44100, 5, c.unsignedOrFloat, c.bigEndian),
              c.code) << c.name;
    // Failing cases check only their code.
    if (c.code != kAudioFile_Ok) continue;
    EXPECT_EQ(reader.GetSampleRate(), 44100u);
    EXPECT_EQ(reader.GetChannelMask(), 5u);
    ASSERT_EQ(reader.GetNumFrames(), c.channel0.size()) << c.name;
    for (size_t k = 0; k < c.channel0.size(); ++k) EXPECT_EQ(reader.GetChannel(0, false)[k], c.channel0[k]) << c.name;
  }
  AudioFileReader reader;
  // A missing file and an empty path both give the open error, not a format code.
  EXPECT_EQ(reader.ReadRaw((dir / "missing").c_str(), 0, 0, 1, 16, 44100, 0, false, false), kAudioFile_ErrOpen);
  EXPECT_EQ(reader.ReadRaw("", 0, 0, 1, 16, 44100, 0, false, false), kAudioFile_ErrOpen);
}

// FindChunk scans chunk headers from the file's current position. It takes the FILE* by address,
// and its last argument true reads sizes big-endian, as in AIFF.
TEST(ReaderApi, FindChunkAndSwaps) {
  testsupport::TempDir dir;
  const std::string path = dir / "scan";
  // A valid RIFF is followed, outside the RIFF size, by a chunk that declares 0xFFFFFFFF bytes and
  // then by the text "more". The leading 3-byte junk chunk has a pad byte that the scan must step
  // over.
  testsupport::WriteFile(path, Riff(WavChunk("junk", "odd") + WavChunk("fmt ", FmtBody(1, 1, 8000, 8)) + WavChunk("data", "xy")) +
                                   WavChunkDeclaring("huge", 0xFFFFFFFFu, "") + "more");
  AudioFileReader reader;
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Offset 12 skips "RIFF", its size and "WAVE", so the stream sits on the first chunk header.
  ASSERT_EQ(fseek(f, 12, SEEK_SET), 0);
  // On success the stream is left just after the tag, on the size field. The next 4 bytes are
  // therefore the data chunk's size: 2, for "xy".
  ASSERT_TRUE(reader.FindChunk(&f, AudioFileTag("data"), false));
  uint8_t size[4];
  ASSERT_EQ(std::fread(size, 1, 4, f), 4u);
  EXPECT_EQ(size[0], 2);
  EXPECT_FALSE(reader.FindChunk(&f, AudioFileTag("more"), false));  // behind a 4 GB chunk
  ASSERT_EQ(fseek(f, 12, SEEK_SET), 0);
  // A tag that never occurs gives false once the scan runs past the last chunk.
  EXPECT_FALSE(reader.FindChunk(&f, AudioFileTag("LIST"), false));
  std::fclose(f);
  FILE* none = nullptr;
  // A null handle is answered with false.
  EXPECT_FALSE(reader.FindChunk(&none, AudioFileTag("data"), false));

  const std::string aiff = dir / "scan.aiff";
  // The same check as for WAV, with an odd-sized ANNO chunk before COMM and big-endian sizes.
  testsupport::WriteFile(aiff, Form("AIFF", AiffChunk("ANNO", "odd") + AiffChunk("COMM", CommBody(1, 0, 16, 8000.0))));
  f = std::fopen(aiff.c_str(), "rb");
  ASSERT_EQ(fseek(f, 12, SEEK_SET), 0);
  EXPECT_TRUE(reader.FindChunk(&f, AudioFileTag("COMM"), true));
  std::fclose(f);

  // SwapBytes32 and SwapBytes16 reverse the byte order in place.
  uint32_t w = 0x11223344u;
  SwapBytes32(&w);
  EXPECT_EQ(w, 0x44332211u);
  uint16_t h = 0xA1B2;
  SwapBytes16(&h);
  EXPECT_EQ(h, 0xB2A1);
}

// sfFormat is the major and sub format that libsndfile reports for the written file. Up to two
// channels at 16 bits gives plain WAV; three channels or more than 16 bits gives WAVEX. 8-bit
// input is written as 16-bit PCM and 20-bit input as 24-bit.
struct WriteCase {
  const char* name;
  uint16_t channels;
  int16_t bits;
  uint32_t frames;
  int sfFormat;  // what libsndfile must see
  float amplitude;
};

// A sine with a phase offset of 1.1 per channel, so the channels differ. An amplitude above 1
// makes the writer scale the samples down.
float Source(int c, int k, float amplitude) { return amplitude * std::sin(0.37f * float(k) + 1.1f * float(c)); }

// What the file must hold: the sample scaled down by the peak above 1, then quantised.
float Expected(float x, float scale, int bytes) {
  // scale is 1/peak when the peak is above 1 and 1 otherwise, as the caller computes it.
  x *= scale;
  // Four-byte samples are floats and are stored without quantisation.
  if (bytes == 4) return x;
  const double full = bytes == 2 ? 32768.0 : 8388608.0;
  // Rounds half up to a whole step of full scale, then clamps to the signed range. For 16 bits,
  // 0.5 gives floor(16384.5) = 16384, which is 0.5 again. 1.0 gives 32768, clamped to 32767, which
  // reads back as 32767/32768.
  const double v = std::min(std::max(std::floor(double(x) * full + 0.5), -full), full - 1);
  return float(v / full);
}

TEST(ReaderApi, WriteWavReadsBackWithLibsndfile) {
  const std::vector<WriteCase> cases = {
      {"8-bit as 16", 1, 8, 9, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.9f},
      {"16 stereo", 2, 16, 10, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f},
      {"16 three channels", 3, 16, 7, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 0.5f},
      {"24 mono odd", 1, 24, 7, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 0.999f},
      {"20 stereo", 2, 20, 6, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 0.3f},
      {"32 float, peak 3", 2, 32, 11, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 3.0f},
      {"no frames", 2, 16, 0, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f},
  };
  testsupport::TempDir dir;
  for (const WriteCase& wc : cases) {
    SCOPED_TRACE(wc.name);
    AudioFileReader reader;
    Fill(reader, wc.frames, wc.channels, wc.bits, 32000, [&](int c, int k) { return Source(c, k, wc.amplitude); });
    const std::string path = dir / "out.wav";
    ASSERT_EQ(reader.WriteWav(path.c_str()), kAudioFile_Ok);
    const std::string bytes = ReadAll(path);
    // The RIFF size field must equal the file length less its 8-byte header. After pad bytes, that
    // length must be even.
    EXPECT_EQ(ReadLE32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.size() % 2, 0u);

    SF_INFO info{};
    // This open only checks the reported format; the samples are compared through SndfileRead.
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
    // sf_strerror(nullptr) describes why the last open failed.
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format, wc.sfFormat);
    sf_close(sf);
    const SndfileAudio ref = SndfileRead(path);
    ASSERT_TRUE(ref.ok);
    ASSERT_EQ(ref.frames, int64_t(wc.frames));
    ASSERT_EQ(ref.channels, wc.channels);
    EXPECT_EQ(ref.rate, 32000);
    const float peak = reader.GetPeak();
    // In "32 float, peak 3" the peak is near 3, so every sample is expected at about a third of
    // its value. Every other case has amplitude at most 1 and a scale of 1.
    const float scale = peak > 1.0f ? 1.0f / peak : 1.0f;
    // Bytes per sample follow the formats above: 8 and 16 bits give 2, 20 and 24 give 3, and 32
    // gives 4.
    const int bytesPerSample = wc.bits > 24 ? 4 : wc.bits > 16 ? 3 : 2;
    for (uint32_t k = 0; k < wc.frames; ++k) {
      for (int c = 0; c < wc.channels; ++c) {
        // libsndfile returns interleaved frames, so sample c of frame k is at k × channels + c.
        EXPECT_EQ(ref.interleaved[k * wc.channels + c], Expected(Source(c, int(k), wc.amplitude), scale, bytesPerSample))
            << "frame " << k << " channel " << c;
      }
    }
    // And the reader reads its own file as libsndfile does.
    AudioFileReader back;
    // The reader reopens its own file; only channel 0 is compared, against libsndfile's values for
    // it.
    ASSERT_EQ(back.Open(path.c_str(), 0, 0, false), kAudioFile_Ok);
    EXPECT_EQ(back.GetNumFrames(), wc.frames);
    for (uint32_t k = 0; k < wc.frames; ++k) EXPECT_EQ(back.GetChannel(0, false)[k], ref.interleaved[k * wc.channels]);
  }
}

TEST(ReaderApi, WriteWavCodes) {
  testsupport::TempDir dir;
  AudioFileReader reader;
  // A fresh reader has zero channels, which WriteWav refuses.
  EXPECT_EQ(reader.WriteWav((dir / "a.wav").c_str()), kAudioFile_ErrFormat);  // nothing: zero channels
  Fill(reader, 4, 1, 16, 0, [](int, int) { return 0.1f; });
  // Here the rate passed to Fill is 0, which is refused the same way.
  EXPECT_EQ(reader.WriteWav((dir / "a.wav").c_str()), kAudioFile_ErrFormat);  // zero rate
  Fill(reader, 4, 1, 16, 44100, [](int, int) { return 0.1f; });
  // A folder that does not exist and an empty path both fail at open.
  EXPECT_EQ(reader.WriteWav((dir / "no/such/a.wav").c_str()), kAudioFile_ErrOpen);
  EXPECT_EQ(reader.WriteWav(""), kAudioFile_ErrOpen);
  const std::string header = dir / "h.wav";
  ASSERT_EQ(reader.WriteWav(header.c_str()), kAudioFile_Ok);
  // A header-only open loads the frame count but no samples, so there is nothing to write.
  ASSERT_EQ(reader.Open(header.c_str(), 0, 0, true), kAudioFile_Ok);  // frames, not ready
  EXPECT_EQ(reader.WriteWav((dir / "b.wav").c_str()), kAudioFile_ErrNoData);

  // A full disk: the write fails, the partial file is removed.
  Fill(reader, 20000, 2, 16, 44100, [](int, int k) { return float(k % 7) / 8.0f; });
  const std::string full = dir / "full.wav";
  // 20000 stereo 16-bit frames are 80000 bytes, far past the 4096-byte file limit. An exit status
  // keeps only eight bits, so the code is negated on both sides; this holds while the negated code
  // fits in 0 to 255.
  EXPECT_EQ(InChildWithFileLimit(4096, [&] { return -reader.WriteWav(full.c_str()); }), -kAudioFile_ErrTooLarge);
  struct stat st;
  // stat failing shows that the partial file was deleted.
  EXPECT_NE(stat(full.c_str(), &st), 0);
}

TEST(ReaderApi, AppendToWavExtendsTheFile) {
  testsupport::TempDir dir;
  struct AppendCase {
    const char* name;
    uint16_t channels;
    int16_t bits;
    uint32_t first, second;
  };
  // The 24-bit mono cases start from 3 frames × 3 bytes = 9 bytes, an odd data chunk followed by a
  // pad byte. They then append 6 bytes (15 in total, odd again) or 9 bytes (18, even). The size
  // and evenness checks below cover both.
  const AppendCase cases[] = {
      {"16 stereo plain", 2, 16, 5, 3},
      {"24 mono extensible, odd then even", 1, 24, 3, 2},
      {"24 mono extensible, odd then odd", 1, 24, 3, 3},
      {"float stereo", 2, 32, 4, 6},
  };
  for (const AppendCase& ac : cases) {
    SCOPED_TRACE(ac.name);
    const std::string path = dir / "append.wav";
    AudioFileReader a, b;
    Fill(a, ac.first, ac.channels, ac.bits, 44100, [](int c, int k) { return Source(c, k, 0.8f); });
    Fill(b, ac.second, ac.channels, ac.bits, 44100, [](int c, int k) { return Source(c, k + 100, 0.6f); });
    ASSERT_EQ(a.WriteWav(path.c_str()), kAudioFile_Ok);
    // b has the same channels, bits and rate as a, which AppendToWav requires (see
    // AppendToWavCodes).
    ASSERT_EQ(b.AppendToWav(path.c_str()), kAudioFile_Ok);

    const std::string bytes = ReadAll(path);
    EXPECT_EQ(ReadLE32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.size() % 2, 0u);
    const int bytesPerSample = ac.bits > 24 ? 4 : ac.bits > 16 ? 3 : 2;
    if (ac.bits > 16) {
      // 68 = 12 (RIFF header) + 48 (a 40-byte extensible fmt chunk with its header) + 8 (fact
      // chunk header). The count there must cover both parts.
      EXPECT_EQ(ReadLE32(bytes, 68), ac.first + ac.second);  // the fact chunk's count
    }
    const SndfileAudio ref = SndfileRead(path);
    ASSERT_TRUE(ref.ok);
    ASSERT_EQ(ref.frames, int64_t(ac.first + ac.second));
    for (uint32_t k = 0; k < ac.first + ac.second; ++k) {
      for (int c = 0; c < ac.channels; ++c) {
        // The amplitudes 0.8 and 0.6 stay below 1, so the expected scale is 1 for both parts. The
        // appended frames continue b's source from k - first.
        const float want = k < ac.first ? Expected(Source(c, int(k), 0.8f), 1.0f, bytesPerSample)
                                        : Expected(Source(c, int(k - ac.first) + 100, 0.6f), 1.0f, bytesPerSample);
        EXPECT_EQ(ref.interleaved[k * ac.channels + c], want) << "frame " << k;
      }
    }
  }
}

// Each refused append must return its code and leave the target file exactly as it was.
TEST(ReaderApi, AppendToWavCodes) {
  testsupport::TempDir dir;
  const std::string path = dir / "base.wav";
  AudioFileReader base;
  Fill(base, 4, 2, 16, 44100, [](int, int) { return 0.25f; });
  ASSERT_EQ(base.WriteWav(path.c_str()), kAudioFile_Ok);
  const std::string original = ReadAll(path);

  AudioFileReader empty;
  // A reader with no samples has nothing to append.
  EXPECT_EQ(empty.AppendToWav(path.c_str()), kAudioFile_ErrNoData);

  struct Mismatch {
    const char* name;
    uint16_t channels;
    int16_t bits;
    uint32_t rate;
  };
  // Each mismatch differs from the 2-channel, 16-bit, 44100 base in one property only.
  for (const Mismatch& m : {Mismatch{"channels", 1, 16, 44100}, Mismatch{"rate", 2, 16, 48000},
                            Mismatch{"24 bits", 2, 24, 44100}, Mismatch{"float", 2, 32, 44100}}) {
    AudioFileReader other;
    Fill(other, 2, m.channels, m.bits, m.rate, [](int, int) { return 0.5f; });
    EXPECT_EQ(other.AppendToWav(path.c_str()), kAudioFile_ErrMismatch) << m.name;
  }
  // None of the refused appends changed a byte.
  EXPECT_EQ(ReadAll(path), original);

  AudioFileReader more;
  Fill(more, 2, 2, 16, 44100, [](int, int) { return 0.5f; });
  EXPECT_EQ(more.AppendToWav((dir / "missing.wav").c_str()), kAudioFile_ErrOpen);
  // A file that is not WAV gives the container error, and one without a fmt chunk gives the chunk
  // error. No data chunk, data that is not the last chunk, or data declaring 400 bytes with only 4
  // present each give a mismatch.
  const std::vector<std::pair<std::string, int>> files = {
      {"OggS" + std::string(40, '\0'), kAudioFile_ErrContainer},
      {"RIFF" + LE32(4) + "AVI ", kAudioFile_ErrContainer},
      {Riff(WavChunk("data", "abcd")), kAudioFile_ErrChunk},
      {Riff(WavChunk("fmt ", FmtBody(1, 2, 44100, 16))), kAudioFile_ErrMismatch},
      {Riff(WavChunk("fmt ", FmtBody(1, 2, 44100, 16)) + WavChunk("data", "abcd") + WavChunk("LIST", "tail")), kAudioFile_ErrMismatch},
      {Riff(WavChunk("fmt ", FmtBody(1, 2, 44100, 16)) + WavChunkDeclaring("data", 400, "abcd")), kAudioFile_ErrMismatch},
  };
  for (const auto& [bytes, code] : files) {
    const std::string p = dir / "target.wav";
    testsupport::WriteFile(p, bytes);
    EXPECT_EQ(more.AppendToWav(p.c_str()), code);
    // Each refused target is left byte for byte as written.
    EXPECT_EQ(ReadAll(p), bytes);
  }

  // A full disk: fewer frames written than held, and the file keeps its old length.
  AudioFileReader big;
  Fill(big, 20000, 2, 16, 44100, [](int, int) { return 0.5f; });
  // 80000 bytes of new frames cannot fit under the 4096-byte limit on top of the small base file,
  // so fewer frames are written than the reader holds.
  EXPECT_EQ(InChildWithFileLimit(4096, [&] { return -big.AppendToWav(path.c_str()); }), -kAudioFile_ErrShortWrite);
  // The file's length and bytes are as they were before the failed append.
  EXPECT_EQ(ReadAll(path), original);
}

}  // namespace
