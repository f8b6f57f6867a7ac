// The editor at the sizes and scales a user can give it, drawn by plendor-host from the
// project's artwork: the layout's panels are only the ground under the overlays, so none of
// their colour may show at any size, and nothing but the plot's own drawing may cross it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/host/png_image.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using Image = testsupport::PngImage;
using testsupport::ReadPng;

// The upper and the large background panel's colour.
constexpr uint32_t kPanelColour = 0x941c12;
// The overlays' body colour, which the plot must never show as a band of its own.
constexpr uint32_t kBodyColour = 0x101113;

struct Count {
  long pixels = 0;
  int firstX = -1, firstY = -1;
  void Add(int x, int y) {
    if (pixels++ == 0) firstX = x, firstY = y;
  }
};

std::ostream& operator<<(std::ostream& os, const Count& c) {
  os << c.pixels << " pixels";
  if (c.pixels) os << ", the first at (" << c.firstX << ", " << c.firstY << ")";
  return os;
}

class EditorSizesTest : public ::testing::Test {
 protected:
  Image Draw(int width, int height, bool large, const char* scale) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const testsupport::CommandResult r = testsupport::RunCommand(
        std::string(PLENDOR_BIN_DIR) + "/plendor-host",
        {"--set", "Online Update Check=0", "--set", std::string("Large Scope=") + (large ? "1" : "0"), "editor",
         mDir / "out.png", "--size", size, "--scale", scale},
        {"XDG_DATA_HOME=" + mHome.Path()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadPng(mDir / "out.png");
  }
  testsupport::TempDir mHome;
  testsupport::TempDir mDir;
};

TEST_F(EditorSizesTest, NoPanelColourShowsAndNothingCrossesThePlotAtAnySize) {
  const struct {
    int width, height;
    bool large;
    const char* scale;
  } cases[] = {
      {872, 632, false, "1"},    {872, 632, true, "0.5"},    {1000, 700, false, "1"},
      {1000, 700, true, "1"},    {1001, 701, false, "1.5"},  {1001, 701, true, "0.75"},
      {1744, 1264, false, "1"},  {1744, 1264, true, "1"},    {1303, 905, true, "2"},
      {2616, 1896, false, "1"},  {2616, 1896, true, "1"},    {960, 640, false, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.large ? " large" : " compact") +
                 " at scale " + c.scale);
    const Image image = Draw(c.width, c.height, c.large, c.scale);
    const double scale = std::stod(c.scale);
    // The device pixels the editor covers whole.
    ASSERT_EQ(image.width, int(std::floor(c.width * scale + 1e-6)));
    ASSERT_EQ(image.height, int(std::floor(c.height * scale + 1e-6)));

    Count panel;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (image.At(x, y) == kPanelColour) panel.Add(x, y);
    EXPECT_EQ(panel.pixels, 0) << "the background panel shows: " << panel;

    // The plot's rectangle in device pixels, less the pixel its edges may share. A seam is a
    // run of the body colour along a row or a column; a pixel or two of it are the plot's
    // own anti-aliasing.
    const int left = int(std::ceil(92 * scale)) + 1;
    const int top = int(std::ceil(84 * scale)) + 1;
    const int right = int(std::floor((c.width - 82) * scale)) - 1;
    const int bottom = int(std::floor((c.height - (c.large ? 28 : 204)) * scale)) - 1;
    constexpr int kSeamRun = 8;
    Count body;
    std::vector<int> down(size_t(right - left), 0);
    for (int y = top; y < bottom; ++y) {
      int along = 0;
      for (int x = left; x < right; ++x) {
        const bool isBody = image.At(x, y) == kBodyColour;
        along = isBody ? along + 1 : 0;
        int& run = down[size_t(x - left)];
        run = isBody ? run + 1 : 0;
        if (along == kSeamRun || run == kSeamRun) body.Add(x, y);
      }
    }
    EXPECT_EQ(body.pixels, 0) << "an overlay's edge crosses the plot, runs ending at: " << body;
  }
}

}  // namespace
