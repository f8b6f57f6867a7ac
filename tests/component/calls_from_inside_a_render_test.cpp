// Calls a host makes at awkward moments, through the component entry with a main and an
// audio thread as a host has them: from inside a render (its render notifications, and
// the latency listener the plug-in calls from the audio thread for Pro Tools), and while
// the audio thread waits in a listener for the host's main thread. None may hang: each
// wait here ends after a generous limit and fails the test.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "core/param_ids.h"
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
constexpr double kRate = 48000.0;

void Prepare(HostedComponent& plugin, const char* host) {
  ASSERT_EQ(plugin.OpenStatus(), kPvNoErr);
  ASSERT_EQ(plugin.SetHostName(host), kPvNoErr);
  ASSERT_EQ(plugin.SetChannels(2), kPvNoErr);
  ASSERT_EQ(plugin.SetMaximumFrames(kBlock), kPvNoErr);
  ASSERT_EQ(plugin.SetSampleRate(kRate), kPvNoErr);
  ASSERT_EQ(plugin.Initialize(), kPvNoErr);
}

// Moves the latency, for the next block or idle tick to hand over: oversampling on in
// odd rounds, off in even ones.
void MoveLatency(HostedComponent& plugin, int round) {
  ASSERT_EQ(plugin.SetParameter(kos_mode, round % 2), kPvNoErr);
}

PvStatus RunIdle(HostedComponent& plugin) { return plugin.SetProperty(kPvPropertyRunIdle, nullptr, 0); }

// A latency listener that takes a lock of the host's, as a host that guards its own
// state does.
struct HostLockListener {
  std::timed_mutex hostLock;
  Signal entered;
  std::atomic<bool> gotLock{false};

  static void Proc(void* user, PvComponentInstance, PvPropertyId, PvScope, PvElement) {
    auto* self = static_cast<HostLockListener*>(user);
    self->entered.Set();
    if (self->hostLock.try_lock_for(kHangLimit)) {
      self->gotLock = true;
      self->hostLock.unlock();
    }
  }
};

TEST(CallsAtAnAwkwardMoment, TheAudioThreadsLatencyListenerMayWaitForTheHostsMainThread) {
  ScopedUserDataHome home;
  HostedComponent plugin(PLENDOR_PLUGIN_PATH);
  ASSERT_NO_FATAL_FAILURE(Prepare(plugin, "ProTools"));  // told the latency from the audio thread
  ASSERT_EQ(plugin.SetParameter(kFilter_Active, 1.0), kPvNoErr);
  HostLockListener listener;
  ASSERT_EQ(plugin.AddPropertyListener(kPvPropertyLatency, &HostLockListener::Proc, &listener), kPvNoErr);

  // The host's main thread holds its lock while it sets parameters.
  std::unique_lock<std::timed_mutex> held(listener.hostLock);
  ASSERT_EQ(plugin.SetParameter(kFilterMode, 1.0), kPvNoErr);  // the next block hands the latency over
  std::thread audio([&] { EXPECT_EQ(plugin.RenderOnce(kBlock), kPvNoErr); });
  const bool entered = listener.entered.Wait();
  EXPECT_TRUE(entered) << "the block did not hand the latency over";
  // Redesigns the band under the plug-in mutex.
  if (entered) {
    EXPECT_EQ(plugin.SetParameter(kFilter_Gain, 6.0), kPvNoErr);
  }
  held.unlock();
  audio.join();
  EXPECT_TRUE(listener.gotLock) << "the parameter change waited for the block, whose listener waited for it";
  EXPECT_EQ(plugin.RemovePropertyListener(kPvPropertyLatency, &HostLockListener::Proc, &listener), kPvNoErr);
}

// What a host does from inside a render notification or a listener, once.
struct InsideCall {
  HostedComponent* plugin = nullptr;
  uint32_t phase = kPvRenderPreRender;  // for a render notification
  std::function<PvStatus(HostedComponent&)> call;
  int made = 0;
  PvStatus status = kPvNoErr;

  void Make() {
    if (made++ == 0) status = call(*plugin);
  }
  static PvStatus Notify(void* user, uint32_t* flags, const PvTimeStamp*, uint32_t, uint32_t, PvBufferList*) {
    auto* self = static_cast<InsideCall*>(user);
    if (*flags & self->phase) self->Make();
    return kPvNoErr;
  }
  static void Listen(void* user, PvComponentInstance, PvPropertyId, PvScope, PvElement) {
    static_cast<InsideCall*>(user)->Make();
  }
};

// Each of these waits for renders to leave, so from inside one it would wait for itself.
TEST(CallsAtAnAwkwardMoment, CallsThatWaitForRendersAreRefusedFromInsideOne) {
  const struct {
    const char* name;
    std::function<PvStatus(HostedComponent&)> call;
  } calls[] = {
      {"uninitialise", [](HostedComponent& p) { return p.Uninitialize(); }},
      {"initialise", [](HostedComponent& p) { return p.Initialize(); }},
      {"a sample rate", [](HostedComponent& p) { return p.SetSampleRate(44100.0); }},
  };
  const struct {
    const char* name;
    uint32_t phase;  // 0: the latency listener
  } places[] = {
      {"a pre-render notification", kPvRenderPreRender},
      {"a post-render notification", kPvRenderPostRender},
      {"the latency listener on the audio thread", 0},
  };
  ScopedUserDataHome home;
  for (const auto& place : places) {
    for (const auto& c : calls) {
      SCOPED_TRACE(std::string(c.name) + " from " + place.name);
      HostedComponent plugin(PLENDOR_PLUGIN_PATH);
      ASSERT_NO_FATAL_FAILURE(Prepare(plugin, "ProTools"));
      InsideCall inside;
      inside.plugin = &plugin;
      inside.phase = place.phase;
      inside.call = c.call;
      if (place.phase != 0) {
        ASSERT_EQ(plugin.AddRenderNotify(&InsideCall::Notify, &inside), kPvNoErr);
      } else {
        ASSERT_EQ(plugin.AddPropertyListener(kPvPropertyLatency, &InsideCall::Listen, &inside), kPvNoErr);
        MoveLatency(plugin, 1);
      }
      PvStatus rendered = kPvErrInternal;
      RunOrEndTheProcess("a render whose callback waits for renders",
                         [&] { rendered = plugin.RenderOnce(kBlock); });
      EXPECT_EQ(rendered, kPvNoErr);
      EXPECT_EQ(inside.made, 1);
      EXPECT_EQ(inside.status, kPvErrCannotDoInCurrentContext);
      // Nothing changed: still initialised at the same rate.
      EXPECT_EQ(plugin.SampleRate(), kRate);
      EXPECT_EQ(plugin.RenderOnce(kBlock), kPvNoErr);
    }
  }
}

// The writable flag of a property's info says whether setting it takes, before and after
// initialising: each is set to the value it holds.
TEST(CallsAtAnAwkwardMoment, PropertyInfoSaysWhetherSettingTakes) {
  ScopedUserDataHome home;
  HostedComponent plugin(PLENDOR_PLUGIN_PATH);
  ASSERT_EQ(plugin.OpenStatus(), kPvNoErr);
  const PvPropertyId properties[] = {kPvPropertySampleRate, kPvPropertyMaximumFrames, kPvPropertyChannelConfig,
                                     kPvPropertyBypass, kPvPropertyOfflineRender};
  for (bool initialised : {false, true}) {
    if (initialised) {
      ASSERT_EQ(plugin.Initialize(), kPvNoErr);
    }
    for (PvPropertyId id : properties) {
      SCOPED_TRACE("property " + std::to_string(id) + (initialised ? ", initialised" : ", uninitialised"));
      uint32_t size = 0;
      bool writable = false;
      ASSERT_EQ(plugin.GetPropertyInfo(id, &size, &writable), kPvNoErr);
      uint8_t value[16] = {};
      ASSERT_LE(size, sizeof value);
      ASSERT_EQ(plugin.GetProperty(id, value, &size), kPvNoErr);
      const PvStatus set = plugin.SetProperty(id, value, size);
      EXPECT_EQ(set == kPvNoErr, writable) << "setting gives " << set;
      if (!writable) {
        EXPECT_EQ(set, kPvErrPropertyNotWritable);
      }
    }
  }
}

// A registration that, on its first call, removes itself and the other one, as a host
// tidying up from inside its callback does; every call after a removal returned counts.
struct SelfRemover {
  HostedComponent* plugin = nullptr;
  bool listener = false;
  SelfRemover* other = nullptr;
  int calls = 0;
  int callsAfterRemoval = 0;
  bool removed = false;

  void Remove() {
    const PvStatus status = listener ? plugin->RemovePropertyListener(kPvPropertyLatency, &Listen, this)
                                     : plugin->RemoveRenderNotify(&Notify, this);
    EXPECT_EQ(status, kPvNoErr);
    removed = true;
  }
  void Called() {
    ++calls;
    if (removed) ++callsAfterRemoval;
    if (calls == 1 && other) {
      other->Remove();
      Remove();
    }
  }
  static PvStatus Notify(void* user, uint32_t*, const PvTimeStamp*, uint32_t, uint32_t, PvBufferList*) {
    static_cast<SelfRemover*>(user)->Called();
    return kPvNoErr;
  }
  static void Listen(void* user, PvComponentInstance, PvPropertyId, PvScope, PvElement) {
    static_cast<SelfRemover*>(user)->Called();
  }
};

// A removal cannot wait for the call it is made from: it returns at once, and nothing
// calls the registrations again, not even the rest of the same render.
TEST(CallsAtAnAwkwardMoment, RemovalFromInsideACallReturnsAtOnce) {
  const struct {
    const char* name;
    const char* host;
    bool listener;
    std::function<void(HostedComponent&, int round)> provoke;  // makes the registrations be called
  } cases[] = {
      {"render notifications", "ProTools", false,
       [](HostedComponent& p, int) { EXPECT_EQ(p.RenderOnce(kBlock), kPvNoErr); }},
      {"latency listeners on the audio thread", "ProTools", true,
       [](HostedComponent& p, int round) {
         MoveLatency(p, round);
         EXPECT_EQ(p.RenderOnce(kBlock), kPvNoErr);
       }},
      {"latency listeners on the main thread", "REAPER", true,
       [](HostedComponent& p, int round) {
         MoveLatency(p, round);
         EXPECT_EQ(RunIdle(p), kPvNoErr);
       }},
  };
  ScopedUserDataHome home;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostedComponent plugin(PLENDOR_PLUGIN_PATH);
    ASSERT_NO_FATAL_FAILURE(Prepare(plugin, c.host));
    SelfRemover first, second;
    for (SelfRemover* r : {&first, &second}) {
      r->plugin = &plugin;
      r->listener = c.listener;
      const PvStatus added = c.listener ? plugin.AddPropertyListener(kPvPropertyLatency, &SelfRemover::Listen, r)
                                        : plugin.AddRenderNotify(&SelfRemover::Notify, r);
      ASSERT_EQ(added, kPvNoErr);
    }
    first.other = &second;
    second.other = &first;
    for (int round = 1; round <= 3; ++round)
      RunOrEndTheProcess("a call that removes itself", [&] { c.provoke(plugin, round); });
    EXPECT_TRUE(first.removed && second.removed);
    EXPECT_EQ(first.calls + second.calls, 1);
    EXPECT_EQ(first.callsAfterRemoval + second.callsAfterRemoval, 0);
  }
}

}  // namespace
