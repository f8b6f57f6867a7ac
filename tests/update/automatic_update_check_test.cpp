// The idle tick's two entry points: the automatic check once per process, only while
// "Online Update Check" is on, and the check on the user's demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/plendor_v4.h"
#include "state/update_check.h"
#include "tests/support/recording_graphics.h"
#include "tests/update/update_test_env.h"

namespace {

using testsupport::ShownMessageBox;

class AutomaticUpdateCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sSetup = new updatetest::ServerSetup({{"PlendorV4", 200, "4.4.17"}}); }
  static void TearDownTestSuite() {
    delete sSetup;
    sSetup = nullptr;
  }

  void SetUp() override {
    gUpdateCheckDone = false;
    gUpdateAvailable = false;
    for (int i = 0; i < 3; ++i) {
      mShown.emplace_back(std::make_unique<std::vector<ShownMessageBox>>());
      mPlugs.push_back(std::make_unique<PlendorV4>(InstanceInfo{}));
      ASSERT_TRUE(testsupport::OpenEditorWithRecordingGraphics(*mPlugs.back(), *mShown.back()));
    }
  }
  void TearDown() override {
    gUpdateCheckDone = false;
    gUpdateAvailable = false;
  }

  static size_t RequestCount() {
    const std::vector<std::string> r = sSetup->server.Requests();
    return size_t(std::count(r.begin(), r.end(), "PlendorV4"));
  }
  size_t BoxesShown() const {
    size_t n = 0;
    for (const auto& s : mShown) n += s->size();
    return n;
  }

  static updatetest::ServerSetup* sSetup;
  testsupport::ScopedUserDataHome mHome;
  updatetest::ScopedUpdateSettings mSettings{sSetup->server.HostPort(), sSetup->trusted.certPath};
  std::vector<std::unique_ptr<std::vector<ShownMessageBox>>> mShown;
  std::vector<std::unique_ptr<PlendorV4>> mPlugs;
};

updatetest::ServerSetup* AutomaticUpdateCheck::sSetup = nullptr;

TEST_F(AutomaticUpdateCheck, RunsOncePerProcessForEveryInstance) {
  const size_t before = RequestCount();
  for (int tick = 0; tick < 3; ++tick) {
    for (auto& plug : mPlugs) plug->AutomaticUpdateCheck(true);
  }
  EXPECT_EQ(RequestCount(), before + 1);
  EXPECT_TRUE(gUpdateCheckDone);
  EXPECT_TRUE(gUpdateAvailable);
  EXPECT_EQ(BoxesShown(), 0u);  // the automatic check never shows a message
  EXPECT_EQ(mPlugs[0]->UpdateTransferCode(), 0);
  // A later instance does not repeat it and sees the shared result.
  PlendorV4 late{InstanceInfo{}};
  late.AutomaticUpdateCheck(true);
  EXPECT_EQ(RequestCount(), before + 1);
  EXPECT_TRUE(gUpdateAvailable);
}

TEST_F(AutomaticUpdateCheck, NeverRunsWhileTheCheckIsOff) {
  const size_t before = RequestCount();
  for (int tick = 0; tick < 3; ++tick) {
    for (auto& plug : mPlugs) plug->AutomaticUpdateCheck(false);
  }
  EXPECT_EQ(RequestCount(), before);
  EXPECT_FALSE(gUpdateCheckDone);
  EXPECT_FALSE(gUpdateAvailable);
  // Switched on later, it runs then, once.
  mPlugs[1]->AutomaticUpdateCheck(true);
  mPlugs[2]->AutomaticUpdateCheck(true);
  EXPECT_EQ(RequestCount(), before + 1);
  EXPECT_TRUE(gUpdateAvailable);
}

TEST_F(AutomaticUpdateCheck, FailureClearsTheSharedResultSilently) {
  gUpdateAvailable = true;
  const std::string nowhere = "127.0.0.1:" + std::to_string(testsupport::UnusedLocalPort());
  updatetest::ScopedUpdateSettings settings(nowhere, sSetup->trusted.certPath);
  mPlugs[0]->AutomaticUpdateCheck(true);
  EXPECT_TRUE(gUpdateCheckDone);
  EXPECT_FALSE(gUpdateAvailable);
  EXPECT_NE(mPlugs[0]->UpdateTransferCode(), 0);
  EXPECT_EQ(BoxesShown(), 0u);
}

TEST_F(AutomaticUpdateCheck, CheckNowAsksEveryTimeAndStoresTheResult) {
  gUpdateCheckDone = true;  // the automatic check does not limit the user's
  const size_t before = RequestCount();
  mPlugs[0]->UpdateCheckNow();
  mPlugs[0]->UpdateCheckNow();
  EXPECT_EQ(RequestCount(), before + 2);
  EXPECT_TRUE(gUpdateAvailable);
  ASSERT_EQ(mShown[0]->size(), 2u);
  EXPECT_EQ((*mShown[0])[1].text, "Plugin update is available");
  EXPECT_EQ((*mShown[0])[1].title, "Check for update");

  const std::string nowhere = "127.0.0.1:" + std::to_string(testsupport::UnusedLocalPort());
  updatetest::ScopedUpdateSettings settings(nowhere, sSetup->trusted.certPath);
  mPlugs[0]->UpdateCheckNow();
  EXPECT_FALSE(gUpdateAvailable);
  EXPECT_EQ(mShown[0]->back().text, "Service not available");
}

// "Online Update Check" switched off by the host (whose change the handler ignores), by a
// restored state or by a preset file: the parameter reads off and the check does not run.
// The server takes the request and never answers, so a check that runs shows as a request.
class UpdateCheckSwitchedOff : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sSetup = new updatetest::ServerSetup({{"PlendorV4", 200, "", 0, /*hang=*/true}});
  }
  static void TearDownTestSuite() {
    delete sSetup;
    sSetup = nullptr;
  }
  void SetUp() override { gUpdateCheckDone = gUpdateAvailable = false; }
  void TearDown() override { gUpdateCheckDone = gUpdateAvailable = false; }

  static size_t RequestCount() { return sSetup->server.Requests().size(); }

  static updatetest::ServerSetup* sSetup;
  testsupport::ScopedUserDataHome mHome;
  // Short time-outs: a check that runs against the silent server ends quickly.
  updatetest::ScopedUpdateSettings mSettings{sSetup->server.HostPort(), sSetup->trusted.certPath, 300, 300};
};

updatetest::ServerSetup* UpdateCheckSwitchedOff::sSetup = nullptr;

TEST_F(UpdateCheckSwitchedOff, NoWaySetsItOffAndLetsItRun) {
  // A state and a preset file saved with the check off.
  PlendorV4 source{InstanceInfo{}};
  source.GetParam(kOnlineUpdateCheck)->Set(0.0);
  IByteChunk state;
  ASSERT_TRUE(source.SerializeState(state));
  const std::string presetPath = mHome.Path() + "/off.qvp";
  ASSERT_TRUE(source.SavePresetFile(source, presetPath, "off"));

  const struct {
    const char* way;
    std::function<void(PlendorV4&)> switchOff;
  } ways[] = {
      {"host", [](PlendorV4& p) { p.SetParameterFromHost(kOnlineUpdateCheck, 0.0, 0); }},
      {"state", [&](PlendorV4& p) { ASSERT_TRUE(p.UnserializeState(state, 0)); }},
      {"preset file", [&](PlendorV4& p) { ASSERT_TRUE(p.LoadPresetFileFromHost(presetPath.c_str())); }},
  };
  for (const auto& w : ways) {
    gUpdateCheckDone = false;
    PlendorV4 plug{InstanceInfo{}};
    plug.OnHostInitialize();
    w.switchOff(plug);
    ASSERT_EQ(plug.GetParam(kOnlineUpdateCheck)->Value(), 0.0) << w.way;
    std::vector<ShownMessageBox> shown;
    ASSERT_TRUE(testsupport::OpenEditorWithRecordingGraphics(plug, shown));
    const size_t before = RequestCount();
    for (int tick = 0; tick < 3; ++tick) plug.IdleTick();
    EXPECT_EQ(RequestCount(), before) << w.way;
    EXPECT_FALSE(gUpdateCheckDone) << w.way;
  }

  // Switched back on by the host, it runs: the plug-in follows the parameter both ways.
  PlendorV4 plug{InstanceInfo{}};
  plug.OnHostInitialize();
  plug.SetParameterFromHost(kOnlineUpdateCheck, 0.0, 0);
  plug.SetParameterFromHost(kOnlineUpdateCheck, 1.0, 0);
  std::vector<ShownMessageBox> shown;
  ASSERT_TRUE(testsupport::OpenEditorWithRecordingGraphics(plug, shown));
  plug.IdleTick();
  EXPECT_TRUE(gUpdateCheckDone);
}

}  // namespace
