// The update check against a local HTTPS server: every kind of reply, a server that
// never answers, nothing listening and certificates that do not verify.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/plendor_v4.h"
#include "state/update_check.h"
#include "tests/support/recording_graphics.h"
#include "tests/update/update_test_env.h"

namespace {

using testsupport::ServerReply;
using testsupport::ShownMessageBox;

// The "big" reply's size field: a body far larger than the 64 bytes the write callback keeps.
constexpr size_t kFiveMegabytes = 5 * 1024 * 1024;

// Each entry maps the product name that a request carries to a status and a body, plus optional
// fields. "html" and "servererror" send error statuses with text/html bodies, and "silent" sets
// the hang flag, so its request is taken and never answered. The list is built once, in a
// function-local static.
const std::vector<ServerReply>& Replies() {
  static const std::vector<ServerReply> replies = {
      {"same", 200, "4.4.16"},
      {"patch", 200, "4.4.17"},
      {"minor", 200, "4.5.0"},
      {"older", 200, "4.4.15"},
      {"extra", 200, "4.4.16 extra"},
      {"letters", 200, "abc"},
      {"html", 404, "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>"
                    "<body><h1>Not Found</h1></body></html>\n", 0, false, "text/html"},
      {"servererror", 500, "<html><body>Internal Server Error</body></html>", 0, false, "text/html"},
      {"big", 200, "4.4.17", kFiveMegabytes},
      {"silent", 200, "", 0, true},
  };
  return replies;
}

// A time-out that only a hang would reach: a test that ends has not waited for it.
constexpr long kNeverMs = 500 * 1000;

// Elapsed time on the steady clock, so the time-out bounds do not move if the wall clock is
// changed.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class UpdateCheckTransfer : public ::testing::Test {
 protected:
  // One server serves the whole suite; it is started before any fixture object exists, which
  // mServer's initialiser depends on.
  static void SetUpTestSuite() { sSetup = new updatetest::ServerSetup(Replies()); }
  static void TearDownTestSuite() {
    delete sSetup;
    sSetup = nullptr;
  }

  // A fresh plug-in for each test, with recording graphics, so every message box it shows lands in
  // mShown.
  void SetUp() override {
    mPlug = std::make_unique<PlendorV4>(InstanceInfo{});
    ASSERT_TRUE(testsupport::OpenEditorWithRecordingGraphics(*mPlug, mShown));
  }

  const std::string& Server() const { return mServer; }
  static updatetest::ServerSetup& Fixture() { return *sSetup; }

  static updatetest::ServerSetup* sSetup;
  testsupport::ScopedUserDataHome mHome;
  std::string mServer = sSetup->server.HostPort();
  std::vector<ShownMessageBox> mShown;
  std::unique_ptr<PlendorV4> mPlug;
};

updatetest::ServerSetup* UpdateCheckTransfer::sSetup = nullptr;

TEST_F(UpdateCheckTransfer, RepliesGiveTheirResultsAndMessages) {
  updatetest::ScopedUpdateSettings settings(Server(), Fixture().trusted.certPath);
  struct Case {
    const char* product;
    UpdateCheckResult result;
    const char* message;
  };
  const Case cases[] = {
      {"same", kUpdateCheckUpToDate, "Plugin is up to date"},
      {"patch", kUpdateCheckNewerAvailable, "Plugin update is available"},
      {"minor", kUpdateCheckNewerAvailable, "Plugin update is available"},
      {"older", kUpdateCheckOlderAvailable, "Older plugin version available"},
      {"extra", kUpdateCheckUpToDate, "Plugin is up to date"},
      {"letters", kUpdateCheckNotAVersion, "Product not found"},
      // No fail-on-error: an error page is a reply that is not a version.
      {"html", kUpdateCheckNotAVersion, "Product not found"},
      {"servererror", kUpdateCheckNotAVersion, "Product not found"},
      // The transfer stops after 64 bytes and counts as completed.
      {"big", kUpdateCheckNewerAvailable, "Plugin update is available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    // Preset to values the call must overwrite: "untouched" and 1234 show that RequestVersionCheck
    // sets both on a successful transfer too.
    char errorText[kUpdateErrorTextSize] = "untouched";
    int code = 1234;
    const std::string url = BuildVersionCheckUrl(Server(), c.product);
    EXPECT_EQ(IMPlugPaths::RequestVersionCheck("4.4.16", url.c_str(), errorText, code), c.result);
    EXPECT_EQ(code, CURLE_OK);
    EXPECT_STREQ(errorText, curl_easy_strerror(CURLE_OK));

    mShown.clear();
    // It returns true only for a newer version, and for every reply here it shows exactly one OK
    // box with the result's text.
    const bool newer = mPlug->CheckForUpdateInteractive(c.product, "4.4.16");
    EXPECT_EQ(newer, c.result == kUpdateCheckNewerAvailable);
    ASSERT_EQ(mShown.size(), 1u);
    EXPECT_EQ(mShown[0].text, c.message);
    EXPECT_EQ(mShown[0].title, "Check for update");
    EXPECT_EQ(mShown[0].type, kMB_OK);
    EXPECT_EQ(mPlug->UpdateTransferCode(), CURLE_OK);
  }
}

TEST_F(UpdateCheckTransfer, ServerThatNeverAnswersEndsAtTheTotalTimeOut) {
  // The connection time-out is one no run reaches: ending at all shows the total one ended it.
  updatetest::ScopedUpdateSettings settings(Server(), Fixture().trusted.certPath, kNeverMs, 1200);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(mPlug->CheckForUpdateInteractive("silent", "4.4.16"));
  // The bound is a little under 1.2 s, leaving room for timer slack while still proving the check
  // waited.
  EXPECT_GE(SecondsSince(start), 1.1);
  EXPECT_EQ(mPlug->UpdateTransferCode(), CURLE_OPERATION_TIMEDOUT);
  EXPECT_STREQ(mPlug->UpdateErrorText(), curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
  ASSERT_EQ(mShown.size(), 1u);
  EXPECT_EQ(mShown[0].text, "Service not available");
  // The server did receive the request: the handshake and the request went through.
  const std::vector<std::string> requests = Fixture().server.Requests();
  EXPECT_NE(std::find(requests.begin(), requests.end(), "silent"), requests.end());
}

TEST_F(UpdateCheckTransfer, NothingListeningFailsFast) {
  // A port with no listener, so the connection is refused and the check fails without waiting on
  // any time-out.
  const std::string nowhere = "127.0.0.1:" + std::to_string(testsupport::UnusedLocalPort());
  // With time-outs no run reaches, a refusal is what ends the check, not a clock.
  updatetest::ScopedUpdateSettings settings(nowhere, Fixture().trusted.certPath, kNeverMs, kNeverMs);
  EXPECT_FALSE(mPlug->CheckForUpdateInteractive("same", "4.4.16"));
  EXPECT_EQ(mPlug->UpdateTransferCode(), CURLE_COULDNT_CONNECT);
  ASSERT_EQ(mShown.size(), 1u);
  EXPECT_EQ(mShown[0].text, "Service not available");
  EXPECT_EQ(mShown[0].title, "Check for update");
}

TEST_F(UpdateCheckTransfer, CertificatesThatDoNotVerifyGiveServiceNotAvailable) {
  struct Case {
    const char* what;
    std::string server;
    std::string caFile;
  };
  // The same server, reached by name; the test expects the trusted certificate not to cover that
  // name, so verification fails.
  const std::string localhost = "localhost:" + std::to_string(Fixture().server.Port());
  const Case cases[] = {
      {"a certificate nobody trusts", Server(), Fixture().stranger.certPath},
      {"the system's certificates only", Server(), ""},
      {"a trusted certificate for another host name", localhost, Fixture().trusted.certPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    updatetest::ScopedUpdateSettings settings(c.server, c.caFile);
    mShown.clear();
    EXPECT_FALSE(mPlug->CheckForUpdateInteractive("patch", "4.4.16"));
    EXPECT_EQ(mPlug->UpdateTransferCode(), CURLE_PEER_FAILED_VERIFICATION);
    ASSERT_EQ(mShown.size(), 1u);
    EXPECT_EQ(mShown[0].text, "Service not available");
  }
}

// The first check fails and leaves a non-zero code. The second succeeds and must report CURLE_OK
// with libcurl's text for it, which shows that the fields are cleared before each check rather
// than kept from the last one.
TEST_F(UpdateCheckTransfer, ResultFieldsAreResetBeforeEachInteractiveCheck) {
  {
    const std::string nowhere = "127.0.0.1:" + std::to_string(testsupport::UnusedLocalPort());
    updatetest::ScopedUpdateSettings settings(nowhere, Fixture().trusted.certPath);
    mPlug->CheckForUpdateInteractive("same", "4.4.16");
    EXPECT_NE(mPlug->UpdateTransferCode(), CURLE_OK);
  }
  updatetest::ScopedUpdateSettings settings(Server(), Fixture().trusted.certPath);
  mPlug->CheckForUpdateInteractive("same", "4.4.16");
  EXPECT_EQ(mPlug->UpdateTransferCode(), CURLE_OK);
  EXPECT_STREQ(mPlug->UpdateErrorText(), curl_easy_strerror(CURLE_OK));
}

}  // namespace

namespace {

// A listening socket whose accept queue is full: further connection attempts are never
// answered, so a client waits for its connection time-out.
class UnansweredListener {
 public:
  // It binds loopback port 0 so the system picks a free port, listens with a backlog of 0 and
  // reads the chosen port back through getsockname. On any failure mPort stays 0, which the test
  // asserts against.
  UnansweredListener() {
    mListen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(mListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(mListen, 0) != 0 ||
        getsockname(mListen, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      return;
    }
    mPort = ntohs(a.sin_port);
    // Fill the queue; none of these is ever accepted.
    for (int i = 0; i < 3; ++i) {
      // Non-blocking, so each connect returns at once instead of waiting for its handshake. The
      // results go unchecked, since the fillers are only there to take up the queue.
      const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
      mFillers.push_back(c);
    }
    // A 100 ms pause lets the fillers' handshakes reach the queue before the client under test
    // connects.
    usleep(100 * 1000);
  }
  ~UnansweredListener() {
    for (int c : mFillers) close(c);
    close(mListen);
  }
  int Port() const { return mPort; }

 private:
  int mListen = -1;
  int mPort = 0;
  std::vector<int> mFillers;
};

TEST_F(UpdateCheckTransfer, ConnectionThatIsNeverAcceptedEndsAtTheConnectionTimeOut) {
  UnansweredListener listener;
  ASSERT_GT(listener.Port(), 0);
  // The connection time-out is 800 ms and the total one is never reached. The client's connect is
  // never accepted, so the 800 ms limit must end the check, and the elapsed time is checked
  // against 0.7 s, just under that limit.
  updatetest::ScopedUpdateSettings settings("127.0.0.1:" + std::to_string(listener.Port()),
                                            Fixture().trusted.certPath, 800, kNeverMs);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(mPlug->CheckForUpdateInteractive("same", "4.4.16"));
  EXPECT_GE(SecondsSince(start), 0.7);
  EXPECT_EQ(mPlug->UpdateTransferCode(), CURLE_OPERATION_TIMEDOUT);
  ASSERT_EQ(mShown.size(), 1u);
  EXPECT_EQ(mShown[0].text, "Service not available");
}

}  // namespace
