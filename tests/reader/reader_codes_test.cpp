// The reader's result codes: refused containers and formats, truncated and hostile headers
// (never a crash, a hang or an allocation the file cannot back), and exact sample values.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "analysis/audio_file_reader.h"
#include "tests/reader/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace readertest;

// One Open case: the file's bytes and the code Open must return for them.
struct CodeCase {
  std::string name;
  std::string bytes;
  int code;
};

// Writes the bytes to `name`, replacing any earlier file of that name, then opens with window 0,
// 0, which reads every frame.
int OpenBytes(const testsupport::TempDir& dir, const std::string& name, const std::string& bytes,
              AudioFileReader& reader, bool headerOnly = false) {
  const std::string path = dir / name;
  testsupport::WriteFile(path, bytes);
  return reader.Open(path.c_str(), 0, 0, headerOnly);
}

// Sample i holds i × 1000 cut to 16 bits, so neighbouring samples differ. There are frames ×
// channels samples, little-endian for WAV.
std::string Pcm16(int frames, int channels) {
  std::string s;
  for (int i = 0; i < frames * channels; ++i) s += LE16(uint32_t(i * 1000));
  return s;
}
// The same samples big-endian, for AIFF SSND bodies.
std::string Pcm16BE(int frames, int channels) {
  std::string s;
  for (int i = 0; i < frames * channels; ++i) s += BE16(uint32_t(i * 1000));
  return s;
}

// 4 stereo 16-bit frames: 16 data bytes at 4 bytes per frame. FramesWindowAtTheExtremes and
// EmptyPathAndMissingFileLeaveTheSamples rely on these counts.
std::string PlainWav() { return Riff(WavChunk("fmt ", FmtBody(1, 2, 44100, 16)) + WavChunk("data", Pcm16(4, 2))); }
// Mono with 2 frames; only the rate varies.
std::string WavWithRate(uint32_t rate) {
  return Riff(WavChunk("fmt ", FmtBody(1, 1, rate, 16)) + WavChunk("data", Pcm16(2, 1)));
}
// COMM declares 2 mono 16-bit frames, matching the 4 SSND bytes, so only the rate can make the
// open fail.
std::string AiffWithRate(double rate) {
  return Form("AIFF", AiffChunk("COMM", CommBody(1, 2, 16, rate)) + AiffChunk("SSND", SsndBody(Pcm16BE(2, 1))));
}

// Refused containers and formats, and the edge cases of chunk scanning.
std::vector<CodeCase> FormatCases() {
  const std::string fmt = WavChunk("fmt ", FmtBody(1, 2, 44100, 16));
  const std::string comm = AiffChunk("COMM", CommBody(2, 4, 16, 44100.0));
  // Failing cases fall into three codes. ErrContainer: the outer tag or form type is not accepted.
  // ErrChunk: a required chunk is missing, or channels or bits are zero. ErrFormat: an encoding
  // the reader does not decode. A zero-frame AIFF needs no SSND. "aiff 40 bits" keeps COMM's first
  // 14 bytes (tag, size 18, channels, frames) and rebuilds the rest, so the declared size still
  // fits its 18-byte body.
  return {
      {"empty file", "", kAudioFile_ErrContainer},
      {"three bytes", "RIF", kAudioFile_ErrContainer},
      {"ogg", "OggS" + std::string(40, '\0'), kAudioFile_ErrContainer},
      {"riff avi", "RIFF" + LE32(4) + "AVI ", kAudioFile_ErrContainer},
      {"form 8svx", "FORM" + BE32(4) + "8SVX", kAudioFile_ErrContainer},
      {"wav without data", Riff(fmt), kAudioFile_ErrChunk},
      {"wav without fmt", Riff(WavChunk("data", Pcm16(4, 2))), kAudioFile_ErrChunk},
      {"aiff without ssnd", Form("AIFF", comm), kAudioFile_ErrChunk},
      {"aiff without comm", Form("AIFF", AiffChunk("SSND", SsndBody(Pcm16BE(4, 2)))), kAudioFile_ErrChunk},
      {"wav data size 0", Riff(fmt + WavChunk("data", "")), kAudioFile_Ok},
      {"aiff 0 frames, no ssnd", Form("AIFF", AiffChunk("COMM", CommBody(2, 0, 16, 44100.0))), kAudioFile_Ok},
      {"wav adpcm", Riff(WavChunk("fmt ", FmtBody(2, 1, 44100, 4, 1)) + WavChunk("data", "ab")), kAudioFile_ErrFormat},
      {"wav alaw", Riff(WavChunk("fmt ", FmtBody(6, 1, 8000, 8)) + WavChunk("data", "ab")), kAudioFile_ErrFormat},
      {"extensible adpcm", Riff(WavChunk("fmt ", FmtExtensibleBody(2, 1, 44100, 16, 4)) + WavChunk("data", "ab")), kAudioFile_ErrFormat},
      {"wav float 64", Riff(WavChunk("fmt ", FmtBody(3, 1, 44100, 64)) + WavChunk("data", std::string(16, '\0'))), kAudioFile_ErrFormat},
      {"wav float 16", Riff(WavChunk("fmt ", FmtBody(3, 1, 44100, 16)) + WavChunk("data", "abcd")), kAudioFile_ErrFormat},
      {"wav pcm 40", Riff(WavChunk("fmt ", FmtBody(1, 1, 44100, 40)) + WavChunk("data", std::string(10, '\0'))), kAudioFile_ErrFormat},
      {"wav pcm 65535 bits", Riff(WavChunk("fmt ", FmtBody(1, 1, 44100, 65535, 8192)) + WavChunk("data", "")), kAudioFile_ErrFormat},
      {"block align too small", Riff(WavChunk("fmt ", FmtBody(1, 2, 44100, 16, 2)) + WavChunk("data", Pcm16(4, 2))), kAudioFile_ErrFormat},
      {"block align zero", Riff(WavChunk("fmt ", FmtBody(1, 2, 44100, 16, 0)) + WavChunk("data", Pcm16(4, 2))), kAudioFile_ErrFormat},
      {"wav zero channels", Riff(WavChunk("fmt ", FmtBody(1, 0, 44100, 16, 0)) + WavChunk("data", "")), kAudioFile_ErrChunk},
      {"wav zero bits", Riff(WavChunk("fmt ", FmtBody(1, 1, 44100, 0, 0)) + WavChunk("data", "")), kAudioFile_ErrChunk},
      {"aiff zero channels", Form("AIFF", AiffChunk("COMM", CommBody(0, 4, 16, 44100.0))), kAudioFile_ErrChunk},
      {"aiff zero bits", Form("AIFF", AiffChunk("COMM", CommBody(1, 4, 0, 44100.0))), kAudioFile_ErrChunk},
      {"aiff 40 bits", Form("AIFF", comm.substr(0, 14) + BE16(40) + Ext80(44100.0) + AiffChunk("SSND", SsndBody(std::string(40, 'a')))), kAudioFile_ErrFormat},
      {"aifc sowt", Form("AIFC", AiffChunk("COMM", CommBody(1, 2, 16, 44100.0, "sowt")) + AiffChunk("SSND", SsndBody("abcd"))), kAudioFile_ErrFormat},
      {"aifc ulaw", Form("AIFC", AiffChunk("COMM", CommBody(1, 2, 8, 8000.0, "ulaw")) + AiffChunk("SSND", SsndBody("ab"))), kAudioFile_ErrFormat},
      {"aifc none", Form("AIFC", AiffChunk("COMM", CommBody(1, 2, 16, 44100.0, "NONE")) + AiffChunk("SSND", SsndBody("abcd"))), kAudioFile_Ok},
      {"aifc FL32", Form("AIFC", AiffChunk("COMM", CommBody(1, 1, 32, 44100.0, "FL32")) + AiffChunk("SSND", SsndBody("abcd"))), kAudioFile_Ok},
  };
}

// Rates that would convert to nothing sensible.
std::vector<CodeCase> RateCases() {
  // WAV rates from 1 to 2^31-1 are accepted. AIFF rates are rounded to the nearest integer with
  // halves going up: 0.5 becomes 1 and is accepted, 0.3 becomes 0 and is refused, and 2^31-0.5
  // becomes 2^31 and is refused. Zero, negative, infinite and not-a-number rates are refused.
  return {
      {"wav rate 0", WavWithRate(0), kAudioFile_ErrFormat},
      {"wav rate 2^31", WavWithRate(0x80000000u), kAudioFile_ErrFormat},
      {"wav rate 2^32-1", WavWithRate(0xFFFFFFFFu), kAudioFile_ErrFormat},
      {"wav rate 2^31-1", WavWithRate(0x7FFFFFFFu), kAudioFile_Ok},
      {"wav rate 1", WavWithRate(1), kAudioFile_Ok},
      {"aiff rate 0", AiffWithRate(0.0), kAudioFile_ErrFormat},
      {"aiff rate -0", AiffWithRate(-0.0), kAudioFile_ErrFormat},
      {"aiff rate 0.3", AiffWithRate(0.3), kAudioFile_ErrFormat},
      {"aiff rate 0.5", AiffWithRate(0.5), kAudioFile_Ok},
      {"aiff rate -44100", AiffWithRate(-44100.0), kAudioFile_ErrFormat},
      {"aiff rate inf", AiffWithRate(std::numeric_limits<double>::infinity()), kAudioFile_ErrFormat},
      {"aiff rate nan", AiffWithRate(std::numeric_limits<double>::quiet_NaN()), kAudioFile_ErrFormat},
      {"aiff rate 1e300", AiffWithRate(1e300), kAudioFile_ErrFormat},
      {"aiff rate 2^31", AiffWithRate(2147483648.0), kAudioFile_ErrFormat},
      {"aiff rate 2^31-0.5", AiffWithRate(2147483647.5), kAudioFile_ErrFormat},
      {"aiff rate 2^31-1", AiffWithRate(2147483647.0), kAudioFile_Ok},
  };
}

// Headers that lie about sizes. Each would, with 32-bit arithmetic, wrap to "success with
// nothing" or ask for gigabytes before finding the file short.
std::vector<CodeCase> HostileCases() {
  // Declared sizes are checked against the bytes present. "data one frame short" declares 20 bytes
  // for 16. "aiff ssnd short" needs 2 × 0x10000 × 2 = 262144 bytes but has 16. "aiff 2 x 2^31
  // frames" needs 2^33 bytes, past 32 bits. Cut chunks declare more than they hold: COMM 22 for
  // 20, COMM 18 for 12, fmt 16 for 15, fmt 40 for 25.
  const std::string fmt16 = WavChunk("fmt ", FmtBody(1, 2, 44100, 16));
  const std::string fmt8 = WavChunk("fmt ", FmtBody(1, 1, 44100, 8));
  std::vector<CodeCase> cases = {
      {"data size 0xFFFFFFF0", Riff(fmt16 + WavChunkDeclaring("data", 0xFFFFFFF0u, Pcm16(2, 2))), kAudioFile_ErrChunk},
      {"data size 0xFFFFFFFF 8-bit", Riff(fmt8 + WavChunkDeclaring("data", 0xFFFFFFFFu, "abc")), kAudioFile_ErrChunk},
      {"data one frame short", Riff(fmt16 + WavChunkDeclaring("data", 20, Pcm16(4, 2))), kAudioFile_ErrChunk},
      {"chunk 0xFFFFFFFF before fmt", Riff(WavChunkDeclaring("LIST", 0xFFFFFFFFu, "") + fmt16 + WavChunk("data", Pcm16(2, 2))), kAudioFile_ErrChunk},
      {"chunk 0xFFFFFFFE before data", Riff(fmt16 + WavChunkDeclaring("junk", 0xFFFFFFFEu, "") + WavChunk("data", Pcm16(2, 2))), kAudioFile_ErrChunk},
      {"65535 channels 8-bit", Riff(WavChunk("fmt ", FmtBody(1, 65535, 44100, 8)) + WavChunkDeclaring("data", 0xFFFFFFFFu, "x")), kAudioFile_ErrChunk},
      {"extensible cut in sub-format", Riff(WavChunkDeclaring("fmt ", 40, FmtBody(0xFFFE, 1, 44100, 16) + LE16(22) + LE16(16) + LE32(4) + "\x01")), kAudioFile_ErrChunk},
      {"aiff 2 x 2^31 frames", Form("AIFF", AiffChunk("COMM", CommBody(2, 0x80000000u, 16, 44100.0)) + AiffChunk("SSND", SsndBody("abcd"))), kAudioFile_ErrChunk},
      {"aiff 65535 x 0xFFFFFFFF frames", Form("AIFF", AiffChunk("COMM", CommBody(65535, 0xFFFFFFFFu, 32, 44100.0)) + AiffChunk("SSND", SsndBody("abcd"))), kAudioFile_ErrChunk},
      {"aiff 8-bit 0xFFFFFFFF frames", Form("AIFF", AiffChunk("COMM", CommBody(1, 0xFFFFFFFFu, 8, 44100.0)) + AiffChunk("SSND", SsndBody("abcd"))), kAudioFile_ErrChunk},
      {"aiff ssnd offset 0xFFFFFFFF", Form("AIFF", AiffChunk("COMM", CommBody(1, 2, 16, 44100.0)) + AiffChunk("SSND", BE32(0xFFFFFFFFu) + BE32(0) + "abcd")), kAudioFile_ErrChunk},
      {"aiff ssnd short", Form("AIFF", AiffChunk("COMM", CommBody(2, 0x10000, 16, 44100.0)) + AiffChunk("SSND", SsndBody(Pcm16BE(4, 2)))), kAudioFile_ErrChunk},
      {"aiff chunk 0xFFFFFFFF before comm", Form("AIFF", AiffChunkDeclaring("ANNO", 0xFFFFFFFFu, "") + AiffChunk("COMM", CommBody(1, 2, 16, 44100.0))), kAudioFile_ErrChunk},
      {"aifc cut in compression", Form("AIFC", AiffChunkDeclaring("COMM", 22, CommBody(1, 2, 16, 44100.0) + "fl")), kAudioFile_ErrChunk},
      {"comm cut in rate", Form("AIFF", AiffChunkDeclaring("COMM", 18, CommBody(1, 2, 16, 44100.0).substr(0, 12))), kAudioFile_ErrChunk},
      {"fmt cut in bits", Riff(WavChunkDeclaring("fmt ", 16, FmtBody(1, 1, 44100, 16).substr(0, 15))), kAudioFile_ErrChunk},
  };
  // Adds 20000 empty junk chunks of 8 bytes each, 160000 bytes in all. The scan must walk every
  // one and end with a chunk error, inside the alarm of the capped child.
  std::string manyChunks;
  for (int i = 0; i < 20000; ++i) manyChunks += WavChunk("junk", "");
  cases.push_back({"20000 empty chunks, no data", Riff(WavChunk("fmt ", FmtBody(1, 1, 44100, 16)) + manyChunks), kAudioFile_ErrChunk});
  return cases;
}

// Finds a case by name. An unknown name records a test failure and gives empty bytes.
std::string CaseBytes(const std::vector<CodeCase>& cases, const std::string& name) {
  for (const CodeCase& c : cases) {
    if (c.name == name) return c.bytes;
  }
  ADD_FAILURE() << "no case " << name;
  return {};
}

// Each case gets a fresh reader, so after a failing Open that reader must have no frames and no
// channel.
void ExpectCodes(const std::vector<CodeCase>& cases) {
  testsupport::TempDir dir;
  for (const CodeCase& c : cases) {
    AudioFileReader reader;
    EXPECT_EQ(OpenBytes(dir, "case", c.bytes, reader), c.code) << c.name;
    if (c.code == kAudioFile_Ok) continue;
    EXPECT_EQ(reader.GetNumFrames(), 0u) << c.name;
    EXPECT_EQ(reader.GetChannel(0, false), nullptr) << c.name;
  }
}

TEST(ReaderCodes, RefusedFormatsAndScanEdges) { ExpectCodes(FormatCases()); }

TEST(ReaderCodes, UnusableRatesAreRefused) { ExpectCodes(RateCases()); }

// The same table in a child whose address space is capped a little above what it holds,
// with an alarm: an allocation of the declared gigabytes, or a scan that never ends, kills
// the child instead of passing.
TEST(ReaderCodes, HostileHeadersNeitherAllocateNorHang) {
  // All files are written before the fork, so under the cap the child only opens them.
  const std::vector<CodeCase> cases = HostileCases();
  testsupport::TempDir dir;
  std::vector<std::string> paths;
  for (size_t i = 0; i < cases.size(); ++i) {
    paths.push_back(dir / ("hostile" + std::to_string(i)));
    testsupport::WriteFile(paths.back(), cases[i].bytes);
  }
  long pages = 0;
  {
    std::ifstream statm("/proc/self/statm");
    statm >> pages;
  }
  ASSERT_GT(pages, 0);
  // The cap is the process's current total size plus 256 MiB, far below the gigabytes the hostile
  // headers declare. The size is the first field of /proc/self/statm, counted in pages.
  const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);

  // Flushes before fork so buffered output is not written by both processes.
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // SIGALRM's default action ends the child after 60 seconds, and the parent then reports death
    // by signal.
    alarm(60);
    const struct rlimit limit = {cap, cap};
    // Exit code 3 marks that the cap could not be set.
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    int failures = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
      AudioFileReader reader;
      const int code = reader.Open(paths[i].c_str(), 0, 0, false);
      // Each mismatch is printed to stderr and counted, and the count decides the exit status that
      // the parent checks.
      if (code != cases[i].code) {
        std::fprintf(stderr, "%s: %d, expected %d\n", cases[i].name.c_str(), code, cases[i].code);
        ++failures;
      }
    }
    // _exit ends the child without running the rest of the test program it inherited.
    _exit(failures == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "child died by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Run after the capped child above, which shows a runaway allocation as a failure of its own.
TEST(ReaderCodes, HostileHeadersGiveCodes) { ExpectCodes(HostileCases()); }

// Every truncation of a valid file is a short read somewhere: never success, never a crash.
TEST(ReaderCodes, EveryTruncationIsReported) {
  // Three 32-bit big-endian samples, matching the 3 frames that the AIFC COMM declares.
  std::string floatData;
  for (int i = 0; i < 3; ++i) floatData += BE32(0x3F800000u);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"wav", PlainWav()},
      {"wav extensible", Riff(WavChunk("fmt ", FmtExtensibleBody(3, 1, 48000, 32, 4)) + WavChunk("data", std::string(12, '\x3f')))},
      {"aiff", Form("AIFF", AiffChunk("COMM", CommBody(2, 4, 16, 44100.0)) + AiffChunk("SSND", SsndBody(Pcm16BE(4, 2), 2)))},
      {"aifc", Form("AIFC", AiffChunk("COMM", CommBody(1, 3, 32, 44100.0, "fl32")) + AiffChunk("SSND", SsndBody(floatData)))},
  };
  testsupport::TempDir dir;
  // Each file must first open whole; then every shorter prefix of it is tried.
  for (const auto& [name, bytes] : files) {
    AudioFileReader whole;
    ASSERT_EQ(OpenBytes(dir, "whole", bytes, whole), kAudioFile_Ok) << name;
    for (size_t n = 0; n < bytes.size(); ++n) {
      AudioFileReader reader;
      // Prefixes under 4 bytes cannot hold the container tag and give the container error; every
      // longer prefix ends inside some chunk. n stops at size - 1, so the whole file is never one
      // of the prefixes.
      const int want = n < 4 ? kAudioFile_ErrContainer : kAudioFile_ErrChunk;
      EXPECT_EQ(OpenBytes(dir, "cut", bytes.substr(0, n), reader), want) << name << " cut at " << n;
    }
  }
}

// The second argument acts as the first frame and the third as a frame count, with 0 meaning all
// frames.
TEST(ReaderCodes, FramesWindowAtTheExtremes) {
  testsupport::TempDir dir;
  const std::string path = dir / "plain.wav";
  testsupport::WriteFile(path, PlainWav());
  AudioFileReader reader;
  // A start past the 4 frames still returns Ok, with 0 frames.
  ASSERT_EQ(reader.Open(path.c_str(), 0xFFFFFFFFu, 0, false), kAudioFile_Ok);
  EXPECT_EQ(reader.GetNumFrames(), 0u);
  // From frame 3 of 4 only one frame is left, however large the count.
  ASSERT_EQ(reader.Open(path.c_str(), 3, 0xFFFFFFFFu, false), kAudioFile_Ok);
  EXPECT_EQ(reader.GetNumFrames(), 1u);
  // 0x40000000 × 4 bytes per frame = 0x100000000, which is 0 in 32 bits. The expected result is 0
  // frames, not a read from frame 0.
  ASSERT_EQ(reader.Open(path.c_str(), 0x40000000u, 0, false), kAudioFile_Ok);  // x 4 bytes wraps 32 bits
  EXPECT_EQ(reader.GetNumFrames(), 0u);
}

TEST(ReaderCodes, EmptyPathAndMissingFileLeaveTheSamples) {
  testsupport::TempDir dir;
  const std::string path = dir / "plain.wav";
  testsupport::WriteFile(path, PlainWav());
  AudioFileReader reader;
  ASSERT_EQ(reader.Open(path.c_str(), 0, 0, false), kAudioFile_Ok);
  const float first = reader.GetChannel(1, false)[3];
  // An empty path, a null path and a missing file are refused before anything is read.
  EXPECT_EQ(reader.Open("", 0, 0, false), kAudioFile_ErrOpen);
  EXPECT_EQ(reader.Open(nullptr, 0, 0, false), kAudioFile_ErrOpen);
  EXPECT_EQ(reader.Open((dir / "missing.wav").c_str(), 0, 0, false), kAudioFile_ErrOpen);
  // A failure before the samples are replaced keeps them.
  const std::string shortData = Riff(WavChunk("fmt ", FmtBody(1, 2, 44100, 16)) + WavChunkDeclaring("data", 64, Pcm16(2, 2)));
  // The data chunk declares 64 bytes but 8 are present.
  EXPECT_EQ(OpenBytes(dir, "short.wav", shortData, reader), kAudioFile_ErrChunk);
  // A refused encoding also fails before the samples are replaced.
  EXPECT_EQ(OpenBytes(dir, "adpcm.wav", CaseBytes(FormatCases(), "wav adpcm"), reader), kAudioFile_ErrFormat);
  EXPECT_TRUE(reader.IsReady());
  // The reader still holds PlainWav's 4 stereo frames at 44100, with the same sample values.
  EXPECT_EQ(reader.GetNumFrames(), 4u);
  EXPECT_EQ(reader.GetNumChannels(), 2u);
  EXPECT_EQ(reader.GetSampleRate(), 44100u);
  ASSERT_NE(reader.GetChannel(1, false), nullptr);
  EXPECT_EQ(reader.GetChannel(1, false)[3], first);
}

TEST(ReaderCodes, ZeroFramesLeaveItEmptyWithTheHeader) {
  testsupport::TempDir dir;
  AudioFileReader reader;
  ASSERT_EQ(OpenBytes(dir, "a.wav", PlainWav(), reader), kAudioFile_Ok);
  // Opening a zero-frame file over a loaded one returns Ok. The new header is kept but the earlier
  // samples are dropped.
  ASSERT_EQ(OpenBytes(dir, "b.wav", CaseBytes(FormatCases(), "wav data size 0"), reader), kAudioFile_Ok);
  EXPECT_EQ(reader.GetNumFrames(), 0u);
  EXPECT_EQ(reader.GetNumChannels(), 2u);
  EXPECT_EQ(reader.GetBitsPerSample(), 16);
  EXPECT_FALSE(reader.IsReady());
  EXPECT_EQ(reader.GetChannel(0, false), nullptr);
  // With no samples the peak is 0.
  EXPECT_EQ(reader.GetPeak(), 0.0f);
}

// One file, the exact values its first channel must decode to, and the integer rate expected.
struct ValueCase {
  const char* name;
  std::string bytes;
  std::vector<float> channel0;
  uint32_t rate;
};

// Values are compared with exact float equality. The AIFF rates 22050.4 and 22050.5 show rounding
// to nearest with halves up (22050 and 22051). The 32-bit AIFF case expects 1/2^31 for the
// smallest integer step.
TEST(ReaderCodes, ExactSampleValues) {
  const std::vector<ValueCase> cases = {
      {"wav 8-bit", Riff(WavChunk("fmt ", FmtBody(1, 1, 8000, 8)) + WavChunk("data", std::string("\x80\x00\xff\x40", 4))),
       {0.0f, -1.0f, 127.0f / 128.0f, -0.5f}, 8000},
      {"aiff 8-bit", Form("AIFF", AiffChunk("COMM", CommBody(1, 3, 8, 44100.0)) + AiffChunk("SSND", SsndBody(std::string("\x00\x80\x7f", 3)))),
       {0.0f, -1.0f, 127.0f / 128.0f}, 44100},
      {"wav 24-bit", Riff(WavChunk("fmt ", FmtBody(1, 1, 48000, 24)) + WavChunk("data", std::string("\x00\x00\x80\xff\xff\x7f\x00\x00\x40", 9))),
       {-1.0f, 8388607.0f / 8388608.0f, 0.5f}, 48000},
      {"wav 20-bit in 3 bytes", Riff(WavChunk("fmt ", FmtBody(1, 1, 48000, 20)) + WavChunk("data", std::string("\x00\x00\xc0", 3))),
       {-0.5f}, 48000},
      {"aiff 24-bit", Form("AIFF", AiffChunk("COMM", CommBody(1, 1, 24, 22050.4)) + AiffChunk("SSND", SsndBody(std::string("\x80\x00\x00", 3)))),
       {-1.0f}, 22050},
      {"aiff rate rounds half up", Form("AIFF", AiffChunk("COMM", CommBody(1, 1, 16, 22050.5)) + AiffChunk("SSND", SsndBody(BE16(0x4000)))),
       {0.5f}, 22051},
      {"aiff 32-bit", Form("AIFF", AiffChunk("COMM", CommBody(1, 2, 32, 96000.0)) + AiffChunk("SSND", SsndBody(BE32(0x80000000u) + BE32(0x00000001u)))),
       {-1.0f, std::ldexp(1.0f, -31)}, 96000},
      {"aifc FL32", Form("AIFC", AiffChunk("COMM", CommBody(1, 2, 32, 44100.0, "FL32")) + AiffChunk("SSND", SsndBody(BE32(0x40490FDBu) + BE32(0xC0000000u)))),
       {3.14159274f, -2.0f}, 44100},
  };
  testsupport::TempDir dir;
  for (const ValueCase& c : cases) {
    AudioFileReader reader;
    ASSERT_EQ(OpenBytes(dir, "v", c.bytes, reader), kAudioFile_Ok) << c.name;
    EXPECT_EQ(reader.GetSampleRate(), c.rate) << c.name;
    ASSERT_EQ(reader.GetNumFrames(), c.channel0.size()) << c.name;
    const float* got = reader.GetChannel(0, false);
    ASSERT_NE(got, nullptr) << c.name;
    // Each mismatch names the case and the sample index.
    for (size_t k = 0; k < c.channel0.size(); ++k) EXPECT_EQ(got[k], c.channel0[k]) << c.name << " [" << k << "]";
  }
}

}  // namespace
