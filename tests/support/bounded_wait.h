// Waits that end, for tests whose fault, when it comes back, is a hang: a thread waiting
// for itself, two threads waiting for each other, a program that never comes up. Such a
// test fails after a limit so long that only a hang reaches it, however busy the machine
// (a full test run at a load of 30 makes a window take half a minute to appear), instead
// of holding up the run; the limit stays well below the test runner's own (600 s).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace testsupport {

// How long a test waits for what happens at once when all is well.
constexpr std::chrono::seconds kHangLimit{180};

// Asks `done` every 20 ms until it is true; false when kHangLimit passed first (it is asked
// once more at the end).
inline bool WaitUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + kHangLimit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// A one-shot signal from one thread to another.
class Signal {
 public:
  void Set();
  // True once set; false when kHangLimit passed first.
  bool Wait();

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mSet = false;
};

// Runs `call` on a thread of its own and waits up to kHangLimit for it. A call still
// running then can be neither stopped nor abandoned (it is inside the plug-in, on memory
// the test owns): the failure, naming `what`, is printed and the process ends with it.
void RunOrEndTheProcess(const char* what, const std::function<void()>& call);

}  // namespace testsupport
