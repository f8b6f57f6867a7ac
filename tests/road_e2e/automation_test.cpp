// A host automating a band's frequency and gain between every block, in every filter mode
// with and without oversampling: the output stays finite and bounded, and the render calls
// never allocate. The largest sample step against the same render without automation is
// reported (in Zero Latency the changes apply unsmoothed). A sweep renders the same
// whatever blocks its changes land in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/eq_band_type.h"
#include "engine/fir_modes.h"
#include "tests/road_e2e/road_harness.h"

namespace {

using namespace roadtest;

constexpr int kBlock = 256;

struct Sweep {
  int blocks;
  double Freq(int block) const { return 100.0 * std::pow(100.0, double(block % blocks) / double(blocks - 1)); }
  double Gain(int block) const { return (block % 2 == 0 ? 12.0 : -12.0) * double(blocks - block % blocks) / blocks; }
};

struct RenderResult {
  Channels out;
  std::size_t allocations;
};

RenderResult RenderWith(int filterMode, int osMode, const Channels& in, const Sweep* sweep) {
  Road road({48000.0, kBlock, 2, "REAPER", true, true});
  road.Set(kFilterMode, filterMode);
  road.Set(kos_mode, osMode);
  road.SetBand(0, kBandType_APeak, 0, 1000.0, 6.0, 1.0);
  road.SetBand(1, kBandType_DLowCut, 1, 60.0, 0.0, 0.7071);
  RenderResult r;
  r.out = road.Render(in, kBlock, [&](int start) {
    if (!sweep) return;
    const int block = start / kBlock;
    if (block >= sweep->blocks) return;  // the rest lets the FIR modes' output catch up
    road.Set(BandParamIndex(kFilter_Freq, 0), sweep->Freq(block));
    road.Set(BandParamIndex(kFilter_Gain, 0), sweep->Gain(block));
  });
  r.allocations = road.allocations;
  return r;
}

TEST(RoadAutomation, SweepingABandEveryBlockStaysFiniteWithoutAllocating) {
  for (int mode = 0; mode < kFilterModeCount; ++mode) {
    for (int os : {0, 1}) {
      // Every automated block rebuilds the FIR impulses: 2x runs for zero latency and one Eco
      // mode, and the
      // longer impulses run a short stretch.
      if (os == 1 && mode != 0 && mode != 4) continue;
      SCOPED_TRACE("filter mode " + std::to_string(mode) + " os " + std::to_string(os));
      const int blocks = mode == 0 ? 80 : FirLength(mode, 1) == 2048 ? 6 : FirLength(mode, 1) == 4096 ? 4 : 2;
      const int latency = mode == 0 ? 0 : 3 * FirLength(mode, 1 << os) / (1 << os);
      const int length = latency + blocks * kBlock;
      // A low tone with a little noise: its own sample steps are small, so the steps the
      // unsmoothed changes make stand out.
      Channels in = {PinkNoise(length, 91, 0.01), PinkNoise(length, 92, 0.01)};
      for (int i = 0; i < length; ++i) {
        in[0][size_t(i)] += 0.4 * std::sin(2 * M_PI * 150.0 * i / 48000.0);
        in[1][size_t(i)] += 0.4 * std::sin(2 * M_PI * 110.0 * i / 48000.0);
      }
      const Sweep sweep{blocks};
      const RenderResult automated = RenderWith(mode, os, in, &sweep);
      const RenderResult still = RenderWith(mode, os, in, nullptr);
      EXPECT_EQ(automated.allocations, 0u);
      EXPECT_EQ(still.allocations, 0u);
      double stepAutomated = 0.0, stepStill = 0.0;
      for (int c = 0; c < 2; ++c) {
        EXPECT_TRUE(AllFinite(automated.out[size_t(c)]));
        EXPECT_LT(MaxAbs(automated.out[size_t(c)]), 8.0);
        stepAutomated = std::max(stepAutomated, LargestStep(automated.out[size_t(c)]));
        stepStill = std::max(stepStill, LargestStep(still.out[size_t(c)]));
      }
      std::printf("[ figures  ] filter mode %d os %s: largest sample step %.4f automated, %.4f still (input peak %.3f)\n",
                  mode, os ? "2x" : "off", stepAutomated, stepStill, MaxAbs(in[0]));
    }
  }
}

// The plug-in takes a host's change between two blocks and applies it unsmoothed there:
// where the host's blocks start and end around the changes is not heard. The same sweep
// of a bell over a tone, its changes landing on the same frames, renders the same through
// blocks of any size and phase against the changes, at 1x, 2x and 4x.
TEST(RoadAutomation, ASweepRendersTheSameWhateverBlocksItsChangesLandIn) {
  constexpr int kMaxBlock = 1024;
  constexpr int kEvery = 800;  // a change every 1/60 s, as a host's timer sets them
  constexpr int kChanges = 60;
  const int length = kEvery * kChanges;
  Signal tone(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) tone[size_t(i)] = 0.5 * std::sin(2 * M_PI * 1000.0 * i / 48000.0);
  const auto render = [&](int osMode, const std::vector<int>& blocks) {
    Road road({48000.0, kMaxBlock, 2, "REAPER", true, true});
    road.Set(kos_mode, osMode);
    road.SetBand(0, kBandType_APeak, 0, 100.0, 12.0, 1.0);
    Channels out = {Signal(size_t(length)), Signal(size_t(length))};
    Channels in = {tone, tone};
    std::vector<double*> inPtrs(2), outPtrs(2);
    int next = 0;  // the next change
    for (int start = 0, k = 0; start < length; ++k) {
      if (start >= next * kEvery && next < kChanges) {
        road.Set(BandParamIndex(kFilter_Freq, 0), 100.0 * std::pow(100.0, double(next) / (kChanges - 1)));
        ++next;
      }
      // A block never runs past the next change: the host splits it there.
      const int frames = std::min({blocks[size_t(k) % blocks.size()], length - start, next * kEvery - start});
      for (int c = 0; c < 2; ++c) {
        inPtrs[size_t(c)] = in[size_t(c)].data() + start;
        outPtrs[size_t(c)] = out[size_t(c)].data() + start;
      }
      road.Plug().ProcessAudio(inPtrs.data(), outPtrs.data(), frames);
      start += frames;
    }
    return out[0];
  };
  for (int osMode : {0, 1, 2}) {
    SCOPED_TRACE("OS Mode " + std::to_string(osMode));
    const Signal reference = render(osMode, {kEvery});
    const std::vector<int> partitions[] = {{1024}, {512}, {100}, {37}, {1, 999, 64}, {300, 7}};
    for (const std::vector<int>& blocks : partitions) {
      EXPECT_LE(MaxAbsDiff(render(osMode, blocks), reference), 1e-9) << "blocks of " << blocks[0] << " ...";
    }
  }
}

}  // namespace
