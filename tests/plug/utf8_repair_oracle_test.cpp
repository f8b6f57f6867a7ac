// RepairUtf8 against Python's decoder (with a handler that replaces one byte at a time)
// on random byte strings drawn mostly from the ranges where the rules bite.
#include "platform/plug/utf8_repair.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace {

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[3];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

TEST(RepairUtf8, AgreesWithPythonsDecoderOnRandomBytes) {
  // Bytes drawn mostly from the lead and continuation ranges, where the rules bite.
  std::mt19937 rng(15);
  const std::vector<int> pool = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4,
                                 0xF5, 0xF8, 0xFF};
  std::vector<std::string> inputs;
  std::string lines;
  for (int n = 0; n < 400; ++n) {
    std::string s;
    const int length = 1 + int(rng() % 12);
    for (int i = 0; i < length; ++i) s += char(pool[rng() % pool.size()]);
    inputs.push_back(s);
    lines += Hex(s) + "\n";
  }
  const std::string out = testsupport::RunOracle("utf8_repair.py", {}, lines);
  std::vector<std::string> expected;
  size_t start = 0;
  for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
    expected.push_back(out.substr(start, nl - start));
  ASSERT_EQ(expected.size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i)
    EXPECT_EQ(Hex(RepairUtf8(inputs[i])), expected[i]) << "input " << Hex(inputs[i]);
}

}  // namespace
