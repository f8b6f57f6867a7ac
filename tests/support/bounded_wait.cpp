/*
 * Implements the bounded waits: a one-shot flag guarded by a mutex and a condition variable, and a
 * call run on a helper thread whose completion sets that flag.
 */
#include "tests/support/bounded_wait.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testsupport {

void Signal::Set() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mSet = true;
  }
  mChanged.notify_all();
}

bool Signal::Wait() {
  std::unique_lock<std::mutex> lock(mMutex);
  return mChanged.wait_for(lock, kHangLimit, [this] { return mSet; });
}

void RunOrEndTheProcess(const char* what, const std::function<void()>& call) {
  Signal done;
  std::thread runner([&] {
    call();
    done.Set();
  });
  if (!done.Wait()) {
    std::fprintf(stderr, "FAILED: %s did not return within %lld s; the test cannot go on\n", what,
                 static_cast<long long>(kHangLimit.count()));
    std::fflush(nullptr);
    // _Exit ends the process at once, without unwinding to the still-joinable runner thread.
    std::_Exit(EXIT_FAILURE);
  }
  runner.join();
}

}  // namespace testsupport
