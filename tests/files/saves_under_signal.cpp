// A program shaped as a host is for the saving rule, for the tests of a signal in the middle
// of saves: it removes unfinished saves on SIGINT, SIGTERM and SIGHUP as the hosts do, makes
// saves in FOLDER and ends itself with the signal numbered SIGNAL.
//   saves_under_signal threads FOLDER SIGNAL   three threads save in a loop
//   saves_under_signal library FOLDER SIGNAL   a library's own copy of the rule has a save half done
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "hosts/common/signal_cleanup.h"
#include "platform/files/replacing_file.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string how = argv[1], folder = argv[2];
  const int signal = std::atoi(argv[3]);
  RemoveUnfinishedSavesOnSignals();
  if (how == "threads") {
    std::atomic<int> saved{0};
    std::vector<std::thread> savers;
    for (int t = 0; t < 3; ++t)
      savers.emplace_back([&, t] {
        const std::string path = folder + "/saved" + std::to_string(t);
        for (;;)
          if (SaveByReplacing(path, "some bytes", 10).empty()) saved.fetch_add(1);
      });
    while (saved.load() < 3) {
    }
    kill(getpid(), signal);
    for (std::thread& t : savers) t.join();  // never: the signal ends the process
  } else if (how == "library") {
    void* library = dlopen(PLENDOR_SAVE_IN_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) return 3;
    // Its list stays inside it, as the plug-in's does.
    if (dlsym(library, "PlendorUnfinishedSaves1")) return 4;
    auto begin = reinterpret_cast<void* (*)(const char*)>(dlsym(library, "BeginSaveInModule"));
    if (!begin) return 5;
    begin((folder + "/preset.qvp").c_str());
    raise(signal);
  }
  return 6;
}
