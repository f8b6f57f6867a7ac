/*
 * Tests the plug-in's user data folders. It checks the base taken from XDG_DATA_HOME or HOME, the
 * modes that new folders and missing parents get under several umasks, and that existing folders
 * keep their modes. It also checks how the ini reader picks a value and that it skips a file that
 * is not regular. ScopedUserDataHome gives each test its own data home, and ScopedUmask puts the
 * process umask back at the end of a scope.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "state/plug_paths.h"
#include "tests/support/temp_dir.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  // Only the permission bits are kept, so the comparison ignores the file-type bits of st_mode.
  return st.st_mode & 07777;
}

class ScopedUmask {
 public:
  // umask returns the mask it replaces. The destructor puts that mask back, so one case's mask
  // does not reach later cases or tests.
  explicit ScopedUmask(mode_t mask) : mPrevious(umask(mask)) {}
  ~ScopedUmask() { umask(mPrevious); }

 private:
  mode_t mPrevious;
};

TEST(PlugPaths, FoldersAreMadeUnderTheUsersUmaskWithMissingParents) {
  // A usual mask, a private one and an open one: 022 expects 0755, 077 expects 0700, and 0 expects
  // 0777.
  for (mode_t mask : {mode_t(022), mode_t(077), mode_t(0)}) {
    testsupport::ScopedUserDataHome home;
    const std::string base = home.Path() + "/deep/share";
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    ScopedUmask scoped(mask);
    IMPlugPaths paths;
    paths.CreateFolders();
    EXPECT_EQ(paths.DataFolder(), base + "/PlendorV4");
    EXPECT_EQ(paths.PresetFolder(), base + "/PlendorV4/AU");
    EXPECT_EQ(ModeOf(paths.DataFolder()), 0777 & ~mask);
    EXPECT_EQ(ModeOf(paths.PresetFolder()), 0777 & ~mask);
    // The missing parent "deep/share" is created as well, with the same mode as the product
    // folders.
    EXPECT_EQ(ModeOf(base), 0777 & ~mask);
    // The process umask is never touched.
    const mode_t now = umask(mask);
    EXPECT_EQ(now, mask);
  }
}

TEST(PlugPaths, ExistingFoldersKeepTheirPermissions) {
  testsupport::ScopedUserDataHome home;
  ASSERT_EQ(mkdir(home.ProductFolder().c_str(), 0700), 0);
  ASSERT_EQ(mkdir((home.ProductFolder() + "/AU").c_str(), 0750), 0);
  IMPlugPaths paths;
  paths.CreateFolders();
  EXPECT_EQ(ModeOf(paths.DataFolder()), 0700u);
  EXPECT_EQ(ModeOf(paths.PresetFolder()), 0750u);
}

TEST(PlugPaths, HomeIsUsedWhenNoDataHomeIsSet) {
  testsupport::ScopedUserDataHome home;
  unsetenv("XDG_DATA_HOME");
  const char* previousHome = getenv("HOME");
  // A copy is taken because setenv below replaces the value that the pointer refers to.
  const std::string saved = previousHome ? previousHome : "";
  setenv("HOME", home.Path().c_str(), 1);
  EXPECT_EQ(UserDataFolder(), home.Path() + "/.local/share");
  // A relative XDG_DATA_HOME is not a usable base.
  setenv("XDG_DATA_HOME", "relative/path", 1);
  // The base falls back to HOME/.local/share again, just as when the variable is unset.
  EXPECT_EQ(UserDataFolder(), home.Path() + "/.local/share");
  if (previousHome) setenv("HOME", saved.c_str(), 1);
}

TEST(PlugPaths, IniReaderTakesTheLastWholeMatch) {
  testsupport::ScopedUserDataHome home;
  IMPlugPaths paths;
  paths.CreateFolders();
  EXPECT_EQ(paths.ReadIniInt("", "HasUI", 7), 7);  // no file
  // The result is -2. "HasUIx" does not match the whole key, and "abc" is not a number, so the
  // last line that matches the whole key with a number wins.
  home.WritePluginIni("HasUI=3\nHasUIx=4\nHasUI=-2\nHasUI=abc\n");
  EXPECT_EQ(paths.ReadIniInt("", "HasUI", 7), -2);
  EXPECT_EQ(paths.ReadIniInt("ignored", "Other", 5), 5);
}

TEST(PlugPaths, IniThatIsNoRegularFileIsPassedOverWithoutWaiting) {
  testsupport::ScopedUserDataHome home;
  IMPlugPaths paths;
  paths.CreateFolders();
  // Nobody writes into the pipe: a reader that waits for it never returns.
  ASSERT_EQ(mkfifo((home.ProductFolder() + "/plugin.ini").c_str(), 0666), 0);
  // The result is the default 7, returned at once. The FIFO is passed over rather than opened and
  // read.
  EXPECT_EQ(paths.ReadIniInt("", "HasUI", 7), 7);
}

}  // namespace
