// The component's preset properties as a host meets them: the built plug-in loaded with
// dlopen and reached only through its interface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/common/plugin_instance.h"
#include "tests/support/temp_dir.h"

namespace {

struct Heard {
  int presetNotices = 0;
};

// Counts only present-preset notices, into the Heard object passed as userData.
void CountPresetNotice(void* userData, PvComponentInstance, PvPropertyId property, PvScope, PvElement) {
  if (property == kPvPropertyPresentPreset) ++static_cast<Heard*>(userData)->presetNotices;
}

// The property always reports 256 bytes, whatever the length of the name, which comes back
// zero-terminated.
std::string PresentPreset(PluginInstance& plugin) {
  char name[256] = {};
  uint32_t size = sizeof name;
  EXPECT_EQ(plugin.GetProperty(kPvPropertyPresentPreset, kPvScopeGlobal, 0, name, &size), kPvNoErr);
  EXPECT_EQ(size, 256u);
  return name;
}

class ComponentPresets : public ::testing::Test {
 protected:
  // The rate and frame limit are set before Initialize. The listener is added afterwards, so no
  // notice from initialisation is counted, and the destructor removes it before Uninitialize.
  ComponentPresets() : mPlugin(PLENDOR_PLUGIN_PATH) {
    mPlugin.SetSampleRate(48000);
    mPlugin.SetMaximumFrames(512);
    mPlugin.Initialize();
    mPlugin.AddPropertyListener(kPvPropertyPresentPreset, &CountPresetNotice, &mHeard);
  }
  ~ComponentPresets() override {
    mPlugin.RemovePropertyListener(kPvPropertyPresentPreset, &CountPresetNotice, &mHeard);
    mPlugin.Uninitialize();
  }
  PvStatus SetName(PvPropertyId id, const void* data, uint32_t size) {
    return mPlugin.SetProperty(id, kPvScopeGlobal, 0, data, size);
  }

  // Members are built in declaration order, so the scoped user-data home exists before the plug-in
  // is loaded.
  testsupport::ScopedUserDataHome mHome;
  Heard mHeard;
  PluginInstance mPlugin;
};

TEST_F(ComponentPresets, RecallByNameRenamesThePresentPresetAndTellsTheListeners) {
  EXPECT_EQ(PresentPreset(mPlugin), "Init");
  const char name[] = "Track:Vocal";
  // The terminating zero is optional.
  EXPECT_EQ(SetName(kPvPropertyFactoryPresetByName, name, uint32_t(std::strlen(name))), kPvNoErr);
  EXPECT_EQ(PresentPreset(mPlugin), "Track:Vocal");
  EXPECT_EQ(mHeard.presetNotices, 1);
  EXPECT_EQ(mPlugin.GetParameter(mPlugin.FindParameter("Type 10")), 4.0);  // "A - High Shelf"
}

TEST_F(ComponentPresets, BadNamesAndPathsAreRefusedWithoutAChange) {
  const double before = mPlugin.GetParameter(mPlugin.FindParameter("Active 1"));
  // Sending the full array includes the bytes after the zero, so the name is refused rather than
  // read up to the zero. "Track:Voca" is refused because names must match whole.
  const char withZero[] = "Track:Vocal\0junk";
  const struct {
    PvPropertyId id;
    const void* data;
    uint32_t size;
  } cases[] = {
      {kPvPropertyFactoryPresetByName, nullptr, 0},
      {kPvPropertyFactoryPresetByName, "", 1},
      {kPvPropertyFactoryPresetByName, withZero, sizeof withZero},
      {kPvPropertyFactoryPresetByName, "Track:Voca", 10},
      {kPvPropertyPresetFile, nullptr, 0},
      {kPvPropertyPresetFile, "/no/such/file.qvp", 18},
      {kPvPropertyPresetFile, mHome.Path().c_str(), uint32_t(mHome.Path().size())},  // a folder
  };
  for (const auto& c : cases)
    EXPECT_EQ(SetName(c.id, c.data, c.size), kPvErrInvalidPropertyValue) << (c.data ? (const char*)c.data : "null");
  // None of the refused calls changed a parameter, sent a notice or renamed the present preset.
  EXPECT_EQ(mPlugin.GetParameter(mPlugin.FindParameter("Active 1")), before);
  EXPECT_EQ(mHeard.presetNotices, 0);
  EXPECT_EQ(PresentPreset(mPlugin), "Init");
  char name[256] = "x";
  EXPECT_EQ(mPlugin.SetProperty(kPvPropertyPresentPreset, kPvScopeGlobal, 0, name, sizeof name),
            kPvErrPropertyNotWritable);
  EXPECT_EQ(mPlugin.SetProperty(kPvPropertyPresetList, kPvScopeGlobal, 0, name, sizeof name),
            kPvErrPropertyNotWritable);
}

TEST_F(ComponentPresets, PresetListAnswersItsSizeAndRefusesASmallBuffer) {
  uint32_t size = 0;
  // A null buffer asks only for the size. A buffer one byte short is refused, and the full text
  // ends with a zero and lists tab-separated, newline-ended entries, starting with Init.
  ASSERT_EQ(mPlugin.GetProperty(kPvPropertyPresetList, kPvScopeGlobal, 0, nullptr, &size), kPvNoErr);
  std::vector<char> text(size);
  uint32_t small = size - 1;
  EXPECT_EQ(mPlugin.GetProperty(kPvPropertyPresetList, kPvScopeGlobal, 0, text.data(), &small),
            kPvErrInvalidPropertyValue);
  ASSERT_EQ(mPlugin.GetProperty(kPvPropertyPresetList, kPvScopeGlobal, 0, text.data(), &size), kPvNoErr);
  ASSERT_EQ(text.back(), '\0');
  EXPECT_EQ(std::string(text.data()).rfind("factory\tInit\nfactory\tMaster:Side:Cut Low,Lift High\n", 0), 0u);
}

}  // namespace
