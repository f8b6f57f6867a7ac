// libcurl's global initialisation runs once per process and the plug-in never cleans the
// library up: the host may use libcurl itself. The test interposes both functions and
// forwards them to the library.
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <string>

#include "state/plug_paths.h"
#include "state/update_check.h"
#include "tests/update/update_test_env.h"

namespace {

// Counts every call that reaches the interposed curl_global_init; atomic, so the counts stay exact
// whichever thread makes the calls.
std::atomic<int> gGlobalInitCalls{0};
std::atomic<int> gGlobalCleanupCalls{0};

}  // namespace

// Defined with C linkage in the test binary, this definition comes before libcurl's in symbol
// lookup, so the plug-in's calls land here. It counts the call, then forwards to the next
// definition found through RTLD_NEXT, which is looked up once and cached in a function-local
// static. If none is found it reports CURLE_FAILED_INIT.
extern "C" CURLcode curl_global_init(long flags) {
  ++gGlobalInitCalls;
  using Fn = CURLcode (*)(long);
  static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "curl_global_init"));
  return real ? real(flags) : CURLE_FAILED_INIT;
}

// The same interposition for cleanup: it counts the call and forwards only when the library's own
// function is found.
extern "C" void curl_global_cleanup(void) {
  ++gGlobalCleanupCalls;
  using Fn = void (*)(void);
  static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "curl_global_cleanup"));
  if (real) real();
}

namespace {

TEST(CurlGlobalState, InitialisedOnceAndNeverCleanedUp) {
  testsupport::TempDir dir;
  const testsupport::TestCertificate cert =
      testsupport::MakeSelfSignedCertificate(dir.Path(), "trusted", "IP:127.0.0.1");
  testsupport::LocalHttpsServer server(cert, {{"same", 200, "4.4.16"}});
  updatetest::ScopedUpdateSettings settings(server.HostPort(), cert.certPath);
  const std::string url = BuildVersionCheckUrl(server.HostPort(), "same");
  const std::string nowhere =
      BuildVersionCheckUrl("127.0.0.1:" + std::to_string(testsupport::UnusedLocalPort()), "same");
  for (int i = 0; i < 3; ++i) {
    char errorText[kUpdateErrorTextSize] = "";
    int code = -1;
    EXPECT_EQ(IMPlugPaths::RequestVersionCheck("4.4.16", url.c_str(), errorText, code), kUpdateCheckUpToDate);
    EXPECT_EQ(IMPlugPaths::RequestVersionCheck("4.4.16", nowhere.c_str(), errorText, code), kUpdateCheckFailed);
  }
  // Three rounds each make one successful and one failed check. A single init shows that neither
  // outcome initialises libcurl again, and zero cleanups show that neither path tears it down.
  EXPECT_EQ(gGlobalInitCalls.load(), 1);
  EXPECT_EQ(gGlobalCleanupCalls.load(), 0);
}

}  // namespace
