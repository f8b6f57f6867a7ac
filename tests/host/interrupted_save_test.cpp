// A command ended by a signal (Ctrl-C, a closed terminal, a kill) in the middle of its work
// leaves nothing beside its output: the temporary file of its save is removed, the process
// ends as the signal ends it, and that temporary file was private while it was there.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/bounded_wait.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

// A WAV of 16-bit stereo whose header promises a second of audio and which holds 100 frames:
// the command says so on stderr, after it has made its output's temporary file.
std::string CutOffWav() {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const uint32_t promised = 48000 * 4;
  std::string wav = "RIFF" + u32(36 + promised) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(2) + u32(48000) +
                    u32(48000 * 4) + u16(4) + u16(16) + "data" + u32(promised);
  wav.append(100 * 4, '\x10');
  return wav;
}

// A pipe that holds all it can: whoever writes to it waits until the test reads.
struct FullPipe {
  int ends[2] = {-1, -1};
  FullPipe() {
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    const std::string chunk(4096, 'x');
    while (write(ends[1], chunk.data(), chunk.size()) > 0) {
    }
    while (write(ends[1], "x", 1) > 0) {
    }
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) & ~O_NONBLOCK);  // the writer's wait is a real one
  }
  ~FullPipe() {
    for (const int fd : ends)
      if (fd >= 0) close(fd);
  }
};

// Waits for a file whose name starts with `prefix` to be made in `folder`; its name, or ""
// when none came within the hang limit.
std::string AwaitNewFile(int inotifyFd, const std::string& prefix) {
  const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangLimit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{inotifyFd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) return "";
    alignas(inotify_event) char buffer[4096];
    const ssize_t n = read(inotifyFd, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string name = event->len > 0 ? event->name : "";
      if (name.compare(0, prefix.size(), prefix) == 0) return name;
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
}

TEST(InterruptedSave, NothingIsLeftBesideTheOutputAndTheTemporaryWasPrivate) {
  const struct {
    const char* command;
    std::vector<std::string> args;  // IN and OUT stand for the files in the test's folder
    const char* output;
  } commands[] = {
      {"render", {"render", "IN", "OUT"}, "out.wav"},
      {"editor --render", {"editor", "OUT", "--render", "IN"}, "out.png"},
  };
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  testsupport::TempDir home;
  for (const auto& c : commands) {
    for (const int signal : signals) {
      SCOPED_TRACE(std::string(c.command) + ", " + strsignal(signal));
      testsupport::TempDir dir;
      testsupport::WriteFile(dir / "in.wav", CutOffWav());
      std::vector<std::string> args = {std::string(PLENDOR_BIN_DIR) + "/plendor-host"};
      for (const std::string& a : c.args) args.push_back(a == "IN" ? dir / "in.wav" : a == "OUT" ? dir / c.output : a);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      std::vector<std::string> env = {"XDG_DATA_HOME=" + home.Path()};
      for (char** e = environ; *e; ++e) env.push_back(*e);
      std::vector<char*> envp;
      for (std::string& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);

      const int watch = inotify_init1(IN_CLOEXEC);
      ASSERT_GE(watch, 0);
      ASSERT_GE(inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE), 0);
      FullPipe stderrPipe;
      ASSERT_GE(stderrPipe.ends[1], 0);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_adddup2(&actions, stderrPipe.ends[1], 2);
      // As a shell starts a program in the foreground: the signals at their defaults.
      posix_spawnattr_t attributes;
      posix_spawnattr_init(&attributes);
      sigset_t defaults, none;
      sigemptyset(&defaults);
      sigemptyset(&none);
      for (const int s : signals) sigaddset(&defaults, s);
      posix_spawnattr_setsigdefault(&attributes, &defaults);
      posix_spawnattr_setsigmask(&attributes, &none);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
      pid_t child = 0;
      ASSERT_EQ(posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data()), 0);
      posix_spawn_file_actions_destroy(&actions);
      posix_spawnattr_destroy(&attributes);

      // The temporary file is there, and the command waits to say that its input is cut off.
      const std::string temporary = AwaitNewFile(watch, ".save-");
      close(watch);
      EXPECT_NE(temporary, "") << "no temporary file was made";
      struct stat info {};
      if (!temporary.empty() && stat((dir / temporary).c_str(), &info) == 0) {
        EXPECT_EQ(info.st_mode & 07777, 0600u);
      }
      kill(child, temporary.empty() ? SIGKILL : signal);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
      EXPECT_EQ(testsupport::DirectoryEntries(dir.Path()), std::vector<std::string>{"in.wav"});
    }
  }
}

}  // namespace
