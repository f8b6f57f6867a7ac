// The saved state as a host stores it: through the component's class-info property.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hosts/common/plugin_instance.h"
#include "tests/support/temp_dir.h"

namespace {

// The property is read in two calls: the first, with null data, gets the size, and the second
// fills the buffer. The vector is then cut to the size the second call reports.
std::vector<uint8_t> GetState(const PluginInstance& plugin) {
  uint32_t size = 0;
  EXPECT_EQ(plugin.GetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, nullptr, &size), kPvNoErr);
  std::vector<uint8_t> state(size);
  EXPECT_EQ(plugin.GetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, state.data(), &size), kPvNoErr);
  state.resize(size);
  return state;
}

std::vector<double> Values(const PluginInstance& plugin) {
  std::vector<double> values;
  // The values follow the order of Parameters(), so vectors taken from two instances compare index
  // by index.
  for (const auto& p : plugin.Parameters()) values.push_back(plugin.GetParameter(p.index));
  return values;
}

TEST(ComponentState, ClassInfoRoundTripsEveryParameter) {
  testsupport::ScopedUserDataHome home;
  PluginInstance source(PLENDOR_PLUGIN_PATH);
  source.Initialize();
  const auto params = source.Parameters();
  ASSERT_EQ(params.size(), 158u);
  for (const char* name : {"Freq 3", "Gain 3", "Active 3", "Type 5", "Q 7"}) {
    const int index = source.FindParameter(name);
    ASSERT_GE(index, 0) << name;
    const auto& info = params[size_t(index)].info;
    // Each value is 37% of the way through its range, so it is unlikely to be a default. For a
    // range of 0 to 100 it is 37.
    source.SetParameter(index, info.minValue + 0.37 * (info.maxValue - info.minValue));
  }
  const std::vector<double> written = Values(source);
  const std::vector<uint8_t> state = GetState(source);
  // The state is a RIFF container, larger than 8000 bytes for the 158 parameters.
  ASSERT_GT(state.size(), 8000u);
  EXPECT_EQ(std::memcmp(state.data(), "RIFF", 4), 0);

  PluginInstance restored(PLENDOR_PLUGIN_PATH);
  restored.Initialize();
  ASSERT_EQ(restored.SetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, state.data(), uint32_t(state.size())),
            kPvNoErr);
  const std::vector<double> read = Values(restored);
  ASSERT_EQ(read.size(), written.size());
  // The tolerance allows for small rounding in the stored form of each value.
  for (size_t i = 0; i < read.size(); ++i) EXPECT_NEAR(read[i], written[i], 5e-7) << params[i].info.name;
  // Saving the restored instance again gives the same bytes, so restoring keeps everything the
  // state carries.
  EXPECT_EQ(GetState(restored), state);

  // A damaged state is refused and changes nothing.
  std::vector<uint8_t> damaged = state;
  // One byte in the middle is overwritten and the last byte is cut off. The property set must fail
  // and leave the fresh instance at its defaults.
  damaged[damaged.size() / 2] = '<';
  damaged.resize(damaged.size() - 1);
  PluginInstance fresh(PLENDOR_PLUGIN_PATH);
  fresh.Initialize();
  const std::vector<double> defaults = Values(fresh);
  EXPECT_NE(fresh.SetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, damaged.data(), uint32_t(damaged.size())),
            kPvNoErr);
  EXPECT_EQ(Values(fresh), defaults);
}

}  // namespace
