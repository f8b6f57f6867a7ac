// Where the chunks after the audio of an unsized WAV or AIFF begin: the one-pass scan finds
// the place the rule's plain reading finds (every place tried, the chunks followed from each
// to the end), on files built to test it, hostile ones and random ones, in any byte order.
#include "hosts/common/trailing_chunks.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "hosts/common/audio_file.h"
#include "tests/reader/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using readertest::BE32;
using readertest::Chunk;
using readertest::LE32;

// The size of the chunk whose tag is at `at`.
uint32_t Size(const std::string& b, uint64_t at, bool bigEndian) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t byte = uint8_t(b[size_t(at) + 4 + size_t(i)]);
    v |= bigEndian ? byte << (24 - 8 * i) : byte << (8 * i);
  }
  return v;
}

// The rule read plainly: from every place in turn, follow the chunks to the end.
uint64_t EveryPlaceTried(const std::string& b, uint64_t from, bool bigEndian) {
  const uint64_t end = b.size();
  const auto printable = [&](uint64_t at) {
    for (int i = 0; i < 4; ++i)
      if (uint8_t(b[size_t(at) + size_t(i)]) < 0x20 || uint8_t(b[size_t(at) + size_t(i)]) > 0x7E) return false;
    return true;
  };
  for (uint64_t p = from; p + 8 <= end; ++p) {
    if (!printable(p) || p + 8 + Size(b, p, bigEndian) > end) continue;
    uint64_t at = p;
    bool whole = true;
    while (whole && at + 8 <= end) {
      whole = printable(at);
      const uint32_t size = Size(b, at, bigEndian);
      at += 8 + uint64_t(size) + (size & 1u);
    }
    if (whole && (at == end || at == end + 1)) return p;
  }
  return end;
}

class TrailingChunks : public ::testing::Test {
 protected:
  // The scan's answer on `bytes` written to a file (a new one each time: rewriting one
  // may wait for the disk).
  uint64_t Scan(const std::string& bytes, uint64_t from, bool bigEndian) {
    const std::string path = mDir / std::to_string(mFiles++);
    testsupport::WriteFile(path, bytes);
    const int fd = open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    const uint64_t place = FirstChunksToTheEnd(fd, from, bytes.size(), bigEndian);
    close(fd);
    return place;
  }

  testsupport::TempDir mDir;
  int mFiles = 0;
};

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The header of a 16-bit mono WAV or AIFF whose sample chunk says `size`; the audio follows.
std::string Header(bool aiff, uint32_t size) {
  if (aiff)
    return "FORM" + BE32(0) + "AIFFCOMM" + BE32(18) + std::string("\0\1\0\0\0\0\0\x10\x40\x0e\xbb\x80\0\0\0\0\0\0", 18) +
           "SSND" + BE32(size) + std::string(8, '\0');
  return "RIFF" + LE32(0) + "WAVEfmt " + LE32(16) + readertest::FmtBody(1, 1, 48000, 16) + "data" + LE32(size);
}

TEST_F(TrailingChunks, TheScanFindsThePlaceEveryPlaceTriedFinds) {
  const std::string info = "INFO" + Chunk("ISFT", std::string("Lavf58.76.100\0", 14), false);
  std::mt19937 rng(5);
  const auto noise = [&](size_t n) {
    std::string s(n, '\0');
    for (auto& c : s) c = char(rng());
    return s;
  };
  const struct {
    const char* what;
    bool aiff;
    std::string audio;  // everything after the header
  } cases[] = {
      {"records of a printable tag and no size, the last one's size past the end", false,
       Repeat(std::string("AAAA\0\0\0\0", 8), 8192) + "AAAA" + LE32(0x7fffffff)},
      {"the same in AIFF", true, Repeat(std::string("AAAA\0\0\0\0", 8), 4096) + "AAAA" + BE32(0x7fffffff)},
      {"records that do reach the end: all of it is chunks", false, Repeat(std::string("AAAA\0\0\0\0", 8), 2000)},
      {"noise, then LIST", false, noise(9600) + Chunk("LIST", info, false)},
      {"noise, then LIST and id3", false,
       noise(9600) + Chunk("LIST", info, false) + Chunk("id3 ", std::string("ID3\4\0\0\0\0\0\0", 10), false)},
      {"8-bit audio of odd bytes, a pad byte and LIST", false, noise(4801) + std::string(1, '\0') + Chunk("LIST", info, false)},
      {"8-bit audio of even bytes and LIST", false, noise(4800) + Chunk("LIST", info, false)},
      {"AIFF noise, then ANNO", true, noise(9600) + Chunk("ANNO", "rendered by a recorder", true)},
      {"noise, then a chunk whose size is 0xFFFFFFFF", false, noise(4800) + "LIST" + LE32(0xFFFFFFFF) + "tail"},
      {"noise, then LIST, then a chunk whose size is 0xFFFFFFFF", false,
       noise(4800) + Chunk("LIST", info, false) + "JUNK" + LE32(0xFFFFFFFF)},
      {"noise, two stray bytes and LIST", false, noise(9600) + "\x7f\x7f" + Chunk("LIST", info, false)},
      {"an odd last chunk without its pad byte", false, noise(9600) + "LIST" + LE32(5) + "abcde"},
      {"an even last chunk one byte short", false, noise(9600) + "LIST" + LE32(6) + "abcde"},
      {"printable audio", false, std::string(9600, 'x') + Chunk("LIST", info, false)},
      {"nothing but noise", false, noise(9600)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const uint32_t size : {0u, 0xFFFFFFFFu}) {
      const std::string bytes = Header(c.aiff, size) + c.audio;
      const uint64_t audioAt = Header(c.aiff, size).size();
      EXPECT_EQ(Scan(bytes, audioAt, c.aiff), EveryPlaceTried(bytes, audioAt, c.aiff));
    }
  }
}

// Random files of noise and of chunks whose sizes lead to other chunks, to the end, one
// byte past it or nowhere, scanned in both byte orders from several places.
TEST_F(TrailingChunks, RandomFilesOfChunksAndNoise) {
  std::mt19937 rng(11);
  int found = 0;
  for (int file = 0; file < 300; ++file) {
    std::string bytes;
    const int pieces = 1 + int(rng() % 12);
    for (int i = 0; i < pieces; ++i) {
      switch (rng() % 4) {
        case 0:
          for (size_t n = rng() % 40; n > 0; --n) bytes += char(rng());
          break;
        case 1:
          for (size_t n = rng() % 40; n > 0; --n) bytes += char(0x20 + rng() % 95);
          break;
        default: {
          const uint32_t body = rng() % 24;
          std::string tag(4, ' ');
          for (auto& t : tag) t = char(0x20 + rng() % 95);
          const bool bigEndian = rng() % 2;
          bytes += tag + (bigEndian ? BE32(body) : LE32(body)) + std::string(body + (rng() % 3 == 0 ? body & 1 : 0), 'z');
        }
      }
    }
    for (const bool bigEndian : {false, true})
      for (const uint64_t from : {uint64_t(0), uint64_t(1), uint64_t(bytes.size() / 3), uint64_t(bytes.size())}) {
        SCOPED_TRACE("file " + std::to_string(file) + " from " + std::to_string(from));
        const uint64_t want = EveryPlaceTried(bytes, from, bigEndian);
        EXPECT_EQ(Scan(bytes, from, bigEndian), want);
        found += want < bytes.size();
      }
  }
  EXPECT_GT(found, 100);  // the files hold chunks to the end often enough to test both answers
}

// The scan reads 1 MiB at a time from the end: a chunk whose tag or size straddles the
// border between two reads, and one whose size leads across several, are found as well.
TEST_F(TrailingChunks, ChunksAcrossTheBlocksTheFileIsReadIn) {
  constexpr uint64_t kBlock = 1 << 20;
  for (const uint64_t before : {uint64_t(0), uint64_t(1), uint64_t(3), uint64_t(5), uint64_t(9)}) {
    for (const uint64_t length : {kBlock + 100, 3 * kBlock + 1}) {
      SCOPED_TRACE(std::to_string(length) + " bytes, the tag " + std::to_string(before) + " bytes before a border");
      // The places are read in blocks that end at the last place a chunk fits.
      const uint64_t border = length - 8 + 1 - kBlock;
      const uint64_t at = border - before;
      // A last chunk of an even or an odd length, so that the first one's size leads to it.
      const std::string tail = (length - at) % 2 == 0 ? Chunk("LIST", std::string(40, 'i'), false)
                                                      : "LIST" + LE32(5) + "abcde";
      std::string bytes(size_t(at), '\x01');
      bytes += "JUNK" + LE32(uint32_t(length - tail.size() - at - 8));
      bytes.resize(size_t(length - tail.size()), '\x02');
      bytes += tail;
      ASSERT_EQ(bytes.size(), length);
      EXPECT_EQ(Scan(bytes, 12, false), at);
      EXPECT_EQ(EveryPlaceTried(bytes, 12, false), at);
    }
  }
}

// A file of such records read whole: every byte after the header is audio.
TEST_F(TrailingChunks, TheHostileFileReadsAsAudio) {
  const std::string bytes = Header(false, 0) + Repeat(std::string("AAAA\0\0\0\0", 8), 8192) + "AAAA" + LE32(0x7fffffff);
  std::string riff = bytes;
  const std::string riffSize = LE32(uint32_t(bytes.size() - 8));
  riff.replace(4, 4, riffSize);
  testsupport::WriteFile(mDir / "x.wav", riff);
  const AudioData audio = ReadAudioFile(mDir / "x.wav");
  EXPECT_EQ(audio.Frames(), (bytes.size() - 44) / 2);
  EXPECT_TRUE(audio.sizeOmitted);
}

}  // namespace
