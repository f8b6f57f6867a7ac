// A host automating a band's frequency and gain between every block, in every filter mode
// with and without oversampling: the output stays finite and bounded, and the render calls
// never allocate. The largest sample step against the same render without automation is
// reported (the changes apply unsmoothed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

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

}  // namespace
