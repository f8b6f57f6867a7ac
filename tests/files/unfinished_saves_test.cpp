// A signal that ends the process in the middle of saves leaves no temporary file, whichever
// thread saves and whichever copy of the saving rule makes the file (the program's, or the
// one a library such as the plug-in keeps inside itself), and no save begins once the
// handler has run. Each case runs in a process of its own: the handler ends the process, and
// once it has run, that process saves nothing more.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/replacing_file.h"
#include "platform/files/unfinished_saves.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using testsupport::DirectoryEntries;
using testsupport::TempDir;

constexpr const char* kDirVariable = "PLENDOR_TEST_SAVES_DIR";

// Runs `argv` with `extraEnv` added to this process's environment, its standard output
// dropped and the ending signals at their defaults, as a shell starts a program; its wait
// status.
int Run(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {}) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = extraEnv;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigemptyset(&none);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1;
  int status = 0;
  return waitpid(child, &status, 0) == child ? status : -1;
}

// Runs the current test again in a process of its own, with `dir` in its environment.
int RunAlone(const std::string& dir) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return Run({"/proc/self/exe", std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()},
             {std::string(kDirVariable) + "=" + dir});
}

// In the process RunAlone starts: the folder to save in.
bool InTheProcessAlone(std::string& dir) {
  const char* d = std::getenv(kDirVariable);
  if (!d) return false;
  dir = d;
  return true;
}

// The small program of saves_under_signal.cpp, made to end with `signal`; its wait status.
int SavesUnderSignal(const char* how, const std::string& dir, int signal) {
  return Run({PLENDOR_SAVES_UNDER_SIGNAL, how, dir, std::to_string(signal)});
}

std::vector<std::string> TemporaryFiles(const std::string& dir) {
  std::vector<std::string> left;
  for (const std::string& name : DirectoryEntries(dir))
    if (name.compare(0, 6, ".save-") == 0) left.push_back(name);
  return left;
}

std::string SignalName(int signal) { return strsignal(signal); }

// Three threads save in a loop and the process gets a signal: whatever each thread was
// doing then, no temporary file is left.
TEST(UnfinishedSaves, ASignalWhileThreadsSaveLeavesNoTemporaryFile) {
  constexpr int kTrials = 100;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    int leftBehind = 0, otherEnds = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
      TempDir folder;
      const int status = SavesUnderSignal("threads", folder.Path(), signal);
      if (!WIFSIGNALED(status) || WTERMSIG(status) != signal) ++otherEnds;
      if (!TemporaryFiles(folder.Path()).empty()) ++leftBehind;
    }
    EXPECT_EQ(leftBehind, 0) << "of " << kTrials << " trials ended by " << SignalName(signal);
    EXPECT_EQ(otherEnds, 0) << "of " << kTrials << " trials ended by " << SignalName(signal);
  }
}

// A library's own save (the plug-in's copy of the saving rule, hidden inside it) is removed
// by the program's handler as its own saves are.
TEST(UnfinishedSaves, TheHandlerRemovesTheSaveOfALibrarysOwnCopy) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(SignalName(signal));
    TempDir folder;
    const int status = SavesUnderSignal("library", folder.Path(), signal);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    EXPECT_EQ(DirectoryEntries(folder.Path()), std::vector<std::string>{});
  }
}

// What a signal handler calls before the process ends: the temporary files of the saves
// under way go, the files they would have replaced stay, a save done before is kept, and no
// save begins after it.
TEST(UnfinishedSaves, RemovingThemLeavesTheFilesAsTheyWereAndEndsSaving) {
  std::string dir;
  if (!InTheProcessAlone(dir)) {
    TempDir folder;
    const int status = RunAlone(folder.Path());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return;
  }
  testsupport::WriteFile(dir + "/old", "old");
  EXPECT_EQ(SaveByReplacing(dir + "/done", "done", 4), "");
  ReplacingFile overOld(dir + "/old");
  ReplacingFile fresh(dir + "/fresh");
  ASSERT_TRUE(overOld.Write("new", 3));
  ASSERT_TRUE(fresh.Write("new", 3));
  EXPECT_EQ(DirectoryEntries(dir).size(), 4u);  // two temporary files beside "done" and "old"
  RemoveUnfinishedSaves();
  EXPECT_EQ(DirectoryEntries(dir), (std::vector<std::string>{"done", "old"}));
  EXPECT_EQ(testsupport::ReadFile(dir + "/old"), "old");
  EXPECT_EQ(testsupport::ReadFile(dir + "/done"), "done");
  EXPECT_NE(overOld.Commit(), "");  // nothing left to rename: it says so, and the old file stays
  EXPECT_EQ(testsupport::ReadFile(dir + "/old"), "old");
  EXPECT_EQ(SaveByReplacing(dir + "/later", "later", 5), "the program is ending");
  EXPECT_EQ(DirectoryEntries(dir), (std::vector<std::string>{"done", "old"}));
}

}  // namespace
