// The About text: every line for a stereo instance at 48000 Hz with a latency of 2048
// samples, the host line for every kind of host id, and the About box itself.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "core/plendor_v4.h"
#include "core/plugin_config.h"
#include "platform/plug/iplug_au.h"
#include "state/about_text.h"
#include "state/host_display_names.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/run_command.h"
#include "tests/support/scoped_locale.h"
#include "tests/support/temp_dir.h"

namespace {

// A framework instance with the plug-in's configuration whose host identification
// yields the id the test chooses.
class AboutPlug : public IPlugAU {
 public:
  // IdentifyHostName ignores the name it gets, so once SetHost has run GetHost reports the
  // constructor's id, whatever host string the test passes.
  explicit AboutPlug(int hostId) : IPlugAU(MakePluginConfig(), InstanceInfo{}), mHostId(hostId) {}
  int IdentifyHostName(const char*) override { return mHostId; }

 private:
  int mHostId;
};

// Reports a latency listener and does nothing on any callback; the AboutBox test below checks the
// latency line with no host link at all.
class ListeningHost : public IPlugHostLink {
 public:
  void ParameterChanged(int) override {}
  bool HasLatencyListener() const override { return true; }
  void LatencyChanged() override {}
};

// Stereo, initialised at 48000 Hz (the rate it runs at from then on), the framework
// reporting 2048 samples of latency.
void SetUpStereo48k(IPlugAU& plug, ListeningHost& host, int blockSize) {
  // An ASSERT_* inside this void helper returns only from the helper, so a failed step here does
  // not stop the calling test.
  plug.SetHostLink(&host);
  ASSERT_TRUE(plug.SetChannelConnections(2, 2));
  ASSERT_TRUE(plug.SetSampleRate(48000.0));
  ASSERT_TRUE(plug.SetBlockSize(blockSize));
  ASSERT_TRUE(plug.OnHostInitialize());
  // Read back at once, so the test stops here if the framework did not keep 2048.
  plug.SetLatency(2048);
  ASSERT_EQ(plug.GetLatency(), 2048);
}

std::string HostLine(const std::string& text) {
  for (const std::string& line : testsupport::SplitLines(text)) {
    // A prefix test: rfind from position 0 can only match at the start of the line.
    if (line.rfind("Host: ", 0) == 0) return line;
  }
  // An empty result fails the callers' comparison with any real host line.
  return "";
}

void ExpectAllLines(const std::string& text, const char* hostName) {
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  const std::vector<std::string> lines = testsupport::SplitLines(text);
  ASSERT_EQ(lines.size(), 18u) << text;
  EXPECT_EQ(lines[0], "Manufacturer: Quorvane");
  EXPECT_EQ(lines[1], "Plugin name: PlendorV4");
  EXPECT_EQ(lines[2], "Version: 4.4.16");
  // The shape of the preprocessor's __DATE__, "Mmm dd yyyy" with a blank-padded day; the time's
  // last digit allows a second of 60.
  EXPECT_TRUE(std::regex_match(lines[3], std::regex("Build date: [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}"))) << lines[3];
  EXPECT_TRUE(std::regex_match(lines[4], std::regex("Build time: [0-2][0-9]:[0-5][0-9]:[0-6][0-9]"))) << lines[4];
  EXPECT_EQ(lines[5], "");
  EXPECT_TRUE(std::regex_match(lines[6], std::regex(R"(Format: AU [a-z0-9]+ \([A-Z0-9]+(, [A-Z0-9]+)*\))")))
      << lines[6];
#if defined(__x86_64__)
  EXPECT_EQ(lines[6], "Format: AU x64 (INTEL, CAIRO, IMAGE)");
#endif
  EXPECT_EQ(lines[7], std::string("Host: ") + hostName);
  EXPECT_EQ(lines[8], "Channels: 2-2 (2-2)");
  // 2048 / 48000 s = 42.666... ms, shown with one decimal as 42.7.
  EXPECT_EQ(lines[9], "Plugin delay: 2048 smp (42.7 ms)");
  EXPECT_EQ(lines[10], "Sample Rate: 48000.00 Hz");
  // 512 is the block size that SetUpStereo48k passes on.
  EXPECT_EQ(lines[11], "Block Size: 512 smp");
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(lines[13], "");
  EXPECT_EQ(lines[14], "Trademarks:");
  EXPECT_EQ(lines[15], "VST/VST3: Steinberg Media Technologies GmbH");
  EXPECT_EQ(lines[16], "AAX: Avid Technology Inc.");
  EXPECT_EQ(lines[17], "AU: Apple Inc.");
}

TEST(AboutText, EveryLineForAStereoInstanceOfAnIdentifiedHost) {
  AboutPlug plug(9);
  ListeningHost host;
  plug.SetHost("Ableton Live 11", 0);
  SetUpStereo48k(plug, host, 512);
  ExpectAllLines(MakeAboutText(plug), "Ableton Live");
}

TEST(AboutText, NumbersKeepTheirPointUnderADecimalCommaLocale) {
  // A host may have switched the process to the user's locale.
  testsupport::ScopedLocale german("de_DE.UTF-8", LC_NUMERIC);
  if (!german.Switched()) GTEST_SKIP() << "no German locale installed";
  // The probe proves the locale took effect for printf-style formatting, so the points checked
  // below in 42.7 ms and 48000.00 Hz cannot come from the C locale.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 42.5);
  ASSERT_STREQ(probe, "42,5");
  AboutPlug plug(1);
  ListeningHost host;
  plug.SetHost("REAPER", 0);
  SetUpStereo48k(plug, host, 512);
  ExpectAllLines(MakeAboutText(plug), "Reaper");
}

TEST(AboutText, HostLineForEveryKindOfHostId) {
  struct Case {
    int id;
    const char* name;
  };
  // Ids that name no host, here 68 and kHostUnknown, must show "Unknown", just as an unseen host
  // does.
  const Case cases[] = {
      {1, "Reaper"}, {2, "Protools"}, {9, "Ableton Live"}, {11, "n-Track Studio"},
      {32, "Wavelab Elements"}, {44, "Blue Cat's Vst Host"}, {52, "Kushview Element"},
      {65, "DaVinci Resolve"}, {67, "DDMF MetaPlugin"}, {68, "Unknown"},
      {kHostUnknown, "Unknown"},
  };
  for (const Case& c : cases) {
    AboutPlug plug(c.id);
    plug.SetHost("some host", 0);
    ASSERT_EQ(plug.GetHost(), c.id);
    EXPECT_EQ(HostLine(MakeAboutText(plug)), std::string("Host: ") + c.name) << c.id;
  }
  // Before any host name has been seen.
  AboutPlug unseen(5);
  // A fresh instance reports kHostNotIdentified, not the constructor's id, until SetHost runs.
  ASSERT_EQ(unseen.GetHost(), kHostNotIdentified);
  EXPECT_EQ(HostLine(MakeAboutText(unseen)), "Host: Unknown");
}

TEST(AboutText, EveryNamedHostHasItsOwnName) {
  std::vector<std::string> names;
  for (int id = 1; id <= kNumNamedHosts; ++id) {
    const std::string name = HostDisplayName(id);
    EXPECT_FALSE(name.empty()) << id;
    EXPECT_NE(name, "Unknown") << id;
    // Each name is compared with every earlier one, so any two ids that share a display name fail.
    for (const std::string& other : names) EXPECT_NE(name, other) << id;
    names.push_back(name);
  }
  // The first id past the named range and a negative id both fall back to "Unknown".
  EXPECT_STREQ(HostDisplayName(kNumNamedHosts + 1), "Unknown");
  EXPECT_STREQ(HostDisplayName(-2), "Unknown");
}

TEST(AboutText, MonoInstanceShowsItsConnectionsBesideTheWidestLayout) {
  AboutPlug plug(3);
  ListeningHost host;
  plug.SetHost("Cubase", 0);
  plug.SetHostLink(&host);
  ASSERT_TRUE(plug.SetChannelConnections(1, 1));
  ASSERT_TRUE(plug.SetSampleRate(44100.0));
  plug.SetLatency(0);
  const std::vector<std::string> lines = testsupport::SplitLines(MakeAboutText(plug));
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[7], "Host: Cubase");
  EXPECT_EQ(lines[8], "Channels: 1-1 (2-2)");
  // 0 samples at 44100 Hz give 0.0 ms.
  EXPECT_EQ(lines[9], "Plugin delay: 0 smp (0.0 ms)");
  EXPECT_EQ(lines[10], "Sample Rate: 44100.00 Hz");
}

// The plug-in knows its own latency whether or not the host listens for it.
TEST(AboutBox, ShowsTheLatencyWithoutALatencyListener) {
  testsupport::ScopedUserDataHome home;
  PlendorV4 plug{InstanceInfo{}};  // no host link: no listener
  plug.SetHost("REAPER", 0);
  ASSERT_TRUE(plug.SetSampleRate(48000.0));
  ASSERT_TRUE(plug.OnHostInitialize());
  ASSERT_TRUE(plug.SetParameterFromHost(kFilterMode, 6.0, 0));  // LinearPhase Max
  plug.OnIdle();
  const int latency = plug.ComputedLatency();
  ASSERT_GT(latency, 0);
  const std::vector<std::string> lines = testsupport::SplitLines(MakeAboutText(plug));
  ASSERT_GE(lines.size(), 10u);
  // Only the sample count before " smp" is compared, so the milliseconds need not be recomputed
  // here.
  EXPECT_EQ(lines[9].substr(0, lines[9].find(" smp")), "Plugin delay: " + std::to_string(latency));
}

TEST(AboutBox, ShowsTheTextTitledAboutWithAnOkButton) {
  testsupport::ScopedUserDataHome home;
  PlendorV4 plug{InstanceInfo{}};
  std::vector<testsupport::ShownMessageBox> shown;
  // Must show nothing: the single box counted after the editor opens comes from the second call.
  plug.ShowAbout();  // no editor: nothing to show it in
  ASSERT_TRUE(testsupport::OpenEditorWithRecordingGraphics(plug, shown));
  plug.ShowAbout();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "About");
  EXPECT_EQ(shown[0].type, kMB_OK);
  EXPECT_EQ(shown[0].text, MakeAboutText(plug));
  // SetHost never ran on this instance, so the host line stays at the unidentified fallback.
  EXPECT_EQ(HostLine(shown[0].text), "Host: Unknown");
}

}  // namespace
