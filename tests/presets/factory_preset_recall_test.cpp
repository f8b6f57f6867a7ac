// Recalling a built-in preset as the preset browser does: only the parameters a preset
// carries change; "Reset to default" puts back every parameter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/param_ids.h"
#include "state/factory_presets.h"
#include "state/named_preset_params.h"
#include "tests/presets/hosted_plug.h"

namespace {

using presettest::HostedPlug;
using presettest::ParamValues;
using presettest::StoredDefault;

// The value the preset gives a named parameter ("Init": its default).
double PresetValue(const PlendorV4& plug, const FactoryPreset& preset, int index) {
  // A parameter the preset gives takes its value; any other parameter, and every parameter for
  // "Init" with its zero count, falls back to the stored default.
  for (int i = 0; i < preset.count; ++i)
    if (preset.values[i].index == index) return preset.values[i].value;
  return StoredDefault(*plug.GetParam(index));
}

// The test parameter is an index into kFactoryPresets, from 0 up to kNumFactoryPresets - 1.
class FactoryRecall : public ::testing::TestWithParam<int> {};

TEST_P(FactoryRecall, ChangesOnlyTheNamedParameters) {
  const FactoryPreset& preset = kFactoryPresets[GetParam()];
  HostedPlug hosted;
  PlendorV4& plug = hosted.plug;
  // With every parameter moved off its default first, a parameter the recall leaves alone can be
  // told apart from one it resets.
  presettest::MoveEveryParameterOffDefault(plug);
  const std::vector<double> before = ParamValues(plug);

  ASSERT_TRUE(plug.RecallFactoryPresetByName(preset.name));

  const std::vector<double> after = ParamValues(plug);
  int changedNamed = 0;
  for (int i = 0; i < kNumParams; ++i) {
    const std::string name = plug.GetParam(i)->Name();
    // Named parameters must land on the preset's value; every other parameter, output gain and
    // solos among them, must keep exactly the value it was moved to.
    if (IsNamedPresetParam(kNamedPresetParams, i)) {
      // The container holds six decimals: a default such as Q's 1/sqrt(2) comes back within 5e-7.
      EXPECT_NEAR(after[size_t(i)], PresetValue(plug, preset, i), 5e-7) << preset.name << ": " << name;
      changedNamed += after[size_t(i)] != before[size_t(i)];
    } else {
      EXPECT_EQ(after[size_t(i)], before[size_t(i)]) << preset.name << ": " << name << " must keep its value";
    }
  }
  // At least one named parameter has to differ from before, so a recall that silently did nothing
  // fails, "Init" included.
  EXPECT_GT(changedNamed, 0);
  // The engine follows through the replay.
  for (int b = 0; b < kNumBands; ++b) {
    // The engine's cached band state must agree with the parameters after the recall, and the
    // frequency must match exactly.
    EXPECT_EQ(plug.Cache().bandActive[b] != 0, after[size_t(BandParamIndex(kFilter_Active, b))] != 0.0);
    EXPECT_EQ(plug.Cache().bandFreq[b], after[size_t(BandParamIndex(kFilter_Freq, b))]);
  }
  EXPECT_STREQ(plug.CurrentPresetName(), preset.name);
  // The whole recall raises exactly one preset notice at the host link.
  EXPECT_EQ(hosted.link.presetNotices, 1);
  // The named-only restore flag must not stay set once the recall is done.
  EXPECT_FALSE(plug.Presets().mRestoreNamedOnly);
}

// gtest needs test names made only of letters, digits and underscores, so every other character is
// dropped; e.g. "Track:IDM Blocker SR@96kHz" becomes "TrackIDMBlockerSR96kHz".
INSTANTIATE_TEST_SUITE_P(EveryFactoryPreset, FactoryRecall, ::testing::Range(0, kNumFactoryPresets),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name;
                           for (const char* c = kFactoryPresets[info.param].name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST(FactoryRecallInit, TurnsEveryBandOffButKeepsOutputGainAndSolos) {
  HostedPlug hosted;
  PlendorV4& plug = hosted.plug;
  presettest::MoveEveryParameterOffDefault(plug);
  const double gain = plug.GetParam(kOutputGain)->Value();
  // If the gain had not moved, the check that "Init" keeps it would prove nothing.
  ASSERT_NE(gain, plug.GetParam(kOutputGain)->GetDefault());
  std::vector<double> solos;
  for (int b = 0; b < kNumBands; ++b) solos.push_back(plug.GetParam(BandParamIndex(kFilter_Solo, b))->Value());
  ASSERT_EQ(solos.back(), 1.0);  // solo is exclusive: the last one set stays on
  ASSERT_TRUE(plug.RecallFactoryPresetByName("Init"));
  for (int b = 0; b < kNumBands; ++b) {
    EXPECT_EQ(plug.GetParam(BandParamIndex(kFilter_Active, b))->Value(), 0.0) << "band " << b + 1;
    // Each solo must still hold the value it had before the recall.
    EXPECT_EQ(plug.GetParam(BandParamIndex(kFilter_Solo, b))->Value(), solos[size_t(b)]) << "band " << b + 1;
  }
  EXPECT_EQ(plug.GetParam(kOutputGain)->Value(), gain);
}

// Unlike recalling "Init", the reset returns every parameter, output gain and solos too, to its
// stored default, within the six-decimal tolerance.
TEST(FactoryRecallInit, ResetToDefaultPutsBackAll158) {
  HostedPlug hosted;
  PlendorV4& plug = hosted.plug;
  presettest::MoveEveryParameterOffDefault(plug);
  plug.ResetToDefault();
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_NEAR(plug.GetParam(i)->Value(), StoredDefault(*plug.GetParam(i)), 5e-7) << plug.GetParam(i)->Name();
  EXPECT_STREQ(plug.CurrentPresetName(), "Init");
  // The reset raises one preset notice, as a recall does.
  EXPECT_EQ(hosted.link.presetNotices, 1);
}

TEST(FactoryRecallUnknown, ChangesNothingAndTellsNoOne) {
  HostedPlug hosted;
  PlendorV4& plug = hosted.plug;
  presettest::MoveEveryParameterOffDefault(plug);
  const std::vector<double> before = ParamValues(plug);
  // Names must match exactly: lowercase "init", a trailing space and the reset menu label are all
  // refused, though the command-line host's --factory accepts "init".
  for (const char* name : {"", "init", "Master:Telephone ", "Reset to default", "No Such Preset"})
    EXPECT_FALSE(plug.RecallFactoryPresetByName(name)) << name;
  // A null name is refused the same way as an unknown one.
  EXPECT_FALSE(plug.RecallFactoryPresetByName(nullptr));
  EXPECT_EQ(ParamValues(plug), before);
  // A refused name raises no notice and leaves the current name at "Init".
  EXPECT_EQ(hosted.link.presetNotices, 0);
  EXPECT_STREQ(plug.CurrentPresetName(), "Init");
}

}  // namespace
