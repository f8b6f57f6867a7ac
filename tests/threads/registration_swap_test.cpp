// A host swaps registrations back and forth while its audio thread renders: render
// notifications, and latency listeners (which the plug-in calls from the audio thread for
// Pro Tools). Each call must get its own registration's user data, and none may come after
// the removal returned, when the host frees that data. Built under ThreadSanitizer
// (tools/tsan.sh), a registration read while it is rewritten is reported.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/param_ids.h"
#include "tests/support/hosted_component.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::HostedComponent;
using testsupport::ScopedUserDataHome;

// A registration's user data; a pool of them is reused round the clock, as a host's heap
// reuses freed blocks.
struct Owner {
  int proc = 0;  // the proc it was registered with
  std::atomic<bool> freed{true};
};

struct Tally {
  std::atomic<long> calls{0};
  std::atomic<long> foreign{0};      // called with the other registration's user data
  std::atomic<long> afterRemoval{0};  // called once the removal had returned
};
Tally gTally;

void Check(int proc, void* user) {
  const auto* owner = static_cast<const Owner*>(user);
  gTally.calls.fetch_add(1, std::memory_order_relaxed);
  if (owner->proc != proc) gTally.foreign.fetch_add(1, std::memory_order_relaxed);
  if (owner->freed.load(std::memory_order_relaxed)) gTally.afterRemoval.fetch_add(1, std::memory_order_relaxed);
}

template <int Proc>
PvStatus Notify(void* user, uint32_t*, const PvTimeStamp*, uint32_t, uint32_t, PvBufferList*) {
  Check(Proc, user);
  return kPvNoErr;
}

template <int Proc>
void Listen(void* user, PvComponentInstance, PvPropertyId, PvScope, PvElement) {
  Check(Proc, user);
}

struct Kind {
  const char* name;
  PvStatus (*add)(HostedComponent&, int proc, Owner*);
  PvStatus (*remove)(HostedComponent&, int proc, Owner*);
  bool movesLatency;  // listeners are called only when the latency moves
  long calls;         // swaps go on until this many calls were made
};

PvStatus AddNotify(HostedComponent& p, int proc, Owner* o) {
  return p.AddRenderNotify(proc == 1 ? &Notify<1> : &Notify<2>, o);
}
PvStatus RemoveNotify(HostedComponent& p, int proc, Owner* o) {
  return p.RemoveRenderNotify(proc == 1 ? &Notify<1> : &Notify<2>, o);
}
PvStatus AddListener(HostedComponent& p, int proc, Owner* o) {
  return p.AddPropertyListener(kPvPropertyLatency, proc == 1 ? &Listen<1> : &Listen<2>, o);
}
PvStatus RemoveListener(HostedComponent& p, int proc, Owner* o) {
  return p.RemovePropertyListener(kPvPropertyLatency, proc == 1 ? &Listen<1> : &Listen<2>, o);
}

TEST(RegistrationSwaps, EachCallGetsItsOwnRegistrationAndNoneComesAfterRemoval) {
  const Kind kinds[] = {
      {"render notifications", &AddNotify, &RemoveNotify, false, 200000},
      {"latency listeners", &AddListener, &RemoveListener, true, 200},
  };
  constexpr int kPool = 128;
  constexpr int kRegistered = 8;  // at a time, so that the audio thread reads many slots
  constexpr long kMaxSwaps = 50000000;
  ScopedUserDataHome home;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    HostedComponent plugin(PLENDOR_PLUGIN_PATH);
    ASSERT_EQ(plugin.OpenStatus(), kPvNoErr);
    ASSERT_EQ(plugin.SetHostName("ProTools"), kPvNoErr);
    ASSERT_EQ(plugin.SetMaximumFrames(64), kPvNoErr);
    ASSERT_EQ(plugin.Initialize(), kPvNoErr);
    gTally.calls = gTally.foreign = gTally.afterRemoval = 0;

    std::vector<Owner> pool(kPool);
    std::vector<Owner*> registered[3];  // by proc, oldest first
    long next = 0;
    // False when the plug-in refused: the audio thread must stop before the test fails.
    auto add = [&](int proc) {
      Owner& o = pool[size_t(next++ % long(pool.size()))];
      o.proc = proc;
      o.freed = false;
      registered[proc].push_back(&o);
      return kind.add(plugin, proc, &o) == kPvNoErr;
    };
    auto remove = [&](int proc) {
      Owner* o = registered[proc].front();
      registered[proc].erase(registered[proc].begin());
      const bool removed = kind.remove(plugin, proc, o) == kPvNoErr;
      o->freed = true;  // the host frees it
      return removed;
    };
    bool accepted = true;
    for (int i = 0; i < kRegistered; ++i) accepted = accepted && add(1 + i % 2);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
      while (!stop.load()) plugin.RenderOnce(64);
    });
    long swaps = 0;
    for (; accepted && swaps < kMaxSwaps && gTally.calls.load() < kind.calls; ++swaps) {
      if (kind.movesLatency) accepted = plugin.SetParameter(kos_mode, double(swaps % 2)) == kPvNoErr;
      // The oldest of one proc goes and one of the other takes its slot.
      const int proc = 1 + int(swaps % 2);
      accepted = accepted && remove(proc) && add(3 - proc);
    }
    stop = true;
    audio.join();
    EXPECT_TRUE(accepted) << "a call was refused after " << swaps << " swaps";
    EXPECT_LT(swaps, kMaxSwaps) << "too few calls: " << gTally.calls.load();
    EXPECT_EQ(gTally.foreign.load(), 0) << "of " << gTally.calls.load() << " calls in " << swaps << " swaps";
    EXPECT_EQ(gTally.afterRemoval.load(), 0) << "of " << gTally.calls.load() << " calls in " << swaps << " swaps";
  }
}

}  // namespace
