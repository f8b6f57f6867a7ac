// The idle tick's two entry points: the automatic check once per process, only while
// "Online Update Check" is on, and the check on the user's demand.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
