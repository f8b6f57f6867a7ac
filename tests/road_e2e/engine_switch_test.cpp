// What the road runs changes only between blocks, and whole: a filter mode together with
// the engine built for it, and a fade that ends ends on its target.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/road_e2e/road_harness.h"

namespace {

using namespace roadtest;

// A replay of every parameter builds the FIR once, at its end; until then the road keeps
// the mode it has an engine for instead of running a mode whose engine is not built.
TEST(EngineSwitch, AReplayKeepsTheRoadOnTheModeItsEngineWasBuiltFor) {
  Road road({48000.0, 512, 2, "Reaper", true, true});
  const Signal l = Noise(512, 11), r = Noise(512, 12);
  road.Plug().OnParamReplayBegin(kFromStateRestore);
  road.Set(kFilterMode, 4);  // "LinearPhase Eco"
  const Channels during = road.RenderDouble({l, r});
  EXPECT_LT(MaxAbsDiff(during[0], l, 0, l.size()), 1e-12) << "still zero latency, no band on";
  EXPECT_LT(MaxAbsDiff(during[1], r, 0, r.size()), 1e-12);
  road.Plug().OnParamReplayEnd(kFromStateRestore);
  const int latency = road.HostLatency();
  EXPECT_EQ(latency, 3 * 2048);
  const Signal in = Noise(4 * latency, 13);
  const Channels after = road.RenderDouble({in, in});
  double worst = 0.0;
  for (size_t i = size_t(latency); i < in.size(); ++i)
    worst = std::max(worst, std::fabs(after[0][i] - in[i - size_t(latency)]));
  EXPECT_LT(worst, 1e-6) << "the built engine runs once the replay ends";
}

// The bypass fade lands on 0 or 1 instead of decaying into subnormals, on both roads; at 0
// the FIR road takes its fast route (the convolution alone) again.
TEST(EngineSwitch, TheBypassFadeEndsExactlyOnItsTarget) {
  struct Case {
    const char* name;
    int filterMode;
  };
  const Case cases[] = {{"Zero Latency", 0}, {"LinearPhase Eco", 4}};
  const Signal noise = Noise(48000, 21);  // 1 s: the fade covers 80 dB in 200 ms
  for (const Case& c : cases) {
    Road road({48000.0, 512, 2, "Reaper", true, true});
    road.SetBand(3, kBandType_APeak, 0, 1000.0, 6.0, 1.0);
    road.Set(kFilterMode, c.filterMode);
    road.Set(kFilterBypass, 1);
    road.RenderDouble({noise, noise});
    EXPECT_EQ(road.Plug().BypassFadeState(), 1.0) << c.name;
    road.Set(kFilterBypass, 0);
    road.RenderDouble({noise, noise});
    EXPECT_EQ(road.Plug().BypassFadeState(), 0.0) << c.name;
  }
}

}  // namespace
