// A program run as a child process from an argument vector: no shell ever sees the
// arguments. Its standard input is /dev/null; its standard output can be read through a
// pipe; its error stream is inherited, silenced, or read with the output. When the object
// dies, a child still running is either ended (SIGTERM, then SIGKILL) and reaped, or left
// to run on its own (a URL opener whose browser belongs to the user).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
 public:
  enum class AtEnd { Terminate, LeaveRunning };
  struct Setup {
    bool captureOutput = false;
    bool silenceErrors = false;
    bool errorsWithOutput = false;  // with captureOutput: the error stream into the same pipe
    AtEnd atEnd = AtEnd::Terminate;
  };

  // Throws std::runtime_error naming the program when it cannot be started.
  ChildProcess(const std::vector<std::string>& argv, const Setup& setup);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Reads the output that is there and checks whether the child ended; never blocks.
  // True while it runs.
  bool Poll();
  // After Poll returned false: the exit status, or -1 when a signal ended it.
  int ExitCode() const { return mExitCode; }
  const std::string& Output() const { return mOutput; }
  // Sends `signal` to the child while it runs.
  void Signal(int signal);

 private:
  void DrainOutput();

  pid_t mPid = -1;
  int mOutputFd = -1;
  AtEnd mAtEnd;
  bool mRunning = false;
  int mExitCode = -1;
  std::string mOutput;
};

// The program's path when `name` is found as an executable in PATH; "" otherwise.
std::string FindProgram(const std::string& name);
