// Renders of one instance from several threads. A host that renders each instance on one
// thread at a time may move it from thread to thread (a pool of audio threads): every
// block then sounds as on a single thread. Threads that render one instance at once take
// turns: each render either runs whole or is refused at once. Built under ThreadSanitizer
// (tools/tsan.sh), two renders running beside each other on the instance's buffers are
// reported.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "core/param_ids.h"
#include "tests/support/hosted_component.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::HostedComponent;
using testsupport::ScopedUserDataHome;

constexpr uint32_t kBlock = 256;

// A band on, so that the blocks are filtered.
void Prepare(HostedComponent& plugin) {
  ASSERT_EQ(plugin.OpenStatus(), kPvNoErr);
  ASSERT_EQ(plugin.SetParameter(kFilter_Active, 1.0), kPvNoErr);
  ASSERT_EQ(plugin.SetUpToRender(kBlock, 48000.0), kPvNoErr);
}

// Block `index` of an instance's input: a sine that moves on from block to block.
void FillInput(uint32_t index, std::vector<float>& left, std::vector<float>& right) {
  for (uint32_t i = 0; i < kBlock; ++i) {
    const double t = double(index * kBlock + i);
    left[i] = float(0.5 * std::sin(0.031 * t));
    right[i] = float(0.5 * std::sin(0.047 * t));
  }
}

// Renders block `index` of the input; the left output is appended to `out`.
PvStatus RenderInputBlock(HostedComponent& plugin, uint32_t index, std::vector<float>& out) {
  std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
  FillInput(index, inL, inR);
  const float* in[2] = {inL.data(), inR.data()};
  float* o[2] = {outL.data(), outR.data()};
  const PvStatus status = plugin.RenderBlock(kBlock, in, o);
  out.insert(out.end(), outL.begin(), outL.end());
  return status;
}

TEST(RendersOfOneInstance, APoolOfThreadsRendersEachInstanceOneBlockAtATime) {
  constexpr int kThreads = 8;
  constexpr int kInstances = 3;
  constexpr uint32_t kBlocks = 48;
  ScopedUserDataHome home;

  // What each instance gives on a single thread.
  std::vector<float> expected;
  {
    HostedComponent reference(PLENDOR_PLUGIN_PATH);
    ASSERT_NO_FATAL_FAILURE(Prepare(reference));
    for (uint32_t b = 0; b < kBlocks; ++b) ASSERT_EQ(RenderInputBlock(reference, b, expected), kPvNoErr);
  }

  struct Job {
    std::unique_ptr<HostedComponent> plugin;
    std::atomic<bool> claimed{false};  // the host's own claim: one render at a time
    uint32_t next = 0;                  // written only by the thread holding the claim
    std::vector<float> out;
    int failures = 0;
  };
  std::vector<Job> jobs(kInstances);
  for (Job& job : jobs) {
    job.plugin = std::make_unique<HostedComponent>(PLENDOR_PLUGIN_PATH);
    ASSERT_NO_FATAL_FAILURE(Prepare(*job.plugin));
  }
  std::atomic<int> blocksLeft{kInstances * int(kBlocks)};
  std::vector<std::thread> pool;
  for (int t = 0; t < kThreads; ++t)
    pool.emplace_back([&, t] {
      for (int k = t; blocksLeft.load() > 0; ++k) {
        Job& job = jobs[size_t(k % kInstances)];
        if (job.claimed.exchange(true, std::memory_order_acquire)) continue;
        if (job.next < kBlocks) {
          if (RenderInputBlock(*job.plugin, job.next++, job.out) != kPvNoErr) ++job.failures;
          blocksLeft.fetch_sub(1);
        }
        job.claimed.store(false, std::memory_order_release);
        std::this_thread::yield();
      }
    });
  for (std::thread& t : pool) t.join();

  for (size_t i = 0; i < jobs.size(); ++i) {
    EXPECT_EQ(jobs[i].failures, 0) << "instance " << i;
    EXPECT_TRUE(jobs[i].out == expected) << "instance " << i << " sounds otherwise than on one thread";
  }
}

TEST(RendersOfOneInstance, ThreadsRenderingItAtOnceTakeTurnsOrAreRefused) {
  constexpr int kThreads = 4;
  constexpr int kRendersEach = 300;
  ScopedUserDataHome home;
  HostedComponent plugin(PLENDOR_PLUGIN_PATH);
  ASSERT_NO_FATAL_FAILURE(Prepare(plugin));
  std::atomic<int> done{0}, refused{0}, other{0}, notFinite{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int r = 0; r < kRendersEach; ++r) {
        std::vector<float> left;
        switch (plugin.RenderOnce(kBlock, &left)) {
          case kPvNoErr:
            ++done;
            for (float v : left)
              if (!std::isfinite(v)) {
                ++notFinite;
                break;
              }
            break;
          case kPvErrCannotDoInCurrentContext: ++refused; break;
          default: ++other; break;
        }
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(done + refused, kThreads * kRendersEach);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(notFinite, 0);
  EXPECT_GE(done, 1);
  EXPECT_EQ(plugin.RenderOnce(kBlock), kPvNoErr);
}

}  // namespace
