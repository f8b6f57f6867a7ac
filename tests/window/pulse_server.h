// A PulseAudio server of the test's own: a null sink at 48 kHz whose monitor can be
// recorded, reached through a socket in a temporary folder (no autospawn, no user's server,
// nothing left behind). While the object lives, the environment points clients (SDL's
// pulseaudio driver, parec) at it. Runs as root too (a one-user server in its own folder).
#pragma once

#include <sys/stat.h>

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
  PulseServer() {
    const std::string pulseaudio = FindProgram("pulseaudio");
    if (pulseaudio.empty() || FindProgram("parec").empty()) {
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
    const std::string socket = runtime + "/native";
    ChildProcess::Setup setup;
    setup.silenceErrors = true;
    mServer = std::make_unique<ChildProcess>(
        std::vector<std::string>{pulseaudio, "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                                 "--use-pid-file=no", "-L", "module-null-sink sink_name=null rate=48000",
                                 "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"},
        setup);
    if (!WaitFor([&] { return !mServer->Poll() || FileExists(socket); }, 15) || !mServer->Poll()) {
      mWhyNot = "the PulseAudio server did not start";
      return;
    }
    mEnv.Set("PULSE_SERVER", "unix:" + socket);
    mEnv.Set("SDL_AUDIODRIVER", "pulseaudio");
  }
  // Empty once the server runs.
  const std::string& WhyNot() const { return mWhyNot; }

  // Records the null sink's monitor (32-bit float, stereo, 48 kHz, raw) into `path` until
  // the returned process is destroyed.
  std::unique_ptr<ChildProcess> Record(const std::string& path) const {
    ChildProcess::Setup setup;
    setup.silenceErrors = true;
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{FindProgram("parec"), "--device=null.monitor", "--format=float32le", "--rate=48000",
                                 "--channels=2", "--raw", path},
        setup);
  }

 private:
  testsupport::TempDir mDir;
  testsupport::ScopedEnv mEnv;
  std::unique_ptr<ChildProcess> mServer;
  std::string mWhyNot;
};

}  // namespace windowtest
