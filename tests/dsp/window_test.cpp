/*
 * Tests MakeWindow against an external Python oracle for types 0 to 13, the fallback of other
 * types to Hamming, unit-sum scaling and the Hann-squared peak. It also tests that Sinc is the
 * unnormalised sin(x)/x, with its value at zero filled in.
 */
#include "engine/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sinc.h"
#include "tests/support/oracle.h"

namespace {

// Takes ownership of the array MakeWindow returns, so it is released with delete[] when the
// pointer goes out of scope.
std::unique_ptr<double[]> Make(unsigned n, unsigned type, bool unitSum) {
  return std::unique_ptr<double[]>(MakeWindow(n, static_cast<WindowType>(type), unitSum));
}

TEST(MakeWindow, EqualsScipyAndNumpyWhereTheDefinitionsAgree) {
  const unsigned sizes[] = {7u, 64u, 1001u};
  std::string request;
  // Writes one "n type" request line per case, 42 in all; the reply is one flat list, read back in
  // the same order, of 14 × (7 + 64 + 1001) = 15008 values.
  for (unsigned type = 0; type <= 13; ++type) {
    for (unsigned n : sizes) request += std::to_string(n) + " " + std::to_string(type) + "\n";
  }
  const auto ref = testsupport::ParseDoubles(testsupport::RunOracle("windows.py", {}, request));
  size_t at = 0;
  for (unsigned type = 0; type <= 13; ++type) {
    for (unsigned n : sizes) {
      const auto ours = Make(n, type, false);
      ASSERT_LE(at + n, ref.size());
      for (unsigned j = 0; j < n; ++j) {
        EXPECT_NEAR(ours[j], ref[at + j], 1e-12) << "type " << type << " n " << n << " j " << j;
      }
      at += n;
    }
  }
  // Also catches a reply that has more values than were asked for.
  EXPECT_EQ(at, ref.size());
}

TEST(MakeWindow, UnknownTypesAreHamming) {
  const auto hamming = Make(33, kWindow_Hamming, false);
  for (unsigned type : {14u, 99u, 0xffffffffu}) {
    const auto w = Make(33, type, false);
    for (int j = 0; j < 33; ++j) EXPECT_EQ(w[j], hamming[j]) << type;
  }
}

TEST(MakeWindow, UnitSumDividesBySum) {
  const auto rect = Make(50, kWindow_Rectangular, true);
  for (int j = 0; j < 50; ++j) EXPECT_DOUBLE_EQ(rect[j], 1.0 / 50.0);
  const auto raw = Make(100, kWindow_BlackmanHarris7, false);
  const auto unit = Make(100, kWindow_BlackmanHarris7, true);
  double sum = 0.0, rawSum = 0.0;
  for (int j = 0; j < 100; ++j) {
    sum += unit[j];
    rawSum += raw[j];
  }
  EXPECT_NEAR(sum, 1.0, 1e-12);
  EXPECT_NEAR(unit[37], raw[37] / rawSum, 1e-15);
}

TEST(MakeWindow, HannSquaredIsNotNormalised) {
  const auto w = Make(4096, kWindow_HannSquared, false);
  EXPECT_EQ(w[0], 0.0);
  // With 4096 points the centre lies between samples 2047 and 2048, and both reach 1 without any
  // scaling.
  EXPECT_NEAR(w[2047], 1.0, 1e-6);
  EXPECT_NEAR(w[2048], 1.0, 1e-6);
}

TEST(Sinc, FillsTheSingularity) {
  EXPECT_EQ(Sinc(0.0), 1.0);
  EXPECT_EQ(Sinc(5e-15), 1.0);
  EXPECT_DOUBLE_EQ(Sinc(1.0), std::sin(1.0));
  EXPECT_NEAR(Sinc(3.14159265358979323846), 0.0, 1e-16);
}

}  // namespace
