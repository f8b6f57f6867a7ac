// Under a limit on threads, the editor opens and draws with the threads it gets, on its
// own thread if none, and draws the same picture as with all of them. The host runs with a
// preloaded library that refuses thread starts after a number of them and reports four
// processors, so that the editor wants three drawing threads on any machine; at 1744 x 1264
// its large drawing is shared out in bands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/png_image.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

struct Starts {
  long started = -1, refused = -1;
};

// What the preloaded library reports at the host's exit.
Starts ReportedStarts(const std::string& err) {
  Starts s;
  const size_t at = err.find("refuse_threads: ");
  if (at != std::string::npos) std::sscanf(err.c_str() + at, "refuse_threads: %ld started, %ld refused", &s.started, &s.refused);
  return s;
}

}  // namespace

TEST(ThreadLimit, TheEditorOpensAndDrawsWithTheThreadsItGets) {
  testsupport::TempDir home, dir;
  const auto draw = [&](int allowed, const std::string& png) {
    return testsupport::RunCommand(
        std::string(PLENDOR_BIN_DIR) + "/plendor-host",
        {"--set", "Online Update Check=0", "editor", png, "--size", "1744x1264"},
        {"XDG_DATA_HOME=" + home.Path(), std::string("LD_PRELOAD=") + PLENDOR_REFUSE_THREADS_PRELOAD,
         "REFUSE_THREADS_AFTER=" + std::to_string(allowed), "REFUSE_THREADS_PROCESSORS=4"});
  };
  const testsupport::CommandResult all = draw(1000, dir / "all.png");
  ASSERT_EQ(all.exitCode, 0) << all.err;
  const Starts unlimited = ReportedStarts(all.err);
  ASSERT_GE(unlimited.started, 3) << all.err;
  const testsupport::PngImage want = testsupport::ReadPng(dir / "all.png");
  for (int allowed : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << allowed << " thread starts allowed");
    const std::string png = dir / ("limited" + std::to_string(allowed) + ".png");
    const testsupport::CommandResult r = draw(allowed, png);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (r.exitCode != 0) continue;
    EXPECT_GT(ReportedStarts(r.err).refused, 0) << r.err;
    const testsupport::PngImage got = testsupport::ReadPng(png);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_TRUE(got.rgba == want.rgba);
  }
}
