// The editor's artwork: every strip the layout loads is in resources/ at 1x and 2x, its
// height a whole number of frames, and the committed files are what the generator draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "tests/support/run_command.h"

namespace {

// frames is the number of images stacked in the strip, so the strip's height must divide evenly by
// it.
struct Strip {
  const char* file;
  int frames;
};

// The layout's artwork table, names and frame counts exactly as the layout loads them.
constexpr Strip kStrips[] = {
    {"button_resize.png", 2},
    {"main_ovl.png", 1},
    {"quorvane_logo.png", 1},
    {"top_ovl.png", 1},
    {"left_ovl.png", 1},
    {"right_ovl.png", 1},
    {"right1_ovl.png", 1},
    {"filtercurve_ovl.png", 1},
    {"bottom_ovl.png", 1},
    {"button_previous.png", 2},
    {"button_next.png", 2},
    {"pluginmenu.png", 2},
    {"iconupdateavailable.png", 2},
    {"selector_os.png", 3},
    {"selector_filtermode.png", 7},
    {"filter_source.png", 5},
    {"selector_phaseinvert.png", 2},
    {"link.png", 2},
    {"gainmatch.png", 2},
    {"led_levmatchgainactive.png", 2},
    {"button_undo.png", 2},
    {"button_redo.png", 2},
    {"bandframe.png", 2},
    {"simple_knob.png", 2},
    {"solo_knob.png", 2},
    {"filter_selector.png", 16},
    {"selector_slope.png", 16},
    {"scale.png", 101},
    {"offset.png", 101},
    {"selector_analyzerspeed.png", 6},
    {"Freeze.png", 2},
    {"bypass.png", 2},
    {"Reset.png", 2},
    {"levmatch.png", 3},
    {"showcurveall.png", 2},
    {"showcurveleft.png", 2},
    {"showcurveright.png", 2},
    {"showcurvemid.png", 2},
    {"showcurveside.png", 2},
    {"setup_button.png", 2},
    {"resize_button.png", 2},
    {"meter_bg_full_left.png", 1},
    {"meter_bg_full_right.png", 1},
    {"meter_full_led.png", 1},
    {"peak_LED.png", 11},
    {"mastermetermode.png", 5},
    {"mastermetechannelrmode.png", 6},
};

// ok stays false when the file is missing, too short, or not a PNG starting with IHDR; width and
// height are then 0.
struct PngSize {
  bool ok = false;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Width and height from the PNG signature and its first chunk, which must be IHDR.
PngSize ReadPngSize(const std::string& path) {
  // 24 bytes cover the 8-byte signature, the first chunk's 4-byte length and 4-byte type, and
  // IHDR's width and height.
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {};
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(kSignature, kSignature + 8, head)) return {};
  // The chunk type sits at bytes 12 to 15, after the signature and the length field.
  if (std::string(reinterpret_cast<const char*>(head + 12), 4) != "IHDR") return {};
  // PNG stores integers big-endian; the bytes 00 00 01 00 give 256.
  auto be32 = [&](int at) {
    return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
           uint32_t(head[at + 3]);
  };
  return {true, be32(16), be32(20)};
}

// Paths are built from PLENDOR_SOURCE_DIR, so the test reads the committed resources directory
// rather than a copy.
std::string Resource(const std::string& file) {
  return std::string(PLENDOR_SOURCE_DIR) + "/resources/" + file;
}

std::string At2x(const std::string& file) {
  return file.substr(0, file.size() - 4) + "@2x.png";
}

TEST(Artwork, EveryStripIsThereAtBothScalesWithWholeFrames) {
  for (const Strip& s : kStrips) {
    SCOPED_TRACE(s.file);
    const PngSize one = ReadPngSize(Resource(s.file));
    // ASSERT ends the whole test at the first missing strip, so the strips after it go unchecked
    // in that run.
    ASSERT_TRUE(one.ok) << "missing or not a PNG: " << Resource(s.file);
    EXPECT_GT(one.width, 0u);
    EXPECT_GE(one.height, uint32_t(s.frames));
    // A 101-frame strip 2020 pixels high passes with 20-pixel frames; 2021 would fail.
    EXPECT_EQ(one.height % s.frames, 0u) << "height " << one.height << ", " << s.frames << " frames";

    const PngSize two = ReadPngSize(Resource(At2x(s.file)));
    ASSERT_TRUE(two.ok) << "missing or not a PNG: " << Resource(At2x(s.file));
    // The 2x file must be exactly double in both dimensions, so its frames divide evenly as well.
    EXPECT_EQ(two.width, 2 * one.width);
    EXPECT_EQ(two.height, 2 * one.height);
  }
}

TEST(Artwork, CommittedStripsAreWhatTheGeneratorDraws) {
  // The generator runs in check mode against the resources directory, and its exit code decides
  // the test. On failure its stdout and stderr are printed.
  const auto result = testsupport::RunCommand(
      PLENDOR_PYTHON, {std::string(PLENDOR_SOURCE_DIR) + "/tools/make_artwork.py", "--check",
                       "--out", std::string(PLENDOR_SOURCE_DIR) + "/resources"});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
}

}  // namespace
