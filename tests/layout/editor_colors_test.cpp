/*
 * Pins the colour helpers by value: the hex parser's lenient edge cases, the band ramp's stops,
 * blending and clamping, and linear blending of all four channels with its out-of-range cases.
 */
#include <gtest/gtest.h>

#include "core/plendor_v4.h"
#include "editor/editor_colors.h"

namespace {

TEST(EditorColorsTest, ColorFromHexString) {
  // IColor takes alpha first; 0x13, 0x16 and 0x1a give 19, 22 and 26.
  EXPECT_EQ(PlendorV4::ColorFromHexString("#13161a", 128), IColor(128, 19, 22, 26));
  EXPECT_EQ(PlendorV4::ColorFromHexString("#c5c6c7", 255), IColor(255, 197, 198, 199));
  EXPECT_EQ(PlendorV4::ColorFromHexString("#", 7), IColor(7, 0, 0, 0));
  EXPECT_EQ(PlendorV4::ColorFromHexString("", 9), IColor(9, 0, 0, 0));
  // Any first character is skipped; reading stops at the first non-digit.
  EXPECT_EQ(PlendorV4::ColorFromHexString("x00ff00", 255), IColor(255, 0, 255, 0));
  // Two digits are read as one number and land in blue, so the value fills from the low byte: 0xff
  // gives 255.
  EXPECT_EQ(PlendorV4::ColorFromHexString("#ff", 255), IColor(255, 0, 0, 255));
  EXPECT_EQ(PlendorV4::ColorFromHexString("#12zz", 255), IColor(255, 0, 0, 18));
}

TEST(EditorColorsTest, BandColorRampStopsAndBlend) {
  EXPECT_EQ(BandColorRamp(0, 7, 0), IColor(255, 231, 33, 75));
  EXPECT_EQ(BandColorRamp(0, 7, 3), IColor(255, 126, 188, 111));
  EXPECT_EQ(BandColorRamp(0, 7, 7), IColor(255, 135, 45, 138));
  EXPECT_EQ(BandColorRamp(0, 7, 99), IColor(255, 135, 45, 138));  // clamped
  // Half-way from stop 0 to stop 1, truncated.
  EXPECT_EQ(BandColorRamp(0, 7, 0.5), IColor(255, 236, 72, 62));
  EXPECT_EQ(BandColorRamp(2, 2, 2), IColor(255, 0, 0, 0));  // a range of no width
}

TEST(EditorColorsTest, BlendColor) {
  const IColor a(255, 0, 0, 0), b(55, 200, 100, 51);
  EXPECT_EQ(BlendColor(a, b, 0, 1, 0), a);
  EXPECT_EQ(BlendColor(a, b, 0, 1, 1), b);
  // At 0.5 each channel lands half-way and is truncated: 51 gives 25, and alpha 255 and 55 give
  // 155.
  EXPECT_EQ(BlendColor(a, b, 0, 1, 0.5), IColor(155, 100, 50, 25));
  EXPECT_EQ(BlendColor(a, b, 0, 1, -3), a);
  EXPECT_EQ(BlendColor(a, b, 1, 1, 1), a);
}

}  // namespace
