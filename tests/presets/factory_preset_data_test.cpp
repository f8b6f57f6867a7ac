// The built-in presets: their names and order, what each gives, and the library records
// the plug-in makes of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/param_ids.h"
#include "engine/eq_band_type.h"
#include "state/factory_presets.h"
#include "state/named_preset_params.h"
#include "tests/presets/hosted_plug.h"

namespace {

// The sixteen names in the order kFactoryPresets holds them; the library test compares against
// this same list, so adding, removing or reordering a preset means changing it here at the same
// position.
const std::vector<std::string> kExpectedNames = {
    "Init",
    "Master:Side:Cut Low,Lift High",
    "Master:Brickwall 20k",
    "Master:Telephone",
    "Master:AM Radio",
    "Master:Karaoke",
    "Master:Vinyl",
    "Track:Hum 50Hz",
    "Track:Hum 60Hz",
    "Track:Kick",
    "Track:A-Weighting",
    "Track:Stereo Panning",
    "Track:IDM Blocker SR@96kHz",
    "Track:Vocal",
    "Track:Drums",
    "Track:Stereo Enhancer",
};

// Scans the preset's first count pairs and returns the value of the first pair naming param. When
// none does, it records a failure without stopping the test and returns -1.0 so the caller can go
// on.
double ValueOf(const FactoryPreset& preset, int param) {
  for (int i = 0; i < preset.count; ++i)
    if (preset.values[i].index == param) return preset.values[i].value;
  ADD_FAILURE() << preset.name << " gives no value for parameter " << param;
  return -1.0;
}

// Counts bands whose Active value is non-zero. It goes through ValueOf, so a preset with no pairs
// would get -1.0 for each band and count every band as on; callers pass only presets from index 1
// on.
int BandsOn(const FactoryPreset& preset) {
  int on = 0;
  // The bool from the comparison adds 0 or 1.
  for (int b = 0; b < kNumBands; ++b) on += ValueOf(preset, BandParamIndex(kFilter_Active, b)) != 0.0;
  return on;
}

TEST(FactoryPresetData, SixteenNamesInTheBrowsersOrder) {
  std::vector<std::string> names;
  for (const FactoryPreset& p : kFactoryPresets) names.push_back(p.name);
  EXPECT_EQ(names, kExpectedNames);
  // "Init" carries no pairs at all, which is why the loops below start at index 1.
  EXPECT_EQ(kFactoryPresets[0].count, 0);
}

// A named preset leaves nothing of the bands behind: it gives every named parameter, once,
// in the table's order, with a value the parameter holds unchanged.
TEST(FactoryPresetData, NamedPresetsGiveEveryNamedParameterInRange) {
  // The hosted instance is used only to read each parameter's range, steppedness and name.
  presettest::HostedPlug hosted;
  for (int n = 1; n < kNumFactoryPresets; ++n) {
    const FactoryPreset& preset = kFactoryPresets[n];
    // ASSERT ends the test at the first preset with the wrong count, since the i-th pair is then
    // matched against the i-th table entry.
    ASSERT_EQ(preset.count, kNumNamedPresetParams) << preset.name;
    for (int i = 0; i < preset.count; ++i) {
      const int index = preset.values[i].index;
      // With the counts equal, pair i must name the table's i-th parameter, so both the set and
      // the order follow the table.
      EXPECT_EQ(index, kNamedPresetParams[i].index) << preset.name << " pair " << i;
      const IParam& p = *hosted.plug.GetParam(index);
      const double v = preset.values[i].value;
      EXPECT_GE(v, p.Min()) << preset.name << " " << p.Name();
      EXPECT_LE(v, p.Max()) << preset.name << " " << p.Name();
      // A stepped parameter takes only whole values: 3.0 passes, 3.5 fails because int(3.5) is 3.
      if (p.IsStepped()) {
        EXPECT_EQ(v, double(int(v))) << preset.name << " " << p.Name();
      }
    }
  }
}

TEST(FactoryPresetData, ModesBandsAndTheirNotableSettings) {
  for (int n = 1; n < kNumFactoryPresets; ++n) {
    const FactoryPreset& preset = kFactoryPresets[n];
    const bool idm = std::string(preset.name) == "Track:IDM Blocker SR@96kHz";
    EXPECT_EQ(ValueOf(preset, kos_mode), 0.0) << preset.name;
    EXPECT_EQ(ValueOf(preset, kFilterMode), idm ? 4.0 : 0.0) << preset.name;  // "LinearPhase Eco"
    const bool panning = std::string(preset.name) == "Track:Stereo Panning";
    // Only "Track:Stereo Panning" turns every band on: any other preset with all bands active
    // fails, and so does Panning with even one band off.
    EXPECT_EQ(BandsOn(preset) == kNumBands, panning) << preset.name;
  }
  const FactoryPreset& brickwall = kFactoryPresets[2];
  ASSERT_STREQ(brickwall.name, "Master:Brickwall 20k");
  EXPECT_EQ(BandsOn(brickwall), 1);
  // Band indices are zero-based, so 11 is the twelfth band.
  const int b = 11;
  EXPECT_EQ(ValueOf(brickwall, BandParamIndex(kFilter_Active, b)), 1.0);
  EXPECT_EQ(ValueOf(brickwall, BandParamIndex(kFilter_Type, b)), double(kBandType_AHighCut));
  EXPECT_EQ(ValueOf(brickwall, BandParamIndex(kFilter_Slope, b)), 15.0);  // "96 dB"
  EXPECT_EQ(ValueOf(brickwall, BandParamIndex(kFilter_Freq, b)), 20000.0);
}

// Frequencies beyond Nyquist at some rates stay in the presets as written.
TEST(FactoryPresetData, FrequenciesAboveNyquistAreKeptAsWritten) {
  // Each preset is looked up by index, then its name is checked first, so a reordering fails on
  // the name and not on a wrong value.
  const FactoryPreset& idm = kFactoryPresets[12];
  ASSERT_STREQ(idm.name, "Track:IDM Blocker SR@96kHz");
  // 48000 Hz is Nyquist at 96 kHz and above it at any lower rate; the stored value must not be
  // clamped to a rate.
  EXPECT_EQ(ValueOf(idm, BandParamIndex(kFilter_Freq, 11)), 48000.0);
  const FactoryPreset& drums = kFactoryPresets[14];
  ASSERT_STREQ(drums.name, "Track:Drums");
  EXPECT_EQ(ValueOf(drums, BandParamIndex(kFilter_Freq, 11)), 30000.0);
}

TEST(FactoryPresetLibrary, ThePlugInHoldsARecordOfEachInOrderAndStartsOnInit) {
  presettest::HostedPlug hosted;
  const PresetLibrary& library = hosted.plug.Presets();
  std::vector<std::string> names;
  for (const auto& record : library.mFactory) {
    names.push_back(record->name);
    EXPECT_TRUE(record->initialized) << record->name;
    // Every factory record, not only some, must be initialized, carry tag -1 and hold a non-empty
    // chunk.
    EXPECT_EQ(record->tag, -1) << record->name;
    EXPECT_GT(record->chunk.Size(), 0u) << record->name;
  }
  EXPECT_EQ(names, kExpectedNames);
  EXPECT_TRUE(library.mInit.initialized);
  EXPECT_STREQ(library.mInit.name, "Init");
  EXPECT_TRUE(library.mFolder.empty());
  // NPresets reports 1 even though sixteen factory records are held, and the current name starts
  // as "Init".
  EXPECT_EQ(hosted.plug.NPresets(), 1);
  EXPECT_STREQ(hosted.plug.CurrentPresetName(), "Init");
}

}  // namespace
