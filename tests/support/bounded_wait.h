// Waits that end, for tests whose fault, when it comes back, is a hang: a thread waiting
// for itself, or two threads waiting for each other. Such a test fails after a generous
// limit instead of holding up the run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace testsupport {

// How long a test waits for what happens at once when all is well.
constexpr std::chrono::seconds kHangLimit{20};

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
