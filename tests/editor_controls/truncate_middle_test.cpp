/*
 * Checks TruncateMiddle, which shortens text to n characters by keeping a head and a tail around "
 * ... ". The cases show that text of n characters or more is shortened, while shorter text, or any
 * n below 7, is left whole. Characters are counted as whole UTF-8 sequences, and stray bytes are
 * counted singly.
 */
#include "editor/truncate_middle.h"

#include <gtest/gtest.h>

namespace {

// One case: the input, the limit n and the exact expected output.
struct TruncateCase {
  const char* input;
  int n;
  const char* expected;
};

class TruncateMiddleTest : public ::testing::TestWithParam<TruncateCase> {};

TEST_P(TruncateMiddleTest, ShortensToNCharacters) {
  const TruncateCase& c = GetParam();
  EXPECT_EQ(TruncateMiddle(c.input, c.n), c.expected);
}

// For n = 20 the head keeps 8 characters and the tail 7, plus the 5 of " ... ": "Twenty c" + " ...
// " + "ters ok" is 20. For n = 7 it is 1 + 5 + 1. An incomplete sequence counts byte by byte, so
// the head keeps only its first byte.
INSTANTIATE_TEST_SUITE_P(
    Names, TruncateMiddleTest,
    ::testing::Values(
        TruncateCase{"", 20, ""},
        TruncateCase{"Nineteen characters", 20, "Nineteen characters"},    // 19: whole
        TruncateCase{"Twenty characters ok", 20, "Twenty c ... ters ok"},  // 20: shortened too
        TruncateCase{"A much longer preset name than fits", 20, "A much l ... an fits"},
        TruncateCase{"Short", 6, "Short"},                                 // n below 7: never cut
        TruncateCase{"Long enough name", 6, "Long enough name"},
        TruncateCase{"abcdefgh", 7, "a ... h"},                            // h = 3: 1 + 5 + 1
        // Whole UTF-8 characters: two-byte letters and a four-byte emoji count as one each.
        TruncateCase{"\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C"
                     "\xF0\x9F\x8E\xB8"
                     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                     20,
                     "\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C ... "
                     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
        TruncateCase{"\xF0\x9F\x8E\xB8\xF0\x9F\x8E\xB8\xF0\x9F\x8E\xB8\xF0\x9F\x8E\xB8"
                     "\xF0\x9F\x8E\xB8\xF0\x9F\x8E\xB8\xF0\x9F\x8E\xB8",
                     7, "\xF0\x9F\x8E\xB8 ... \xF0\x9F\x8E\xB8"},
        // A stray byte that starts no character counts as one.
        TruncateCase{"ab\xFF" "defghij", 7, "a ... j"},
        TruncateCase{"\xE2\x82" "bcdefgh", 7, "\xE2 ... h"}));

// Forty three-byte euro signs are cut at every n from 7 to 44. Up to 40, the output must hold n -
// 5 whole signs plus the five bytes of " ... ". Above 40, the text fits and comes back unchanged.
TEST(TruncateMiddle, NeverSplitsACharacter) {
  std::string name;
  for (int i = 0; i < 40; ++i) name += "\xE2\x82\xAC";  // euro signs, three bytes each
  for (int n = 7; n < 45; ++n) {
    const std::string s = TruncateMiddle(name, n);
    size_t euros = 0;
    // Counts non-overlapping signs by stepping three bytes past each match.
    for (size_t p = 0; (p = s.find("\xE2\x82\xAC", p)) != std::string::npos; p += 3) ++euros;
    // Any byte not inside a whole sign lands here, so a split sign would push this above 5.
    const size_t other = s.size() - 3 * euros;
    if (n <= 40) {
      EXPECT_EQ(other, 5u) << n;  // " ... " and nothing broken
      EXPECT_EQ(euros + 5, size_t(n)) << n;
    } else {
      EXPECT_EQ(s, name) << n;
    }
  }
}

}  // namespace
