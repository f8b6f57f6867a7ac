// Building, rebuilding and switching the oversampler, and its tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/oversampler.h"
#include "engine/oversampler_stage.h"
#include "tests/support/alloc_counter.h"

namespace {

// Host block size used by most tests. One test doubles it to force a rebuild.
constexpr int kBlock = 64;

// A 32-bit linear congruential step; unsigned wrap-around keeps it modulo 2^32. The top 24 bits,
// scaled to [0, 1) and shifted down by 0.5, give samples in [-0.5, 0.5). The same seed always
// gives the same block, which the bit-exact comparisons below rely on.
std::vector<double> Noise(int n, unsigned seed) {
  std::vector<double> v(n);
  for (double& x : v) {
    seed = seed * 1664525u + 1013904223u;
    x = (seed >> 8) / double(1 << 24) - 0.5;
  }
  return v;
}

// One block through the left channel's round trip; returns the up-sampled samples.
std::vector<double> UpsampleBlock(Oversampler& os, const std::vector<double>& in) {
  // Copies the output because UpsampledChannels() points into storage that the next Upsample call
  // overwrites.
  const int n = os.Upsample(0, in.data(), int(in.size()));
  return std::vector<double>(os.UpsampledChannels()[0], os.UpsampledChannels()[0] + n);
}

TEST(OversamplingTables, FactorOfEveryMode) {
  // Modes 1 to 8 map to 2^mode. Mode 0, mode -1 and mode 9, past the end, all map to 1.
  const std::vector<std::pair<int, int>> table = {{-1, 1}, {0, 1},  {1, 2},   {2, 4},   {3, 8},
                                                  {4, 16}, {5, 32}, {6, 64}, {7, 128}, {8, 256},
                                                  {9, 1}};
  for (const auto& [mode, factor] : table) EXPECT_EQ(OversamplingFactor(mode), factor) << mode;
}

TEST(OversamplingTables, TransitionBandByHostRate) {
  // Rates up to 44100 Hz get a 3% transition band. Anything above, even 44101 Hz, gets 10%.
  const std::vector<std::pair<double, double>> table = {
      {22050.0, 3.0}, {44100.0, 3.0}, {44101.0, 10.0}, {48000.0, 10.0}, {192000.0, 10.0}};
  for (const auto& [rate, percent] : table) EXPECT_EQ(ResamplerTransitionBandFor(rate), percent) << rate;
}

TEST(Oversampler, BuildsOnlySelectableFactorsAndMeasuresTheirLatency) {
  Oversampler os;
  // First argument is the current factor, second the maximum, third the block size and sixth the
  // host rate.
  os.Build(2, 4, kBlock, 2, 2, 48000.0, 2);
  EXPECT_EQ(os.CurrentFactor(), 2);
  for (int factor : {1, 2, 4}) {
    for (int ch : {0, 1}) {
      ASSERT_NE(os.Upsampler(factor, ch), nullptr);
      ASSERT_NE(os.Downsampler(factor, ch), nullptr);
      EXPECT_EQ(os.Upsampler(factor, ch)->Factor(), factor);
      // Each up-sampler and its down-sampler report the same delay, factor 1 included.
      EXPECT_EQ(os.Downsampler(factor, ch)->Latency(), os.Upsampler(factor, ch)->Latency());
    }
    // Twice the down-sampler's delay, in whole host samples.
    EXPECT_EQ(os.Latency(factor), int(std::floor(2.0 * os.Downsampler(factor, 0)->Latency())));
  }
  // Factor 1 adds no delay. Factor 8 is above the maximum of 4 and so has no stages, and 3 is not
  // a selectable factor; both report 0.
  EXPECT_EQ(os.Latency(1), 0);
  EXPECT_GT(os.Latency(4), os.Latency(2));
  EXPECT_EQ(os.Upsampler(8, 0), nullptr);
  EXPECT_EQ(os.Latency(8), 0);
  EXPECT_EQ(os.Latency(3), 0);
}

TEST(Oversampler, SameRateAndBlockOnlySwitchesAndClears) {
  Oversampler os;
  os.Build(2, 4, kBlock, 2, 2, 44100.0, 2);
  const auto* stage = os.Upsampler(4, 0);
  const int latency4 = os.Latency(4);
  const auto noise = Noise(kBlock, 7);
  UpsampleBlock(os, noise);  // leaves history in the factor-2 stages

  // 44100.9 is treated as the same rate as 44100, so the stage objects and latencies are kept and
  // only the factor changes.
  os.Build(4, 4, kBlock, 2, 2, 44100.9, 2);  // same integer rate: no rebuild
  EXPECT_EQ(os.Upsampler(4, 0), stage);
  EXPECT_EQ(os.Latency(4), latency4);
  EXPECT_EQ(os.CurrentFactor(), 4);
  UpsampleBlock(os, noise);
  // Switching back to 2 must clear the history the first block left in the factor-2 stages. The
  // fresh instance below is the reference.
  os.Build(2, 4, kBlock, 2, 2, 44100.0, 2);

  Oversampler fresh;
  fresh.Build(2, 4, kBlock, 2, 2, 44100.0, 2);
  EXPECT_EQ(UpsampleBlock(os, noise), UpsampleBlock(fresh, noise)) << "history survived a switch";

  os.Build(2, 4, kBlock * 2, 2, 2, 44100.0, 2);  // new block size: rebuilt
  EXPECT_EQ(os.BlockSize(), kBlock * 2);
  // A rebuild for a new block size keeps the latency, which the test expects to depend on rate and
  // factor only.
  EXPECT_EQ(os.Latency(4), latency4);
}

TEST(Oversampler, ProcessingBuffersHoldAMaximumFactorBlockAndAreAligned) {
  Oversampler os;
  os.Build(4, 4, 1000, 2, 2, 48000.0, 2);
  const auto noise = Noise(1000, 11);
  for (int ch = 0; ch < 2; ++ch) {
    // Each processing channel starts on a 64-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(os.ProcessingChannels()[ch]) % 64, 0u);
    // Writes a whole block at the maximum factor, 4 * 1000 samples, so the buffer must hold at
    // least that many.
    std::fill(os.ProcessingChannels()[ch], os.ProcessingChannels()[ch] + 4 * 1000, 0.25);
  }
  // A whole oversampled block fits, and a down-sampler takes all of it.
  EXPECT_EQ(os.Downsample(0, os.ProcessingChannels()[0], 4 * 1000), 1000);
  EXPECT_EQ(os.Upsample(0, noise.data(), 1000), 4 * 1000);
}

TEST(Oversampler, MaximumAbove256LeavesItAsItWas) {
  Oversampler os;
  os.Build(2, 4, kBlock, 2, 2, 48000.0, 2);
  const auto* stage = os.Upsampler(2, 1);
  // A maximum of 300 is above 256. Build returns with rate, block, factors and stage objects as
  // they were, even though the other arguments also differ.
  os.Build(4, 300, kBlock * 2, 2, 2, 96000.0, 2);
  EXPECT_EQ(os.CurrentFactor(), 2);
  EXPECT_EQ(os.MaximumFactor(), 4);
  EXPECT_EQ(os.BlockSize(), kBlock);
  EXPECT_EQ(os.SampleRate(), 48000.0);
  EXPECT_EQ(os.Upsampler(2, 1), stage);
}

TEST(Oversampler, SelectFactorIgnoresTheCurrentAndTooLargeAndNeverAllocates) {
  Oversampler os;
  os.Build(1, 4, kBlock, 2, 2, 48000.0, 2);
  const auto noise = Noise(kBlock, 3);
  // Counts heap allocations while in scope, covering both switches and both Upsample calls.
  testsupport::AllocationGuard guard;
  // 8 is above the built maximum of 4, so the call is ignored.
  os.SelectFactor(8);
  EXPECT_EQ(os.CurrentFactor(), 1);
  os.SelectFactor(4);
  EXPECT_EQ(os.CurrentFactor(), 4);
  const int n = os.Upsample(0, noise.data(), kBlock);
  // Selecting the factor already in use keeps the stage history, so the second block continues the
  // first.
  os.SelectFactor(4);  // the current factor: history kept
  const int more = os.Upsample(0, noise.data(), kBlock);
  EXPECT_EQ(guard.Count(), 0u);
  EXPECT_EQ(n, 4 * kBlock);
  ASSERT_EQ(more, 4 * kBlock);
  const std::vector<double> kept(os.UpsampledChannels()[0], os.UpsampledChannels()[0] + more);

  Oversampler straight;
  straight.Build(4, 4, kBlock, 2, 2, 48000.0, 2);
  // The reference runs the same two blocks at factor 4 with no switch between them. Only its
  // second block is compared.
  UpsampleBlock(straight, noise);
  EXPECT_EQ(UpsampleBlock(straight, noise), kept) << "selecting the current factor cleared it";
}

TEST(Oversampler, FreeLeavesNothingToRun) {
  Oversampler os;
  os.Build(2, 4, kBlock, 2, 2, 48000.0, 2);
  // After Free, both directions return 0 samples, no stage remains and the current factor reads
  // -1.
  os.Free();
  const auto noise = Noise(kBlock, 5);
  EXPECT_EQ(os.Upsample(0, noise.data(), kBlock), 0);
  EXPECT_EQ(os.Downsample(0, noise.data(), kBlock), 0);
  EXPECT_EQ(os.Upsampler(2, 0), nullptr);
  EXPECT_EQ(os.CurrentFactor(), -1);
}

}  // namespace
