// plendor-window: the plug-in's editor in a desktop window (SDL2) while audio plays through
// the plug-in. It loads the plug-in library with dlopen and drives it only through its
// component entry, as a host application does.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "hosts/common/file_kind.h"
#include "hosts/common/plugin_instance.h"
#include "hosts/common/usage_error.h"
#include "hosts/plendor_window/alsa_messages.h"
#include "hosts/plendor_window/signal_flags.h"
#include "hosts/plendor_window/window_host.h"
#include "hosts/plendor_window/window_options.h"

int main(int argc, char** argv) {
  // A save past the file-size limit fails with EFBIG and is reported, with the old file
  // kept, instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  InstallSignalHandlers();
  DropAlsaMessages();
  struct SdlQuit {
    ~SdlQuit() { SDL_Quit(); }
  } sdlQuit;
  try {
    const WindowOptions options = ParseWindowOptions(argc, argv, DefaultPluginPath());
    if (options.help) {
      std::fputs(kWindowUsage, stdout);
      return 0;
    }
    RunWindowHost(options);
    return 0;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "plendor-window: %s\n(plendor-window --help lists the options)\n", e.what());
    return 2;
  } catch (const WrongKindError& e) {
    std::fprintf(stderr, "plendor-window: %s%s\n", e.what(), e.Found() == FileKind::PluginState ? ": --state takes it" : "");
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plendor-window: %s\n", e.what());
    return 1;
  }
}
