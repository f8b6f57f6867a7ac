// The project's state file is saved by the system's one save rule: through a symbolic link
// into the file it names, with the old file's permissions, under any valid name.
#include "hosts/plendor_window/project_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "hosts/common/plugin_state.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

struct Case {
  const char* what;
  std::string file;  // the file the state lands in, below the folder
  std::string given;  // the --state path, below the folder
  bool link;
};

TEST(ProjectStateFile, SavedIntoTheLinkedFileKeepingItsPermissions) {
  testsupport::ScopedUserDataHome home;
  const std::string longName = std::string(248, 's') + ".state";  // 254 bytes
  const Case cases[] = {
      {"a private file", "project.state", "project.state", false},
      {"a link to a private file elsewhere", "real/project.state", "link.state", true},
      {"a name of 254 bytes", longName, longName, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PluginInstance plugin(PLENDOR_SCENE_PLUGIN_PATH);
    plugin.Initialize();
    TempDir dir;
    mkdir((dir / "real").c_str(), 0777);
    WriteWholeFile(dir / c.file, GetState(plugin), "state file");
    chmod((dir / c.file).c_str(), 0600);
    if (c.link) symlink((dir / c.file).c_str(), (dir / c.given).c_str());

    ProjectState state(plugin, dir / c.given);
    plugin.SetParameter(3, 1.0);
    EXPECT_NE(state.SaveAtExit().find("saved"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(dir / c.file, "state file"), GetState(plugin));
    struct stat info {};
    ASSERT_EQ(lstat((dir / c.given).c_str(), &info), 0);
    EXPECT_EQ(S_ISLNK(info.st_mode), c.link);
    ASSERT_EQ(stat((dir / c.file).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
  }
}

}  // namespace
