// Eight instances of the plug-in in one process, loaded and driven as a demanding host
// drives them: calls out of the ideal order, an audio thread per instance rendering while
// the main thread re-initialises, and memory running out inside a call. Each table row is
// one host behaviour; add a row for a new one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "core/param_ids.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/hosted_component.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::AllocationFailure;
using testsupport::AllocationGuard;
using testsupport::HostedComponent;
using testsupport::RenderTally;
using testsupport::ScopedUserDataHome;

// While alive, what this thread allocates is not reported as leaked.
class LeaksNotReported {
 public:
  explicit LeaksNotReported(bool on) : mOn(on) {
#if defined(__SANITIZE_ADDRESS__)
    if (mOn) __lsan_disable();
#endif
  }
  ~LeaksNotReported() {
#if defined(__SANITIZE_ADDRESS__)
    if (mOn) __lsan_enable();
#endif
  }
  LeaksNotReported(const LeaksNotReported&) = delete;
  LeaksNotReported& operator=(const LeaksNotReported&) = delete;

 private:
  bool mOn;
};

constexpr int kInstances = 8;
constexpr uint32_t kBlock = 256;

class DemandingHost : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < kInstances; ++i) {
      mInstances.push_back(std::make_unique<HostedComponent>(PLENDOR_PLUGIN_PATH));
      HostedComponent& plugin = *mInstances.back();
      ASSERT_EQ(plugin.OpenStatus(), kPvNoErr) << "instance " << i;
      ASSERT_EQ(plugin.SetChannels(2), kPvNoErr);
      ASSERT_EQ(plugin.SetMaximumFrames(kBlock), kPvNoErr);
    }
  }
  // Instance i, so that the rows of a table spread over all eight.
  HostedComponent& Instance(size_t i) { return *mInstances[i % mInstances.size()]; }

  ScopedUserDataHome mHome;
  std::vector<std::unique_ptr<HostedComponent>> mInstances;
};

TEST_F(DemandingHost, SampleRatesOutsideTheRangeAreRefusedWhenInitialising) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double rate;
    PvStatus set;         // setting the rate while uninitialised
    PvStatus initialise;  // then initialising
  } cases[] = {
      {8000.0, kPvNoErr, kPvNoErr},
      {44100.0, kPvNoErr, kPvNoErr},
      {768000.0, kPvNoErr, kPvNoErr},
      {7999.5, kPvNoErr, kPvErrFormatNotSupported},
      {768000.5, kPvNoErr, kPvErrFormatNotSupported},
      {1.0, kPvNoErr, kPvErrFormatNotSupported},
      {48e6, kPvNoErr, kPvErrFormatNotSupported},
      {2147483647.0, kPvNoErr, kPvErrFormatNotSupported},
      // Not a rate at all: refused at once, the previous rate stays.
      {0.0, kPvErrInvalidPropertyValue, kPvNoErr},
      {-48000.0, kPvErrInvalidPropertyValue, kPvNoErr},
      {nan, kPvErrInvalidPropertyValue, kPvNoErr},
      {inf, kPvErrInvalidPropertyValue, kPvNoErr},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE("rate " + std::to_string(c.rate));
    HostedComponent& plugin = Instance(i);
    EXPECT_EQ(plugin.SetSampleRate(c.rate), c.set);
    EXPECT_EQ(plugin.Initialize(), c.initialise);
    if (c.initialise == kPvNoErr) {
      EXPECT_EQ(plugin.RenderOnce(kBlock), kPvNoErr);
    } else {
      EXPECT_EQ(plugin.RenderOnce(kBlock), kPvErrUninitialized);
      // The host may try again at a rate the plug-in runs.
      ASSERT_EQ(plugin.SetSampleRate(48000.0), kPvNoErr);
      EXPECT_EQ(plugin.Initialize(), kPvNoErr);
      EXPECT_EQ(plugin.RenderOnce(kBlock), kPvNoErr);
    }
    EXPECT_EQ(plugin.Uninitialize(), kPvNoErr);
  }

  PvSampleRateRange range{};
  uint32_t size = sizeof range;
  ASSERT_EQ(Instance(0).GetProperty(kPvPropertySampleRateRange, &range, &size), kPvNoErr);
  EXPECT_EQ(range.minimum, 8000.0);
  EXPECT_EQ(range.maximum, 768000.0);
}

TEST_F(DemandingHost, ARateOutsideTheRangeIsRefusedWhileInitialised) {
  for (double rate : {48e6, 4000.0}) {
    HostedComponent& plugin = Instance(0);
    ASSERT_EQ(plugin.SetSampleRate(96000.0), kPvNoErr);
    ASSERT_EQ(plugin.Initialize(), kPvNoErr);
    EXPECT_EQ(plugin.SetSampleRate(rate), kPvErrFormatNotSupported) << rate;
    EXPECT_EQ(plugin.SampleRate(), 96000.0);
    EXPECT_EQ(plugin.RenderOnce(kBlock), kPvNoErr);
    EXPECT_EQ(plugin.SetSampleRate(44100.0), kPvNoErr);
    EXPECT_EQ(plugin.RenderOnce(kBlock), kPvNoErr);
    ASSERT_EQ(plugin.Uninitialize(), kPvNoErr);
  }
}

// A rate that Initialize refuses builds nothing before it, though a host may reset,
// bypass or go offline first: nothing is allocated for it (at 10 MHz the engine alone
// would take most of a gigabyte), the host reads back the rate it set, Initialize refuses
// it, and the instance then initialises and renders at a rate it runs.
TEST_F(DemandingHost, ARateThatInitializeRefusesBuildsNothing) {
  const uint32_t on = 1;
  const struct {
    const char* call;
    std::function<PvStatus(HostedComponent&)> run;
  } calls[] = {
      {"Reset", [](HostedComponent& p) { return p.Reset(); }},
      {"bypass on", [&on](HostedComponent& p) { return p.SetProperty(kPvPropertyBypass, &on, sizeof on); }},
      {"offline on", [&on](HostedComponent& p) { return p.SetProperty(kPvPropertyOfflineRender, &on, sizeof on); }},
  };
  size_t row = 0;
  for (double rate : {4000.0, 800000.0}) {
    for (const auto& c : calls) {
      SCOPED_TRACE(std::string(c.call) + " at " + std::to_string(rate));
      HostedComponent& plugin = Instance(row++);
      // Built for the block size, so that nothing but the rate could call for a rebuild.
      ASSERT_EQ(plugin.SetSampleRate(48000.0), kPvNoErr);
      ASSERT_EQ(plugin.Initialize(), kPvNoErr);
      ASSERT_EQ(plugin.Uninitialize(), kPvNoErr);
      ASSERT_EQ(plugin.SetSampleRate(rate), kPvNoErr);
      {
        AllocationGuard guard;
        EXPECT_EQ(c.run(plugin), kPvNoErr);
        EXPECT_EQ(guard.Count(), 0u);
      }
      EXPECT_EQ(plugin.SampleRate(), rate);
      EXPECT_EQ(plugin.Initialize(), kPvErrFormatNotSupported);
      ASSERT_EQ(plugin.SetSampleRate(48000.0), kPvNoErr);
      EXPECT_EQ(plugin.Initialize(), kPvNoErr);
      EXPECT_EQ(plugin.RenderOnce(kBlock), kPvNoErr);
      EXPECT_EQ(plugin.Uninitialize(), kPvNoErr);
    }
  }
}

TEST_F(DemandingHost, TheMaximumFramesAreFixedWhileInitialised) {
  for (int i = 0; i < kInstances; ++i) {
    HostedComponent& plugin = Instance(size_t(i));
    ASSERT_EQ(plugin.Initialize(), kPvNoErr);
    EXPECT_EQ(plugin.SetMaximumFrames(2 * kBlock), kPvErrPropertyNotWritable);
    EXPECT_EQ(plugin.SetMaximumFrames(kBlock / 2), kPvErrPropertyNotWritable);
    EXPECT_EQ(plugin.MaximumFrames(), kBlock);
    EXPECT_EQ(plugin.RenderOnce(2 * kBlock), kPvErrTooManyFramesToProcess);
    EXPECT_EQ(plugin.RenderOnce(kBlock), kPvNoErr);
    ASSERT_EQ(plugin.Uninitialize(), kPvNoErr);
    EXPECT_EQ(plugin.SetMaximumFrames(2 * kBlock), kPvNoErr);
    ASSERT_EQ(plugin.Initialize(), kPvNoErr);
    EXPECT_EQ(plugin.RenderOnce(2 * kBlock), kPvNoErr);
    ASSERT_EQ(plugin.Uninitialize(), kPvNoErr);
  }
}

// Hosts stop the audio before they re-initialise, but not all of them and not always:
// every instance renders on its own audio thread while the main thread goes round them.
// Run under AddressSanitizer and ThreadSanitizer, this is where a buffer replaced under
// a render, or the initialised flag read across threads, shows.
TEST_F(DemandingHost, ReinitialisingWhileTheAudioThreadRenders) {
  const struct {
    const char* behaviour;
    std::function<void(HostedComponent&, int round)> call;
  } cases[] = {
      {"uninitialise, another block size, initialise",
       [](HostedComponent& p, int round) {
         EXPECT_EQ(p.Uninitialize(), kPvNoErr);
         EXPECT_EQ(p.SetMaximumFrames(round % 2 ? 2 * kBlock : kBlock), kPvNoErr);
         EXPECT_EQ(p.Initialize(), kPvNoErr);
       }},
      {"uninitialise, another rate, initialise",
       [](HostedComponent& p, int round) {
         EXPECT_EQ(p.Uninitialize(), kPvNoErr);
         EXPECT_EQ(p.SetSampleRate(round % 2 ? 96000.0 : 44100.0), kPvNoErr);
         EXPECT_EQ(p.Initialize(), kPvNoErr);
       }},
      {"another rate while initialised",
       [](HostedComponent& p, int round) { EXPECT_EQ(p.SetSampleRate(round % 2 ? 96000.0 : 44100.0), kPvNoErr); }},
      {"initialise while initialised", [](HostedComponent& p, int) { EXPECT_EQ(p.Initialize(), kPvNoErr); }},
      {"reset", [](HostedComponent& p, int) { EXPECT_EQ(p.Reset(), kPvNoErr); }},
      {"another block size while initialised",
       [](HostedComponent& p, int round) {
         EXPECT_EQ(p.SetMaximumFrames(round % 2 ? 2 * kBlock : kBlock / 2), kPvErrPropertyNotWritable);
       }},
  };
  // Zero latency, a FIR mode and oversampling, so that the rebuilds differ.
  for (int i = 0; i < kInstances; ++i) {
    HostedComponent& plugin = Instance(size_t(i));
    ASSERT_EQ(plugin.SetSampleRate(48000.0), kPvNoErr);
    ASSERT_EQ(plugin.Initialize(), kPvNoErr);
    ASSERT_EQ(plugin.SetParameter(kFilter_Active, 1.0), kPvNoErr);
    ASSERT_EQ(plugin.SetParameter(kFilterMode, i % 3 == 1 ? 1.0 : 0.0), kPvNoErr);
    ASSERT_EQ(plugin.SetParameter(kos_mode, i % 3 == 2 ? 1.0 : 0.0), kPvNoErr);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    for (auto& plugin : mInstances) plugin->StartRendering(kBlock);
    for (int round = 0; round < 4; ++round)
      for (auto& plugin : mInstances) c.call(*plugin, round);
    for (size_t i = 0; i < mInstances.size(); ++i) {
      const RenderTally tally = mInstances[i]->StopRendering();
      EXPECT_EQ(tally.other, 0) << "instance " << i;
      EXPECT_EQ(tally.tooLarge, 0) << "instance " << i;
      EXPECT_EQ(tally.notFinite, 0) << "instance " << i;
      EXPECT_EQ(mInstances[i]->RenderOnce(kBlock), kPvNoErr) << "instance " << i;
    }
  }
}

// Memory running out inside a call: the call fails with kPvErrMemFull instead of throwing
// into the host, wherever in the call it happens, and the instance then initialises and
// renders as one that never failed.
TEST_F(DemandingHost, NoExceptionLeavesAComponentCall) {
  const auto state = std::make_shared<std::vector<uint8_t>>();
  const struct {
    const char* call;
    std::function<void(HostedComponent&)> prepare;  // brings the instance to the call
    std::function<PvStatus(HostedComponent&)> run;  // the call, with memory running out
    bool libraryLeaks;  // TinyXML leaks the nodes of a parse that runs out of memory
  } cases[] = {
      {"initialise at 192 kHz, MinimumPhase Eco, 2x",
       [](HostedComponent& p) {
         EXPECT_EQ(p.Uninitialize(), kPvNoErr);
         EXPECT_EQ(p.SetSampleRate(192000.0), kPvNoErr);
       },
       [](HostedComponent& p) { return p.Initialize(); }, false},
      {"a sample rate while initialised",
       [](HostedComponent& p) {
         EXPECT_EQ(p.Uninitialize(), kPvNoErr);
         EXPECT_EQ(p.SetSampleRate(48000.0), kPvNoErr);
         EXPECT_EQ(p.Initialize(), kPvNoErr);
       },
       [](HostedComponent& p) { return p.SetSampleRate(176400.0); }, false},
      {"a restored state",
       [state](HostedComponent& p) {
         EXPECT_EQ(p.Uninitialize(), kPvNoErr);
         EXPECT_EQ(p.SetSampleRate(48000.0), kPvNoErr);
         EXPECT_EQ(p.Initialize(), kPvNoErr);
         uint32_t size = 0;
         ASSERT_EQ(p.GetProperty(kPvPropertyClassInfo, nullptr, &size), kPvNoErr);
         state->resize(size);
         ASSERT_EQ(p.GetProperty(kPvPropertyClassInfo, state->data(), &size), kPvNoErr);
       },
       [state](HostedComponent& p) {
         return p.SetProperty(kPvPropertyClassInfo, state->data(), uint32_t(state->size()));
       },
       true},
  };
  for (int i = 0; i < kInstances; ++i) {
    HostedComponent& plugin = Instance(size_t(i));
    ASSERT_EQ(plugin.SetParameter(kFilter_Active, 1.0), kPvNoErr);
    ASSERT_EQ(plugin.SetParameter(kFilterMode, 1.0), kPvNoErr);
    ASSERT_EQ(plugin.SetParameter(kos_mode, 1.0), kPvNoErr);
  }
  // What an instance that never failed renders after the recovery below.
  std::vector<float> expected;
  HostedComponent& reference = Instance(kInstances - 1);
  ASSERT_EQ(reference.SetSampleRate(48000.0), kPvNoErr);
  ASSERT_EQ(reference.Initialize(), kPvNoErr);
  ASSERT_EQ(reference.RenderOnce(kBlock, &expected), kPvNoErr);

  for (size_t row = 0; row < std::size(cases); ++row) {
    const auto& c = cases[row];
    SCOPED_TRACE(c.call);
    HostedComponent& plugin = Instance(row);
    // The allocation that fails: the first, then ever later ones, until the call needs
    // fewer than that.
    int failures = 0;
    for (size_t first = 0;; first = first ? 2 * first : 1) {
      c.prepare(plugin);
      PvStatus status;
      size_t refused;
      {
        const LeaksNotReported library(c.libraryLeaks);
        AllocationFailure failure(first);
        status = c.run(plugin);
        refused = failure.Refused();
      }
      if (refused == 0) {
        EXPECT_EQ(status, kPvNoErr) << "with " << first << " allocations";
        break;
      }
      ++failures;
      EXPECT_EQ(status, kPvErrMemFull) << "failing after " << first << " allocations";
      ASSERT_LT(first, size_t(1) << 24);
    }
    EXPECT_GT(failures, 3);
    ASSERT_EQ(plugin.Uninitialize(), kPvNoErr);
    ASSERT_EQ(plugin.SetSampleRate(48000.0), kPvNoErr);
    ASSERT_EQ(plugin.Initialize(), kPvNoErr);
    std::vector<float> got;
    ASSERT_EQ(plugin.RenderOnce(kBlock, &got), kPvNoErr);
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
