// The update check's parts that need no transfer: URL, settings, reply parsing, texts,
// and the write callback's cap.
#include <gtest/gtest.h>

#include <string>

#include "state/plug_paths.h"
#include "state/update_check.h"
#include "tests/support/scoped_env.h"

namespace {

TEST(UpdateCheckUrl, DefaultServerNeverResolvesAndPathIsFixed) {
  testsupport::ScopedEnv env;
  env.Unset("PLENDOR_UPDATE_SERVER");
  const UpdateCheckSettings s = UpdateCheckSettingsFromEnvironment();
  // With no override the server is the default host in the reserved .invalid domain, which never
  // resolves.
  EXPECT_EQ(s.server, "updates.quorvane.invalid");
  EXPECT_EQ(BuildVersionCheckUrl(s.server, "PlendorV4"),
            "https://updates.quorvane.invalid/versioncheck?productname=PlendorV4");
}

TEST(UpdateCheckUrl, ProductNameIsInsertedAsItIsAndTheUrlIsCutAt1023) {
  // The product name is not URL-escaped: its space and ampersand appear in the URL just as given.
  EXPECT_EQ(BuildVersionCheckUrl("127.0.0.1:4443", "a b&c"),
            "https://127.0.0.1:4443/versioncheck?productname=a b&c");
  const std::string longName(2000, 'x');
  const std::string url = BuildVersionCheckUrl("host", longName.c_str());
  EXPECT_EQ(url.size(), 1023u);
  EXPECT_EQ(url.substr(0, 42), "https://host/versioncheck?productname=xxxx");
}

TEST(UpdateCheckSettings, EnvironmentOverridesAndInvalidValuesKeepDefaults) {
  testsupport::ScopedEnv env;
  env.Unset("PLENDOR_UPDATE_CONNECT_TIMEOUT_MS");
  env.Unset("PLENDOR_UPDATE_TOTAL_TIMEOUT_MS");
  env.Unset("PLENDOR_UPDATE_CA_FILE");
  UpdateCheckSettings s = UpdateCheckSettingsFromEnvironment();
  // The defaults when nothing is set are 25 s to connect and 35 s in total, with an empty CA file.
  EXPECT_EQ(s.connectTimeoutMs, 25000);
  EXPECT_EQ(s.totalTimeoutMs, 35000);
  EXPECT_TRUE(s.caFile.empty());

  env.Set("PLENDOR_UPDATE_SERVER", "127.0.0.1:1234");
  env.Set("PLENDOR_UPDATE_CONNECT_TIMEOUT_MS", "700");
  env.Set("PLENDOR_UPDATE_TOTAL_TIMEOUT_MS", "900");
  env.Set("PLENDOR_UPDATE_CA_FILE", "/tmp/ca.pem");
  s = UpdateCheckSettingsFromEnvironment();
  EXPECT_EQ(s.server, "127.0.0.1:1234");
  EXPECT_EQ(s.connectTimeoutMs, 700);
  EXPECT_EQ(s.totalTimeoutMs, 900);
  EXPECT_EQ(s.caFile, "/tmp/ca.pem");

  // Each bad value leaves both defaults in place. Zero and negatives are refused, "12s" is refused
  // whole rather than read as 12, empty and non-numeric text fail, and the 23-digit value is too
  // large to take.
  for (const char* bad : {"0", "-5", "12s", "", "abc", "99999999999999999999999"}) {
    env.Set("PLENDOR_UPDATE_CONNECT_TIMEOUT_MS", bad);
    env.Set("PLENDOR_UPDATE_TOTAL_TIMEOUT_MS", bad);
    s = UpdateCheckSettingsFromEnvironment();
    EXPECT_EQ(s.connectTimeoutMs, 25000) << bad;
    EXPECT_EQ(s.totalTimeoutMs, 35000) << bad;
  }
}

TEST(UpdateCheckReply, VersionsCompareAsPackedNumbers) {
  struct Case {
    const char* reply;
    UpdateCheckResult expected;
  };
  const Case cases[] = {
      {"4.4.16", kUpdateCheckUpToDate},
      {"4.4.17", kUpdateCheckNewerAvailable},
      {"4.5.0", kUpdateCheckNewerAvailable},
      {"5.0.0\n", kUpdateCheckNewerAvailable},
      {"4.4.15", kUpdateCheckOlderAvailable},
      {"3.99.99", kUpdateCheckOlderAvailable},
      {"4.4.16 extra", kUpdateCheckUpToDate},
      {"4.4.16-beta", kUpdateCheckUpToDate},
      {" 4.4.16", kUpdateCheckUpToDate},  // "%d" skips leading blanks
      {"abc", kUpdateCheckNotAVersion},
      {"", kUpdateCheckNotAVersion},
      {"4.4", kUpdateCheckNotAVersion},
      {"4..4.16", kUpdateCheckNotAVersion},
      {"4 .4.16", kUpdateCheckNotAVersion},
      {"<html>4.4.17</html>", kUpdateCheckNotAVersion},
      // Huge numbers saturate instead of overflowing.
      {"99999999999999999999.0.0", kUpdateCheckNewerAvailable},
      {"-99999999999999999999.0.0", kUpdateCheckOlderAvailable},
      {"2147483647.2147483647.2147483647", kUpdateCheckNewerAvailable},
  };
  // Each reply is compared with 4.4.16. Only three dot-separated integers are read, and text after
  // the third is ignored, so "4.4.16-beta" equals 4.4.16. A missing or malformed part, as in "4.4"
  // or "4..4.16", gives NotAVersion. Values beyond the integer range still order correctly:
  // "99999999999999999999.0.0" is newer and its negative is older.
  for (const Case& c : cases) EXPECT_EQ(CompareVersionReply(c.reply, "4.4.16"), c.expected) << c.reply;
}

TEST(UpdateCheckReply, EveryResultHasItsMessage) {
  struct Case {
    int result;
    const char* text;
  };
  const Case cases[] = {
      {-1, "Unknown"},
      {0, "Service not available"},
      {1, "Product not found"},
      {2, "Unknown"},
      {3, "Plugin is up to date"},
      {4, "Plugin update is available"},
      {5, "Older plugin version available"},
      {6, "Unknown"},
  };
  // Results outside 0 to 5, and 2, all read "Unknown". In the transfer tests a failed transfer
  // shows the text for 0, and a reply that is no version shows the text for 1.
  for (const Case& c : cases) EXPECT_STREQ(UpdateCheckMessage(c.result), c.text) << c.result;
}

// The callback follows libcurl's write-callback form, where size times nmemb bytes are offered and
// the return value is the count taken.
TEST(UpdateCheckReply, WriteCallbackKeepsOnlyTheFirst64Bytes) {
  std::string reply;
  char data[100];
  for (int i = 0; i < 100; ++i) data[i] = char('a' + i % 26);
  EXPECT_EQ(CurlWriteToString(data, 1, 10, &reply), 10u);
  EXPECT_EQ(reply, std::string(data, 10));
  EXPECT_EQ(CurlWriteToString(data + 10, 1, 50, &reply), 50u);
  EXPECT_EQ(reply.size(), 60u);
  // Only what fits is taken; reporting fewer bytes stops the transfer.
  EXPECT_EQ(CurlWriteToString(data + 60, 1, 40, &reply), 4u);
  EXPECT_EQ(reply, std::string(data, 64));
  // Once the string is full, even one byte is refused with 0.
  EXPECT_EQ(CurlWriteToString(data, 1, 1, &reply), 0u);
  EXPECT_EQ(reply.size(), 64u);
  // Exactly up to the cap is a whole consumption.
  std::string exact;
  // Filling an empty string exactly to the cap returns the full 64, so libcurl would go on.
  EXPECT_EQ(CurlWriteToString(data, 1, 64, &exact), 64u);
}

TEST(UpdateCheckProduct, ThisProductsClassNamePassesUnchanged) {
  std::string name = "stale";
  // The result overwrites the output string, so "stale" is replaced by the mapped name.
  IMPlugPaths::MapProductName("PlendorV4", name);
  EXPECT_EQ(name, "PlendorV4");
}

}  // namespace
