// Opening a file a user names: one rule for every reader, a reason for every refusal, and
// one path-length rule with no shortening.
#include "platform/files/outside_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/files/path_rule.h"
#include "platform/plug/utf8_repair.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

// Each case pairs a path and a byte limit with the reason expected back; an empty reason means the
// read succeeded and the bytes must be "12345".
TEST(OutsideFile, RefusalsSayWhy) {
  TempDir dir;
  WriteFile(dir / "small", "12345");
  mkfifo((dir / "pipe.qvp").c_str(), 0666);  // nobody writes: an open that blocks never returns
  mkdir((dir / "folder.qvp").c_str(), 0777);
  const std::string deep = dir.Path() + "/" + std::string(200, 'd');
  std::string tooLong = dir.Path();
  while (tooLong.size() <= kMaxPathBytes) tooLong += "/" + std::string(200, 'd');
  struct Case {
    std::string path;
    size_t limit;
    std::string why;  // "" for a file that reads
  };
  // The limit is inclusive: the five-byte file reads under a limit of 5 and is refused under 4.
  // "small/x" uses a file as a folder, and a 256-byte name exceeds the 255 allowed per name.
  const Case cases[] = {
      {dir / "small", 5, ""},
      {dir / "small", 4, "the file is larger than 4 bytes"},
      {dir / "missing", 100, "no such file or folder"},
      {dir / "pipe.qvp", 100, "it is not a regular file"},
      {dir / "folder.qvp", 100, "it is a folder"},
      {dir / "small/x", 100, "a part of the path is not a folder"},
      {tooLong, 100, "the path is longer than 4095 bytes"},
      {dir / std::string(256, 'n'), 100, "a name in the path is longer than 255 bytes"},
      {"", 100, "the path is empty"},
  };
  for (const Case& c : cases) {
    // Traces only the first 80 characters, so the long paths do not flood the output.
    SCOPED_TRACE(c.path.substr(0, 80));
    std::string bytes;
    EXPECT_EQ(ReadOutsideFile(c.path, c.limit, bytes), c.why);
    if (c.why.empty()) {
      EXPECT_EQ(bytes, "12345");
    }
  }
}

// Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), one per character start.
size_t Characters(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

TEST(PathRule, LongPathsAreShortenedInTheMiddleForMessages) {
  const std::string name = "/the-file-name-that-matters.qvp";
  const std::string e = "\xC3\xA9";  // two bytes, one character
  // Two-byte characters are mixed in at various places, so a cut may fall next to one.
  const std::string paths[] = {
      "/" + std::string(100, 'a') + name,
      "/" + std::string(30, 'a') + e + e + e + std::string(30, 'b') + name,
      "/" + e + std::string(15, 'a') + e + e + e + e + std::string(30, 'b') + name,
      "/" + std::string(16, 'a') + e + e + std::string(16, 'b') + e + e + e + e + name,
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::string shown = ShortenPathMiddle(path);
    // The shortened form holds exactly 56 characters, keeps the first two bytes and the whole file
    // name at the end, and marks the cut with "...".
    EXPECT_EQ(Characters(shown), 56u);
    EXPECT_EQ(RepairUtf8(shown), shown);  // no character split at either cut
    EXPECT_EQ(shown.substr(0, 2), path.substr(0, 2));
    EXPECT_NE(shown.find("..."), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - name.size()), name);
  }
  // A short path comes back unchanged.
  EXPECT_EQ(ShortenPathMiddle("/short/path.qvp"), "/short/path.qvp");
  const std::string message = FileMessage("/" + std::string(5000, 'a') + name, "permission denied");
  // The message ends with the path's file name, a newline and the reason; 18 is the length of
  // "\npermission denied".
  EXPECT_EQ(message.substr(message.size() - name.size() - 18), name + "\npermission denied");
}

}  // namespace
