// The road's edges: the longest FIR mode's dry delay, the listen band-pass below the
// processing Nyquist, delay lines that grow, the oversampler's first blocks, host blocks
// larger than the block size.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/delay_line.h"
#include "engine/eq_band_type.h"
#include "engine/fir_modes.h"
#include "engine/listen_filter.h"
#include "tests/road_e2e/road_harness.h"

namespace {

using namespace roadtest;

TEST(RoadEdges, LinearPhaseMaxAt4xBypassedComesOutAtItsLatency) {
  // The dry path of "LinearPhase Max" at 4x delays by 3 x 65536 processing samples.
  Road road({48000.0, 1024, 2, "REAPER", true, true});
  road.Set(kFilterMode, 6);
  road.Set(kos_mode, 2);
  road.Set(kFilterBypass, 1);
  const int latency = road.HostLatency();
  ASSERT_EQ(FirLength(6, 4), 65536);
  const int preRoll = 12288;  // the bypass fade has settled (80 dB in 200 ms)
  const int length = preRoll + latency + 1024;
  const Channels out = road.Render({Impulse(length, preRoll), Impulse(length, preRoll, 0.5)});
  EXPECT_EQ(PeakIndex(out[0]), size_t(preRoll + latency));
  EXPECT_EQ(PeakIndex(out[1]), size_t(preRoll + latency));
  double sum = 0.0;
  for (double v : out[0]) sum += v;
  EXPECT_NEAR(sum, 1.0, 1e-3) << "one pulse through the dry path";
  EXPECT_LT(MaxAbs(out[0], 0, size_t(preRoll + latency) - 800), 1e-6);
}

TEST(RoadEdges, ListenCentreStaysBelowTheProcessingNyquist) {
  const Signal noise = Noise(20000, 5, 0.5);
  for (double rate : {22050.0, 32000.0, 44100.0, 48000.0, 96000.0}) {
    for (double centre : {1000.0, 15000.0, 21000.0, 22000.0, 30000.0}) {
      SCOPED_TRACE(std::to_string(rate) + " Hz, centre " + std::to_string(centre));
      ListenFilter listen;
      listen.width = 0.3;
      listen.centre = centre;
      listen.gainDb = 0.0;
      for (ListenStage& s : listen.stages) s.w1 = s.w2 = 7.0;  // memory of an earlier listen
      listen.Start(rate);
      EXPECT_TRUE(listen.listening);
      for (const ListenStage& s : listen.stages) {
        EXPECT_EQ(s.w1, 0.0);
        EXPECT_EQ(s.w2, 0.0);
      }
      const double fc = std::min({centre, 22000.0, 0.499 * rate});
      EXPECT_DOUBLE_EQ(listen.stages[0].K, 1.0 / std::tan(M_PI * fc / rate));
      double peak = 0.0;
      for (double x : noise) peak = std::max(peak, std::fabs(listen.ProcessLeft(x)));
      EXPECT_TRUE(std::isfinite(peak));
      EXPECT_LT(peak, 4.0);
    }
  }
}

TEST(RoadEdges, AGrowingDelayLineExposesSilence) {
  const struct {
    int shorter, steps, longer;
  } cases[] = {{4, 10, 8}, {0, 3, 32}, {16, 17, 64}, {10, 23, 11}, {1, 2, 63}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.shorter) + " -> " + std::to_string(c.longer));
    DelayLine line;
    line.Allocate(64);
    for (int i = 0; i < 100; ++i) line.Step(1000.0 + i);  // every slot holds an old sample
    line.SetLength(c.shorter);
    // Enough steps that the shorter ring holds only samples written since.
    std::set<double> written;
    for (int i = 0; i < c.steps; ++i) {
      line.Step(i + 1.0);
      written.insert(i + 1.0);
    }
    line.SetLength(c.longer);
    for (int i = 0; i < 2 * c.longer; ++i) {
      const double v = 500.0 + i;
      const double out = line.Step(v);
      written.insert(v);
      EXPECT_TRUE(out == 0.0 || written.count(out)) << "stale sample " << out << " at step " << i;
    }
  }
}

TEST(RoadEdges, BypassedFirModeSwitchReplaysNoOldSamples) {
  // Bypassed, the output is the dry input delayed by the FIR latency; a longer mode grows
  // the dry delays. Every input value is unique: a repeat would be a stale sample.
  const int block = 500, n = 60000, switchAt = 30000;
  Road road({48000.0, block, 2, "REAPER", true, true});
  road.Set(kFilterBypass, 1);
  road.Set(kFilterMode, 2);  // "MinimumPhase High": 8192
  Signal ramp(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ramp[size_t(i)] = (i + 1) * 1e-5;
  const Channels out = road.RenderDouble({ramp, ramp}, block, [&](int start) {
    if (start == 10000) road.Set(kFilterMode, 1);  // shorter: 4096
    if (start == switchAt) road.Set(kFilterMode, 5);  // longer: 12288
  });
  std::set<double> seen;
  int repeats = 0;
  for (int i = 12000; i < n; ++i) {  // the bypass fade has settled
    const double v = out[0][size_t(i)];
    if (v == 0.0) continue;
    if (!seen.insert(v).second) ++repeats;
  }
  EXPECT_EQ(repeats, 0);
  EXPECT_NEAR(out[0][size_t(n - 1)], ramp[size_t(n - 1 - 12288)], 1e-12);
}

TEST(RoadEdges, TheOversamplersFirstBlockKeepsWhatItReturns) {
  // An impulse in the very first block, once the resamplers have primed on the block's
  // first `latency` samples, comes out where and as it would after a long pre-roll. (An
  // impulse inside the priming stretch comes out distorted: the up-sampler drops the start
  // of its own response.)
  const struct {
    int os, block;
  } cases[] = {{1, 1000}, {2, 4096}};
  for (const auto& [os, block] : cases) {
    {
      SCOPED_TRACE("os " + std::to_string(os) + " block " + std::to_string(block));
      Road fresh({44100.0, block, 2, "REAPER", true, true});
      fresh.Set(kos_mode, os);
      const int latency = fresh.HostLatency();
      const int at = latency + 40, length = 3 * block;
      ASSERT_LT(at, block);
      const Channels first = fresh.Render({Impulse(length, at), Impulse(length, at)});

      Road rolled({44100.0, block, 2, "REAPER", true, true});
      rolled.Set(kos_mode, os);
      const int preRoll = 4 * block;
      const Channels late = rolled.Render({Impulse(length + preRoll, preRoll + at), Zeros(length + preRoll)});
      EXPECT_EQ(PeakIndex(first[0]), size_t(at + latency));
      EXPECT_EQ(MaxAbs(first[0], 0, size_t(latency)), 0.0);
      double worst = 0.0;
      for (int i = 0; i < length; ++i)
        worst = std::max(worst, std::fabs(first[0][size_t(i)] - late[0][size_t(preRoll + i)]));
      EXPECT_LT(worst, 1e-6) << "the first block's output differs from the settled pulse";
    }
  }
}

TEST(RoadEdges, AHostBlockLargerThanTheBlockSizeIsProcessedInPieces) {
  const struct {
    int filterMode, osMode;
  } cases[] = {{0, 1}, {4, 1}};
  const int block = 256, big = 1000, n = 12000;
  const Channels in = {Noise(n, 101), Noise(n, 102)};
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.filterMode) + " os " + std::to_string(c.osMode));
    Channels outputs[2];
    for (int run = 0; run < 2; ++run) {
      Road road({48000.0, block, 2, "REAPER", true, true});
      road.Set(kFilterMode, c.filterMode);
      road.Set(kos_mode, c.osMode);
      road.SetBand(0, kBandType_APeak, 0, 2000.0, 9.0, 2.0);
      road.SetBand(1, kBandType_DHighCut, 3, 9000.0, 0.0, 0.7071);
      outputs[run] = road.RenderDouble(in, run == 0 ? block : big);
      EXPECT_EQ(road.allocations, 0u);
    }
    for (int ch = 0; ch < 2; ++ch) {
      EXPECT_GT(MaxAbs(outputs[1][size_t(ch)], size_t(n) - 2000), 0.05) << "the large blocks' output is there";
      EXPECT_LT(MaxAbsDiff(outputs[0][size_t(ch)], outputs[1][size_t(ch)]), 1e-9);
    }
  }
}

}  // namespace
