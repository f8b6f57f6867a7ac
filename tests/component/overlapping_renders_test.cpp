// A host renders an instance on one thread at a time. A render that overlaps another render
// of the same instance, from another thread or from inside the first, is refused at once:
// it neither runs beside the first nor waits for it. The overlaps are made deterministic:
// the first render waits inside its render notification until the others have returned.
// A render that came back is never waited for; a hang fails the test after a generous
// limit.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/bounded_wait.h"
#include "tests/support/hosted_component.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::HostedComponent;
using testsupport::kHangLimit;
using testsupport::RunOrEndTheProcess;
using testsupport::ScopedUserDataHome;
using testsupport::Signal;

constexpr uint32_t kBlock = 256;
constexpr float kUntouched = 7.0f;

// A block rendered into output buffers that hold kUntouched: its status, and whether the
// output still holds only kUntouched.
struct SecondRender {
  PvStatus status = kPvNoErr;
  bool outputUntouched = false;

  void Run(HostedComponent& plugin) {
    std::vector<float> inL(kBlock, 0.25f), inR(kBlock, -0.25f);
    std::vector<float> outL(kBlock, kUntouched), outR(kBlock, kUntouched);
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    status = plugin.RenderBlock(kBlock, in, out);
    outputUntouched = true;
    for (uint32_t i = 0; i < kBlock; ++i) outputUntouched = outputUntouched && outL[i] == kUntouched && outR[i] == kUntouched;
  }
};

// The first render's pre-render notification: once, it starts the second render and waits
// until that has returned.
struct HoldTheFirstRender {
  std::function<void()> second;
  int calls = 0;  // pre-render notifications

  static PvStatus Notify(void* user, uint32_t* flags, const PvTimeStamp*, uint32_t, uint32_t, PvBufferList*) {
    auto* self = static_cast<HoldTheFirstRender*>(user);
    if ((*flags & kPvRenderPreRender) && ++self->calls == 1) self->second();
    return kPvNoErr;
  }
};

TEST(OverlappingRenders, ARenderThatOverlapsAnotherOfTheSameInstanceIsRefusedAtOnce) {
  const struct {
    const char* where;
    bool sameThread;  // from inside the first render, or from another thread
  } cases[] = {
      {"another thread", false},
      {"inside the first render", true},
  };
  ScopedUserDataHome home;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("a second render from ") + c.where);
    HostedComponent plugin(PLENDOR_PLUGIN_PATH);
    ASSERT_EQ(plugin.SetUpToRender(kBlock, 48000.0), kPvNoErr);
    SecondRender second;
    HoldTheFirstRender hold;
    hold.second = [&] {
      if (c.sameThread) {
        second.Run(plugin);
        return;
      }
      Signal returned;
      std::thread other([&] {
        second.Run(plugin);
        returned.Set();
      });
      EXPECT_TRUE(returned.Wait()) << "the second render waited for the first";
      other.join();
    };
    ASSERT_EQ(plugin.AddRenderNotify(&HoldTheFirstRender::Notify, &hold), kPvNoErr);
    PvStatus first = kPvErrInternal;
    RunOrEndTheProcess("two renders of one instance", [&] { first = plugin.RenderOnce(kBlock); });
    EXPECT_EQ(first, kPvNoErr);
    EXPECT_EQ(hold.calls, 1) << "the second render called the notifications";
    EXPECT_EQ(second.status, kPvErrCannotDoInCurrentContext);
    EXPECT_TRUE(second.outputUntouched);
    // The render that was refused took nothing with it: the next one renders.
    EXPECT_EQ(plugin.RenderOnce(kBlock), kPvNoErr);
  }
}

// Renders that meet: each render, on entering its pre-render notification, waits until
// every render has either entered one or returned, then makes its call from inside.
struct Meeting {
  std::mutex mutex;
  std::condition_variable changed;
  int renders = 0;
  int arrived = 0;  // renders that entered a notification or returned
  bool allArrived = true;
  std::vector<PvStatus> insideCalls;
  std::function<PvStatus()> call;

  void Arrive() {
    std::lock_guard<std::mutex> lock(mutex);
    ++arrived;
    changed.notify_all();
  }
  static PvStatus Notify(void* user, uint32_t* flags, const PvTimeStamp*, uint32_t, uint32_t, PvBufferList*) {
    auto* self = static_cast<Meeting*>(user);
    if (!(*flags & kPvRenderPreRender)) return kPvNoErr;
    notified = true;
    self->Arrive();
    {
      std::unique_lock<std::mutex> lock(self->mutex);
      if (!self->changed.wait_for(lock, kHangLimit, [self] { return self->arrived == self->renders; }))
        self->allArrived = false;
    }
    const PvStatus status = self->call();
    std::lock_guard<std::mutex> lock(self->mutex);
    self->insideCalls.push_back(status);
    return kPvNoErr;
  }
  static thread_local bool notified;  // this thread's render entered the notification
};
thread_local bool Meeting::notified = false;

// Renders of one instance on several threads at once, each thread's render notification
// making, once every render has either entered a notification or returned, a call that waits
// for renders in flight: from inside a render it must return at once. A render that is not
// known as one would wait for itself here.
TEST(OverlappingRenders, FiveThreadsRenderingAtOnceAndCallingFromInsideWaitForNone) {
  constexpr int kThreads = 5;
  const struct {
    const char* call;
    std::function<PvStatus(HostedComponent&)> make;
    PvStatus expected;
  } calls[] = {
      {"uninitialise", [](HostedComponent& p) { return p.Uninitialize(); }, kPvErrCannotDoInCurrentContext},
      {"remove the render notification", nullptr, kPvNoErr},
  };
  ScopedUserDataHome home;
  for (const auto& c : calls) {
    SCOPED_TRACE(c.call);
    HostedComponent plugin(PLENDOR_PLUGIN_PATH);
    ASSERT_EQ(plugin.SetUpToRender(kBlock, 48000.0), kPvNoErr);

    Meeting meeting;
    meeting.renders = kThreads;
    meeting.call = c.make ? std::function<PvStatus()>([&] { return c.make(plugin); })
                          : std::function<PvStatus()>([&] { return plugin.RemoveRenderNotify(&Meeting::Notify, &meeting); });
    ASSERT_EQ(plugin.AddRenderNotify(&Meeting::Notify, &meeting), kPvNoErr);

    std::vector<PvStatus> renders(kThreads, kPvErrInternal);
    RunOrEndTheProcess("five renders of one instance calling from inside", [&] {
      std::vector<std::thread> threads;
      for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
          Meeting::notified = false;
          renders[size_t(t)] = plugin.RenderOnce(kBlock);
          if (!Meeting::notified) meeting.Arrive();
        });
      for (std::thread& t : threads) t.join();
    });
    EXPECT_TRUE(meeting.allArrived);
    int done = 0, refused = 0;
    for (PvStatus s : renders) {
      done += s == kPvNoErr;
      refused += s == kPvErrCannotDoInCurrentContext;
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(refused, kThreads - 1);
    ASSERT_EQ(meeting.insideCalls.size(), 1u) << "only the render that ran called its notification";
    EXPECT_EQ(meeting.insideCalls[0], c.expected);
    // Nothing is left in flight: the host's main thread uninitialises at once.
    RunOrEndTheProcess("uninitialising after the renders", [&] { EXPECT_EQ(plugin.Uninitialize(), kPvNoErr); });
  }
}

}  // namespace
