// The plug-in as a host sees it: loaded with dlopen, reached only through the component
// interface.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "hosts/common/plugin_instance.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ScopedUserDataHome;

// Opens the library as a host would and checks what dlsym can see: the two V4 entry points must
// resolve, while the ComponentOpen name and the mangled C++ symbol must not, so only the entry and
// the factory are exported.
TEST(Component, ExportsOnlyTheEntryAndFactory) {
  void* lib = dlopen(PLENDOR_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  EXPECT_NE(dlsym(lib, "PlendorV4_Entry"), nullptr);
  EXPECT_NE(dlsym(lib, "PlendorV4_Factory"), nullptr);
  EXPECT_EQ(dlsym(lib, "ComponentOpen"), nullptr);
  EXPECT_EQ(dlsym(lib, "_ZN9PlendorV4C1ERK12InstanceInfo"), nullptr);
  dlclose(lib);
}

// Gets an instance from the factory, opens it, and asks Lookup for each selector. Every value in
// the first list must return a function, and every value in the second list must return null,
// including 8 and the two 0x100-range values.
TEST(Component, LookupOffersExactlyTheEffectSelectors) {
  ScopedUserDataHome home;
  void* lib = dlopen(PLENDOR_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto factory = reinterpret_cast<PvFactoryProc>(dlsym(lib, "PlendorV4_Factory"));
  auto* pi = static_cast<PvPlugInInterface*>(factory(nullptr));
  ASSERT_NE(pi, nullptr);
  ASSERT_EQ(pi->Open(pi, nullptr), kPvNoErr);
  for (int s : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16, 17, 18})
    EXPECT_NE(pi->Lookup(int16_t(s)), nullptr) << "selector " << s;
  for (int s : {0, 8, 12, 13, 19, 0x101, 0x102})
    EXPECT_EQ(pi->Lookup(int16_t(s)), nullptr) << "selector " << s;
  EXPECT_EQ(pi->Close(pi), kPvNoErr);
  dlclose(lib);
}

// Makes the same kind of call through the single entry point instead of Lookup. A get-parameter
// request carries the index in args[0] and the result pointer in args[3], and an unknown selector
// comes back as kPvErrBadSelector, not as a crash.
TEST(Component, EntryForwardsToTheSameOperations) {
  ScopedUserDataHome home;
  void* lib = dlopen(PLENDOR_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto factory = reinterpret_cast<PvFactoryProc>(dlsym(lib, "PlendorV4_Factory"));
  auto entry = reinterpret_cast<PvEntryProc>(dlsym(lib, "PlendorV4_Entry"));
  auto* pi = static_cast<PvPlugInInterface*>(factory(nullptr));
  ASSERT_EQ(pi->Open(pi, nullptr), kPvNoErr);

  double value = -1;
  PvComponentParameters get{};
  get.selector = kPvSelectGetParameter;
  get.args[0].u = 18;  // "Freq 1"
  get.args[3].p = &value;
  EXPECT_EQ(entry(&get, pi), kPvNoErr);
  // The value a freshly opened instance holds for that parameter; no parameter is set before this
  // read.
  EXPECT_EQ(value, 30.0);

  PvComponentParameters bad{};
  bad.selector = 8;
  EXPECT_EQ(entry(&bad, pi), kPvErrBadSelector);
  pi->Close(pi);
  dlclose(lib);
}

// plugin.ini is read once, by the constructor: the last "HasUI=<n>" line that starts
// exactly with the key wins.
TEST(Component, PluginIniDecidesWhetherAnEditorIsOffered) {
  // Cases traced against the rule above. " HasUI=0" has a leading space and "hasui=0" has the
  // wrong case, so the key does not match and the editor stays offered. "HasUI=x\nHasUI=0" has no
  // final newline, yet its last line is still read and wins.
  const struct {
    const char* ini;
    bool editor;
  } cases[] = {
      {nullptr, true},
      {"", true},
      {"HasUI=0\n", false},
      {"HasUI=0\nHasUI=1\n", true},
      {"HasUI=1\nHasUI=0\n", false},
      {" HasUI=0\n", true},
      {"hasui=0\n", true},
      {"HasUI=\n", true},
      {"HasUI=x\nHasUI=0", false},
      {"Other=0\nHasUI=0 trailing\n", false},
      {"HasUI = 0\n", true},
  };
  // Each case gets its own user-data home, so a file written by one case never reaches the next; a
  // null ini writes no file at all.
  for (const auto& c : cases) {
    ScopedUserDataHome home;
    if (c.ini) home.WritePluginIni(c.ini);
    PluginInstance plugin(PLENDOR_PLUGIN_PATH);
    EXPECT_EQ(plugin.HasEditor(), c.editor) << "plugin.ini: " << (c.ini ? c.ini : "(none)");
  }
}

// With HasUI=0 the editor-open property is refused as invalid, so the instance makes no attempt to
// open an editor.
TEST(Component, AnEditorThatIsNotOfferedCannotBeOpened) {
  ScopedUserDataHome home;
  home.WritePluginIni("HasUI=0\n");
  PluginInstance plugin(PLENDOR_PLUGIN_PATH);
  const float screenScale = 1.f;
  EXPECT_EQ(plugin.SetProperty(kPvPropertyEditorOpen, kPvScopeGlobal, 0, &screenScale, sizeof screenScale),
            kPvErrInvalidProperty);
}

TEST(Component, PluginIniLinesLongerThanTheLimitAreReadInPieces) {
  ScopedUserDataHome home;
  // The second 2047-byte piece of this line starts with the key and counts as a line.
  home.WritePluginIni(std::string(2047, 'x') + "HasUI=0\n");
  PluginInstance plugin(PLENDOR_PLUGIN_PATH);
  EXPECT_FALSE(plugin.HasEditor());
}

// Channels may change only while uninitialised, and only to one or two; any other count throws
// through the host wrapper.
TEST(Component, HostSetsChannelsRateAndBlockBeforeInitialising) {
  ScopedUserDataHome home;
  PluginInstance plugin(PLENDOR_PLUGIN_PATH);
  EXPECT_NO_THROW(plugin.SetChannels(1));
  EXPECT_NO_THROW(plugin.SetChannels(2));
  EXPECT_THROW(plugin.SetChannels(3), std::runtime_error);
  plugin.SetSampleRate(96000);
  plugin.SetMaximumFrames(256);
  plugin.Initialize();
  EXPECT_THROW(plugin.SetChannels(1), std::runtime_error);  // not while initialised

  double rate = 0;
  uint32_t size = sizeof rate;
  ASSERT_EQ(plugin.GetProperty(kPvPropertySampleRate, kPvScopeGlobal, 0, &rate, &size), kPvNoErr);
  EXPECT_EQ(rate, 96000.0);
  PvChannelInfo supported[4];
  size = sizeof supported;
  ASSERT_EQ(plugin.GetProperty(kPvPropertySupportedChannels, kPvScopeGlobal, 0, supported, &size), kPvNoErr);
  // Exactly two configurations: mono is checked through the first entry's inputs, stereo through
  // the second entry's outputs.
  ASSERT_EQ(size, 2 * sizeof(PvChannelInfo));
  EXPECT_EQ(supported[0].inChannels, 1);
  EXPECT_EQ(supported[1].outChannels, 2);
}

TEST(Component, ListParametersNameTheirEntriesInValueOrder) {
  ScopedUserDataHome home;
  PluginInstance plugin(PLENDOR_PLUGIN_PATH);
  const int osMode = plugin.FindParameter("OS Mode"), active = plugin.FindParameter("Active 1");
  const int slope = plugin.FindParameter("Slope 3"), gain = plugin.FindParameter("Gain 1");
  EXPECT_EQ(plugin.ListEntries(osMode), (std::vector<std::string>{"Off", "2x", "4x"}));
  EXPECT_EQ(plugin.ListEntries(active), (std::vector<std::string>{"off", "on"}));
  const auto slopes = plugin.ListEntries(slope);
  ASSERT_EQ(slopes.size(), 16u);
  EXPECT_EQ(slopes.front(), " 6 dB");
  EXPECT_EQ(slopes.back(), "96 dB");
  // Gain and GUI Width are not list parameters and 158 is not a list parameter index, so asking
  // any of them for value strings gives kPvErrInvalidProperty even when only the size is
  // requested.
  for (int index : {gain, plugin.FindParameter("GUI Width"), 158}) {
    uint32_t size = 0;
    EXPECT_EQ(plugin.GetProperty(kPvPropertyParameterValueStrings, kPvScopeGlobal, PvElement(index), nullptr, &size),
              kPvErrInvalidProperty) << index;
  }
  // An 8-byte buffer for the sixteen slope names is refused with kPvErrInvalidPropertyValue.
  char text[8];
  uint32_t small = sizeof text;
  EXPECT_EQ(plugin.GetProperty(kPvPropertyParameterValueStrings, kPvScopeGlobal, PvElement(slope), text, &small),
            kPvErrInvalidPropertyValue);
}

// Render is refused before Initialize. After it, 64 frames pass and 65 exceed the maximum of 64
// set above. The buffers hold 65 samples, so the 65-frame call itself stays in bounds.
TEST(Component, RenderChecksBlockSizeAndChannels) {
  ScopedUserDataHome home;
  PluginInstance plugin(PLENDOR_PLUGIN_PATH);
  plugin.SetChannels(2);
  plugin.SetMaximumFrames(64);
  float left[65] = {}, right[65] = {};
  PvBufferList in{2, {{1, sizeof left, left}, {1, sizeof right, right}}};
  // Output uses the input's buffers, so the render runs in place.
  PvBufferList out = in;
  EXPECT_EQ(plugin.Render(64, in, out, 0), kPvErrUninitialized);
  plugin.Initialize();
  EXPECT_EQ(plugin.Render(64, in, out, 0), kPvNoErr);
  EXPECT_EQ(plugin.Render(65, in, out, 0), kPvErrTooManyFramesToProcess);
  PvBufferList mono{1, {{1, sizeof left, left}}};
  // A single buffer list on a two-channel instance does not match the channel count, so it is
  // refused as a format error rather than rendered.
  EXPECT_EQ(plugin.Render(64, mono, mono, 0), kPvErrFormatNotSupported);
}

}  // namespace
