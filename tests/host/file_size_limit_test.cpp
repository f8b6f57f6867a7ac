// Saving past the process's file-size limit (ulimit -f): the host reports it and keeps the
// old file, instead of being ended by SIGXFSZ with a temporary file left beside it, and
// prints nothing that reads as success before the failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::CommandResult;

TEST(FileSizeLimit, ASaveTooLargeFailsWithItsReasonAndKeepsTheOldFile) {
  testsupport::TempDir home, dir;
  const std::string in = dir / "in.wav";
  // An input larger than the limit: only writing is limited.
  {
    const CommandResult made = testsupport::RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host",
                                                       {"render", PLENDOR_SOURCE_DIR "/resources/examples/example.wav", in},
                                                       {"XDG_DATA_HOME=" + home.Path()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
  }
  const struct {
    const char* file;
    std::vector<std::string> args;
  } cases[] = {
      {"old.state", {"state-save"}},
      {"old.wav", {"render", in}},
      {"old.png", {"--plugin", PLENDOR_SCENE_PLUGIN_PATH, "editor"}},
  };
  // Old files of the kinds the commands replace, made without the limit.
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(dir / c.file);
    if (args[0] == "render") args[1] = PLENDOR_SOURCE_DIR "/resources/examples/example.wav";
    const CommandResult made =
        testsupport::RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host", args, {"XDG_DATA_HOME=" + home.Path()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string old = dir / c.file;
    const std::string before = testsupport::ReadFile(old);
    std::vector<std::string> args = {"-c", "ulimit -f 1 && exec \"$@\"", "sh", std::string(PLENDOR_BIN_DIR) + "/plendor-host"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(old);
    const CommandResult r = testsupport::RunCommand("/bin/sh", args, {"XDG_DATA_HOME=" + home.Path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot write "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("'" + old + "': file too large"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // render's latency comes only with its output
    EXPECT_EQ(testsupport::ReadFile(old), before);
  }
  EXPECT_EQ(testsupport::DirectoryEntries(dir.Path()),
            (std::vector<std::string>{"in.wav", "old.png", "old.state", "old.wav"}));  // no temporary left
}

}  // namespace
