// plendor-host editor --render with the plug-in's own editor: the picture a render leaves
// is the same whichever way the host renders, however much faster than real time it runs.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "tests/host/png_image.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

void WriteNoise(const std::string& path, double seconds) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
  std::vector<float> frames(size_t(2 * 48000 * seconds));
  for (float& s : frames) s = noise(random);
  sf_writef_float(f, frames.data(), sf_count_t(frames.size() / 2));
  sf_close(f);
}

TEST(EditorRender, ThreadedAndDeterministicRendersLeaveTheSameSpectrogram) {
  testsupport::TempDir dir;
  testsupport::TempDir home;
  WriteNoise(dir / "noise.wav", 2.0);
  std::vector<std::vector<uint8_t>> pictures;
  int width = 0;
  for (const char* mode : {"--deterministic", ""}) {
    std::vector<std::string> args = {"editor", dir / "out.png", "--render", dir / "noise.wav",
                                     "--set", "Show Spectrogram=on"};
    if (*mode) args.push_back(mode);
    const testsupport::CommandResult r = testsupport::RunCommand(
        std::string(PLENDOR_BIN_DIR) + "/plendor-host", args, {"XDG_DATA_HOME=" + home.Path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    testsupport::PngImage picture = testsupport::ReadPng(dir / "out.png");
    width = picture.width;
    pictures.push_back(std::move(picture.rgba));
  }
  ASSERT_EQ(width, 872);
  // The plot inside its axes' labels: two seconds of noise fill a good part of it with the
  // spectrogram, the same rows in both pictures.
  int painted[2] = {0, 0}, differing = 0, total = 0;
  for (int y = 100; y < 420; ++y) {
    for (int x = 130; x < 760; ++x) {
      const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
      for (int p = 0; p < 2; ++p) painted[p] += pictures[size_t(p)][i] > 60;  // the colour map's reds
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(pictures[0][i + size_t(c)] - pictures[1][i + size_t(c)]));
      differing += d > 48;
      ++total;
    }
  }
  EXPECT_GT(painted[0], total / 5) << "the deterministic render shows no spectrogram";
  EXPECT_GT(painted[1], total / 5) << "the threaded render shows no spectrogram";
  EXPECT_LT(differing, total / 100) << "the two renders leave different pictures";
}

}  // namespace
