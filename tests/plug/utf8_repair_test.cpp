/*
 * Checks RepairUtf8 and IsValidUtf8 on fixed cases. Valid text, including an embedded zero byte,
 * passes unchanged. Each byte of a bad or cut-off sequence becomes its own U+FFFD (EF BF BD), and
 * the repaired output always validates. The last check ties the two functions together: an input
 * is valid exactly when repair leaves it unchanged.
 */
#include "platform/plug/utf8_repair.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;
  std::string in;
  std::string out;
};

TEST(RepairUtf8, EachInvalidByteBecomesOneReplacementCharacter) {
  const std::string R = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"ascii", "Master:Telephone", "Master:Telephone"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5"},
      {"lone continuation", "a\x80z", "a" + R + "z"},
      {"truncated at the end", "ab\xE2\x82", "ab" + R + R},
      {"overlong slash", "\xC0\xAF", R + R},
      {"overlong three-byte", "\xE0\x80\xAF", R + R + R},
      {"surrogate", "\xED\xA0\x80", R + R + R},
      {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
      {"latin-1 name", "Caf\xE9 preset", "Caf" + R + " preset"},
      {"invalid lead then valid", "\xFF\xC3\xA9", R + "\xC3\xA9"},
      {"embedded NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RepairUtf8(c.in), c.out) << c.name;
    EXPECT_TRUE(IsValidUtf8(RepairUtf8(c.in))) << c.name;
    EXPECT_EQ(IsValidUtf8(c.in), c.in == c.out) << c.name;
  }
}

}  // namespace
