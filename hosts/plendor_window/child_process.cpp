/*
 * Spawns a program through PATH with stdin from /dev/null, and optionally sends its stdout (and
 * stderr) into a pipe whose read end is made non-blocking. Poll reaps the child without waiting
 * and drains the pipe before and after, so output written just before exit is kept. For
 * AtEnd::Terminate the destructor sends SIGTERM, polls up to 50 times 10 ms apart, and then sends
 * SIGKILL and waits. FindProgram searches PATH the same way by hand.
 */
#include "hosts/plendor_window/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/files/path_rule.h"

extern char** environ;

namespace {

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&mActions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&mActions); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &mActions; }

 private:
  posix_spawn_file_actions_t mActions;
};

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Setup& setup) : mAtEnd(setup.atEnd) {
  if (argv.empty()) throw std::runtime_error("no program to run");
  int pipeFds[2] = {-1, -1};
  // O_CLOEXEC keeps both pipe ends out of the child; only the dup2 copies on fds 1 and 2 stay open
  // there.
  if (setup.captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot run " + argv[0] + ": " + PlainReason(errno));
  FileActions actions;
  posix_spawn_file_actions_addopen(actions.Get(), 0, "/dev/null", O_RDONLY, 0);
  if (setup.captureOutput) posix_spawn_file_actions_adddup2(actions.Get(), pipeFds[1], 1);
  if (setup.captureOutput && setup.errorsWithOutput) posix_spawn_file_actions_adddup2(actions.Get(), pipeFds[1], 2);
  else if (setup.silenceErrors) posix_spawn_file_actions_addopen(actions.Get(), 2, "/dev/null", O_WRONLY, 0);

  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int failed = posix_spawnp(&mPid, args[0], actions.Get(), nullptr, args.data(), environ);
  // The parent closes its write end so that a read sees end of file once the child and its copies
  // are gone.
  if (setup.captureOutput) close(pipeFds[1]);
  if (failed != 0) {
    if (setup.captureOutput) close(pipeFds[0]);
    throw std::runtime_error("cannot run " + argv[0] + ": " + PlainReason(failed));
  }
  mRunning = true;
  if (setup.captureOutput) {
    mOutputFd = pipeFds[0];
    // Non-blocking, so DrainOutput returns when nothing is waiting instead of stalling the caller.
    fcntl(mOutputFd, F_SETFL, fcntl(mOutputFd, F_GETFL) | O_NONBLOCK);
  }
}

ChildProcess::~ChildProcess() {
  // Poll updates mRunning first, so a child that has already exited gets no signal.
  if (mRunning && Poll() && mAtEnd == AtEnd::Terminate) {
    kill(mPid, SIGTERM);
    for (int i = 0; i < 50 && Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (mRunning) {
      kill(mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
    }
  }
  if (mOutputFd >= 0) close(mOutputFd);
}

void ChildProcess::DrainOutput() {
  if (mOutputFd < 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(mOutputFd, buf, sizeof buf);
    if (n > 0) {
      mOutput.append(buf, size_t(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // Only end of file closes the pipe; EAGAIN and other errors return with it still open for
      // the next drain.
      if (n == 0) {
        close(mOutputFd);
        mOutputFd = -1;
      }
      return;
    }
  }
}

bool ChildProcess::Poll() {
  DrainOutput();
  if (!mRunning) return false;
  int status = 0;
  const pid_t r = waitpid(mPid, &status, WNOHANG);
  if (r == 0) return true;
  mRunning = false;
  // A child ended by a signal reports -1; if waitpid itself fails, mExitCode is left as it was.
  if (r == mPid) mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  DrainOutput();
  return false;
}

void ChildProcess::Signal(int signal) {
  if (mRunning) kill(mPid, signal);
}

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    // An empty PATH entry means the current directory: "/usr/bin::/bin" and a trailing ':' both
    // try ".".
    const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  // An empty string when no directory holds an executable of that name.
  return "";
}
