// The online update check: one HTTPS GET of
//   https://<server>/versioncheck?productname=<product name>
// whose reply begins with the newest version "major.minor.patch".
//
// It runs synchronously on the main thread (from the idle tick), so every transfer is
// bounded: a connection time-out (25 s) and a total time-out (35 s), and only the first
// kUpdateReplyLimit bytes of the reply are kept (a transfer stopped by that cap counts
// as completed). TLS certificate and host verification stay on.
//
// Settings, read from the environment at every request:
//   PLENDOR_UPDATE_SERVER              host[:port], default "updates.quorvane.invalid"
//   PLENDOR_UPDATE_CONNECT_TIMEOUT_MS  connection time-out, default 25000
//   PLENDOR_UPDATE_TOTAL_TIMEOUT_MS    whole-transfer time-out, default 35000
//   PLENDOR_UPDATE_CA_FILE             certificates to trust instead of the system's
//
// libcurl is initialised once per process and never cleaned up by the plug-in: the
// host may use the library itself.
//
// The IMPlugPaths operations of the check are declared in state/plug_paths.h.
#pragma once

#include <cstddef>
#include <string>

// The result of one request.
enum UpdateCheckResult {
  kUpdateCheckNoHandle = -1,       // no transfer handle could be made
  kUpdateCheckFailed = 0,          // no connection, time-out, TLS failure
  kUpdateCheckNotAVersion = 1,     // the reply does not begin with "%d.%d.%d"
  kUpdateCheckUpToDate = 3,
  kUpdateCheckNewerAvailable = 4,
  kUpdateCheckOlderAvailable = 5,
};

// Process-wide, main thread only: the automatic check has run; the last check found a
// newer version (the editor's update indicator shows it).
extern bool gUpdateCheckDone;
extern bool gUpdateAvailable;

constexpr size_t kUpdateReplyLimit = 64;
constexpr size_t kUpdateUrlCapacity = 1024;  // the URL is cut at 1023 characters
constexpr const char* kDefaultUpdateServer = "updates.quorvane.invalid";
constexpr long kDefaultUpdateConnectTimeoutMs = 25000;
constexpr long kDefaultUpdateTotalTimeoutMs = 35000;

struct UpdateCheckSettings {
  std::string server = kDefaultUpdateServer;
  long connectTimeoutMs = kDefaultUpdateConnectTimeoutMs;
  long totalTimeoutMs = kDefaultUpdateTotalTimeoutMs;
  std::string caFile;  // empty: the system's certificates
};

// The settings as the environment gives them; unset, empty or invalid values (time-outs
// that are not positive integers) keep the defaults.
UpdateCheckSettings UpdateCheckSettingsFromEnvironment();

// "https://" + server + "/versioncheck?productname=" + product name (inserted as it is),
// cut at 1023 characters.
std::string BuildVersionCheckUrl(const std::string& server, const char* productName);

// The text the interactive check shows for a result ("Unknown" for any other value).
const char* UpdateCheckMessage(int result);

// Compares the reply's leading "major.minor.patch" with the local version.
UpdateCheckResult CompareVersionReply(const char* reply, const char* localVersion);

// libcurl's write callback: appends the received bytes to the std::string at `target`
// up to kUpdateReplyLimit bytes in all, and returns how many it took (size * count
// until the cap is reached; fewer stops the transfer).
size_t CurlWriteToString(char* data, size_t size, size_t count, void* target);
