// A replay of every parameter (a restored state, a recalled preset) builds the FIR impulses
// once, after its last parameter. What it leaves must be what the parameter-by-parameter
// load left: the same impulses, latency and delays, and the same audio from then on, bit
// for bit, with whatever history the engines had.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/fir_modes.h"
#include "tests/road_e2e/road_harness.h"

namespace {

using namespace roadtest;

struct Settings {
  int filterMode, osMode;
  int bandType, routing, solo;  // solo: the band soloed, -1 for none
  double gainSign;
};

void Apply(Road& road, const Settings& s) {
  road.Set(kFilterMode, s.filterMode);
  road.Set(kos_mode, s.osMode);
  for (int b = 0; b < kNumBands; ++b) {
    road.SetBand(b, s.bandType, 3, 50.0 * std::pow(15000.0 / 50.0, b / 11.0), s.gainSign * (b % 2 ? -6.0 : 6.0), 1.0,
                 b % 3 == 0 ? s.routing : 0);
    road.Set(BandParamIndex(kFilter_Solo, b), b == s.solo ? 1 : 0);
  }
}

// What the framework did before replays were bracketed: every parameter through the
// handler on its own, each band change rebuilding the impulses.
void ReplayOneByOne(PlendorV4& plug) {
  for (int i = 0; i < plug.NParams(); ++i) plug.HandleParamChange(i, kFromStateRestore, 0);
}

void ExpectSameEngine(Road& once, Road& oneByOne, const std::string& what) {
  SCOPED_TRACE(what);
  PlendorV4& a = once.Plug();
  PlendorV4& b = oneByOne.Plug();
  EXPECT_EQ(a.ComputedLatency(), b.ComputedLatency());
  EXPECT_EQ(once.HostLatency(), oneByOne.HostLatency());
  EXPECT_EQ(a.Fir().Latency(), b.Fir().Latency());
  if (a.Cache().filterMode > 0) {
    EXPECT_EQ(a.Fir().LeftImpulse(), b.Fir().LeftImpulse());
    EXPECT_EQ(a.Fir().RightImpulse(), b.Fir().RightImpulse());
    EXPECT_EQ(a.Fir().MidImpulse(), b.Fir().MidImpulse());
    EXPECT_EQ(a.Fir().SideImpulse(), b.Fir().SideImpulse());
  }
  for (double f : {40.0, 1000.0, 9000.0}) EXPECT_EQ(a.EqResponseDb(0, 0, -1, f), b.EqResponseDb(0, 0, -1, f));
  const int length = a.ComputedLatency() + 6000;
  const Channels in = {PinkNoise(length, 11), PinkNoise(length, 12)};
  const Channels outA = once.RenderDouble(in), outB = oneByOne.RenderDouble(in);
  EXPECT_EQ(outA[0], outB[0]);
  EXPECT_EQ(outA[1], outB[1]);
  EXPECT_GT(MaxAbs(outA[0], size_t(length - 3000)), 1e-3) << "the load left sound";
}

TEST(StateLoad, OneBuildAtTheEndEqualsAParameterByParameterLoad) {
  const struct {
    const char* what;
    Settings before, state;
  } cases[] = {
      {"zero latency to LinearPhase Max at 4x", {0, 0, 0, 0, -1, 1}, {6, 2, 0, 3, -1, 1}},
      {"bands only, MinimumPhase High", {2, 0, 9, 0, -1, 1}, {2, 0, 0, 4, -1, -1}},
      {"a solo, LinearPhase Eco at 2x", {4, 1, 0, 0, -1, 1}, {4, 1, 12, 1, 5, 1}},
      {"LinearPhase Eco at 2x to zero latency", {4, 1, 0, 0, -1, 1}, {0, 0, 4, 2, -1, -1}},
      {"filter mode alone, at 2x", {0, 1, 0, 0, -1, 1}, {1, 1, 0, 3, -1, -1}},
      {"factor alone, LinearPhase High", {5, 0, 3, 0, -1, 1}, {5, 1, 0, 4, 2, 1}},
  };
  for (const auto& c : cases) {
    Road source;
    Apply(source, c.state);
    IByteChunk chunk;
    ASSERT_TRUE(source.Plug().SerializeState(chunk));

    Road once, oneByOne;
    const int preRoll = 5000;  // the engines hold history when the state arrives
    for (Road* road : {&once, &oneByOne}) {
      Apply(*road, c.before);
      road->RenderDouble({PinkNoise(preRoll, 1), PinkNoise(preRoll, 2)});
    }
    ASSERT_TRUE(once.Plug().UnserializeState(chunk, 0)) << c.what;
    ASSERT_GT(oneByOne.Plug().ReadState(chunk, 0), 0) << c.what;
    ReplayOneByOne(oneByOne.Plug());
    ExpectSameEngine(once, oneByOne, c.what);
  }
}

// A host's audio thread runs on while the main thread replays a state: the blocks between
// the parameters play what is built so far (here nothing of the FIR mode yet), finite.
TEST(StateLoad, AudioBetweenTheParametersOfAReplayStaysFinite) {
  Road source;
  Apply(source, {4, 1, 0, 3, -1, 1});
  IByteChunk chunk;
  ASSERT_TRUE(source.Plug().SerializeState(chunk));
  Road road;  // zero latency: no FIR set-up exists yet
  PlendorV4& p = road.Plug();
  const Channels block = {PinkNoise(road.Block(), 1), PinkNoise(road.Block(), 2)};
  ASSERT_GT(p.ReadState(chunk, 0), 0);
  p.OnParamReplayBegin(kFromStateRestore);
  for (int i = 0; i < p.NParams(); ++i) {
    p.HandleParamChange(i, kFromStateRestore, 0);
    const Channels out = road.RenderDouble(block);
    ASSERT_TRUE(AllFinite(out[0]) && AllFinite(out[1])) << "after parameter " << i;
  }
  p.OnParamReplayEnd(kFromStateRestore);
  const int length = p.ComputedLatency() + 4000;
  const Channels out = road.RenderDouble({PinkNoise(length, 3), PinkNoise(length, 4)});
  EXPECT_TRUE(AllFinite(out[0]) && AllFinite(out[1]));
  EXPECT_GT(MaxAbs(out[0], size_t(length - 2000)), 1e-3);
}

TEST(StateLoad, PresetsRecalledAsTheBrowserDoesBuildOnceToo) {
  const std::pair<const char*, std::function<void(PlendorV4&)>> recalls[] = {
      {"factory preset", [](PlendorV4& p) { ASSERT_TRUE(p.RecallFactoryPresetByName("Track:IDM Blocker SR@96kHz")); }},
      {"Reset to default", [](PlendorV4& p) { p.ResetToDefault(); }},
  };
  for (const auto& [what, recall] : recalls) {
    Road once, oneByOne;
    for (Road* road : {&once, &oneByOne}) {
      Apply(*road, {3, 1, 0, 0, -1, 1});
      road->RenderDouble({PinkNoise(3000, 1), PinkNoise(3000, 2)});
    }
    recall(once.Plug());
    // The same slot, read and replayed one parameter at a time.
    PlendorV4& p = oneByOne.Plug();
    const PresetRecord* record = &p.Presets().mInit;
    for (const auto& r : p.Presets().mFactory)
      if (std::string(what) == "factory preset" && std::string(r->name) == "Track:IDM Blocker SR@96kHz") record = r.get();
    p.Presets().mRestoreNamedOnly = record != &p.Presets().mInit;
    p.CopyPresetToSlot(*record, 0);
    ASSERT_GT(p.ReadState(p.GetPreset(0)->chunk, 0), 0);
    ReplayOneByOne(p);
    p.Presets().mRestoreNamedOnly = false;
    ExpectSameEngine(once, oneByOne, what);
  }
}

}  // namespace
