/*
 * Signal handlers set two sig_atomic_t flags; the main thread reads the quit flag and takes,
 * clearing it, the screenshot flag.
 */
#include "hosts/plendor_window/signal_flags.h"

#include <signal.h>

namespace {

volatile sig_atomic_t gQuit = 0;
volatile sig_atomic_t gScreenshot = 0;

void OnQuit(int) { gQuit = 1; }
void OnScreenshot(int) { gScreenshot = 1; }

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // No other signal is blocked during a handler, and sa_flags stays zero, so SA_RESTART is not
  // set.
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  Install(SIGINT, &OnQuit);
  Install(SIGTERM, &OnQuit);
  Install(SIGHUP, &OnQuit);
  Install(SIGUSR1, &OnScreenshot);
}

bool QuitRequested() { return gQuit != 0; }

bool TakeScreenshotRequest() {
  if (gScreenshot == 0) return false;
  gScreenshot = 0;
  return true;
}
