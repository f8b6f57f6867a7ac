#include "hosts/common/signal_cleanup.h"

#include <signal.h>

#include <initializer_list>

#include "platform/files/unfinished_saves.h"

namespace {

// Runs once: the signal's default action is back (SA_RESETHAND), and the signal raised
// again arrives as soon as the handler returns.
void RemoveThenEnd(int signal) {
  RemoveUnfinishedSaves();
  raise(signal);
}

}  // namespace

void RemoveUnfinishedSavesOnSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &RemoveThenEnd;
    // The other two wait while it runs on this thread, so that it finishes its scan.
    sigemptyset(&action.sa_mask);
    for (const int other : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, nullptr);
  }
}
