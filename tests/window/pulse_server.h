// A PulseAudio server of the test's own: a null sink of 32-bit float samples at a chosen
// rate, whose monitor can be recorded sample by sample, reached through a socket in a
// temporary folder (no autospawn, no user's server, nothing left behind). While the object
// lives, the environment points clients (the window host, parec) at it. It can be killed
// and started again on the same socket, as a desktop's sound server may crash and come
// back, or be started only later, as a desktop's comes up after its session's first
// programs. Runs as root too (a one-user server in its own folder).
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hosts/plendor_window/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/window/window_driver.h"

namespace windowtest {

class PulseServer {
 public:
  enum class When { Now, Later };
  explicit PulseServer(int rate = 48000, When start = When::Now) : mRate(rate) {
    if (FindProgram("pulseaudio").empty() || FindProgram("parec").empty()) {
      mWhyNot = "pulseaudio or parec is not installed (tools/setup.sh installs them)";
      return;
    }
    const std::string runtime = mDir / "runtime";
    mkdir(runtime.c_str(), 0700);
    std::ofstream(mDir / "client.conf") << "autospawn = no\n";
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) mEnv.Set(name, mDir.Path());
    mEnv.Set("XDG_RUNTIME_DIR", runtime);
    mEnv.Set("PULSE_RUNTIME_PATH", runtime);
    mEnv.Set("PULSE_CLIENTCONFIG", mDir / "client.conf");
    mEnv.Unset("DBUS_SESSION_BUS_ADDRESS");
    mSocket = runtime + "/native";
    if (start == When::Now && !Start()) return;
    mEnv.Set("PULSE_SERVER", "unix:" + mSocket);
    mEnv.Set("SDL_AUDIODRIVER", "pulseaudio");
  }
  // Empty once the server runs, or until Start when it starts later.
  const std::string& WhyNot() const { return mWhyNot; }
  int Rate() const { return mRate; }

  // The server ends at once, as a crash ends it.
  void Kill() {
    if (!mServer) return;
    mServer->Signal(SIGKILL);
    WaitFor([&] { return !mServer->Poll(); });
    mServer.reset();
    unlink(mSocket.c_str());
  }
  // Starts it (again); false, with WhyNot, when it does not come up.
  bool Start() {
    ChildProcess::Setup setup;
    setup.silenceErrors = true;
    const std::string sink = "module-null-sink sink_name=null format=float32le channels=2 rate=" + std::to_string(mRate);
    mServer = std::make_unique<ChildProcess>(
        std::vector<std::string>{FindProgram("pulseaudio"), "-n", "--daemonize=no", "--exit-idle-time=-1",
                                 "--disable-shm=yes", "--use-pid-file=no", "-L", sink, "-L",
                                 "module-native-protocol-unix socket=" + mSocket + " auth-anonymous=1"},
        setup);
    if (!WaitFor([&] { return !mServer->Poll() || FileExists(mSocket); }) || !mServer->Poll()) {
      mWhyNot = "the PulseAudio server did not start";
      return false;
    }
    return true;
  }

  // Records the null sink's monitor (32-bit float, stereo, at the sink's rate, raw) into
  // `path` until the returned process is destroyed; returns once the recording runs (or
  // at the hang limit). Asking for a short latency also keeps the idle sink from rendering
  // seconds ahead, which would hold up the start of a stream.
  std::unique_ptr<ChildProcess> Record(const std::string& path) const {
    ChildProcess::Setup setup;
    setup.silenceErrors = true;
    auto recorder = std::make_unique<ChildProcess>(
        std::vector<std::string>{FindProgram("parec"), "--device=null.monitor", "--latency-msec=10", "--format=float32le",
                                 "--rate=" + std::to_string(mRate), "--channels=2", "--raw", path},
        setup);
    WaitFor([&] {
      struct stat st {};
      return stat(path.c_str(), &st) == 0 && st.st_size > 0;
    });
    return recorder;
  }

 private:
  int mRate;
  testsupport::TempDir mDir;
  testsupport::ScopedEnv mEnv;
  std::string mSocket;
  std::unique_ptr<ChildProcess> mServer;
  std::string mWhyNot;
};

}  // namespace windowtest
