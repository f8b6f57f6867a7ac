// The same road through the component interface: the loaded library, set up and automated
// through its selectors, renders what the plug-in object renders in-process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/eq_band_type.h"
#include "hosts/common/plugin_instance.h"
#include "tests/road_e2e/road_harness.h"

namespace {

using namespace roadtest;

// Pairs the name the component looks a parameter up by with the index the in-process road sets it
// at, so both sides can be checked to agree.
struct NamedSetting {
  const char* name;
  int index;
  double value;
};

TEST(ComponentRoad, RendersWhatThePluginObjectRenders) {
  // 24000 frames is exactly 50 blocks of 480, so the render loop below covers whole blocks only.
  const int block = 480, n = 24000;
  const std::vector<NamedSetting> settings = {
      {"Filter Mode", kFilterMode, 1},
      {"OS Mode", kos_mode, 1},
      {"Type 1", BandParamIndex(kFilter_Type, 0), kBandType_APeak},
      {"Freq 1", BandParamIndex(kFilter_Freq, 0), 2500.0},
      {"Gain 1", BandParamIndex(kFilter_Gain, 0), -7.5},
      {"Q 1", BandParamIndex(kFilter_Q, 0), 3.0},
      {"Active 1", BandParamIndex(kFilter_Active, 0), 1},
      {"ChMode 2", BandParamIndex(kFilter_Source, 1), 4},
      {"Type 2", BandParamIndex(kFilter_Type, 1), kBandType_DHighShelf},
      {"Active 2", BandParamIndex(kFilter_Active, 1), 1},
      {"Output Gain", kOutputGain, -3.0},
  };
  const Channels in = {PinkNoise(n, 7), PinkNoise(n, 8)};

  Road road({48000.0, block, 2, "REAPER", true, true});
  for (const NamedSetting& s : settings) road.Set(s.index, s.value);
  // Automation between blocks, the same through both.
  auto automate = [](int start) -> double { return 1000.0 + 10.0 * (start / 480 % 50); };
  // The frequency follows each block's start frame: block 0 gets 1000 Hz, block 7 gets 1070 Hz,
  // and the pattern repeats every 50 blocks.
  const Channels expected = road.Render(in, block, [&](int start) {
    road.Set(BandParamIndex(kFilter_Freq, 0), automate(start));
  });

  testsupport::ScopedUserDataHome home;
  PluginInstance plugin(PLENDOR_PLUGIN_PATH);
  plugin.SetHostIdentifier("REAPER", 7, 0, 0);
  plugin.SetChannels(2);
  plugin.SetSampleRate(48000.0);
  plugin.SetMaximumFrames(block);
  plugin.Initialize();
  for (const NamedSetting& s : settings) {
    const int index = plugin.FindParameter(s.name);
    // Stops the test if a name resolves to another index, since the per-block automation below
    // sets the frequency by index.
    ASSERT_EQ(index, s.index) << s.name;
    plugin.SetParameter(index, s.value);
  }
  std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
  Channels got(2, Signal(static_cast<size_t>(n)));
  for (int start = 0; start < n; start += block) {
    // Set before each Render, so the component sees the same change at the same block boundary as
    // the reference.
    plugin.SetParameter(BandParamIndex(kFilter_Freq, 0), automate(start));
    for (int i = 0; i < block; ++i) {
      l[size_t(i)] = float(in[0][size_t(start + i)]);
      r[size_t(i)] = float(in[1][size_t(start + i)]);
    }
    PvBufferList input{2, {{1, uint32_t(sizeof(float) * block), l.data()}, {1, uint32_t(sizeof(float) * block), r.data()}}};
    // Copying the list makes input and output describe the same l and r buffers, so the render
    // overwrites its input and results are read back from l and r.
    PvBufferList output = input;  // in place, as hosts often render
    ASSERT_EQ(plugin.Render(uint32_t(block), input, output, double(start)), kPvNoErr);
    for (int i = 0; i < block; ++i) {
      got[0][size_t(start + i)] = l[size_t(i)];
      got[1][size_t(start + i)] = r[size_t(i)];
    }
  }
  for (int c = 0; c < 2; ++c) {
    // The second half must carry signal, so two silent outputs cannot meet the equality below.
    EXPECT_GT(MaxAbs(got[size_t(c)], size_t(n) / 2), 0.01);
    // Exact equality: the component must produce the very same samples, not merely close ones.
    EXPECT_EQ(MaxAbsDiff(got[size_t(c)], expected[size_t(c)]), 0.0) << "channel " << c;
  }
}

}  // namespace
