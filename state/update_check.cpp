/*
 * Asks an update server, over one blocking HTTPS request made with libcurl, whether a newer
 * plug-in version exists. Each request reads its settings from the environment and builds the URL.
 * The write callback caps the reply, and the reply's leading version is compared with the local
 * one. Both checking entry points first clear the instance's result with ClearUpdateResult;
 * RequestVersionCheck then fills its error text and transfer code. The automatic check runs once
 * per process through gUpdateCheckDone, while the interactive one runs on every call and shows its
 * result in a message box.
 */
#include "state/update_check.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "core/plugin_config.h"
#include "platform/graphics/igraphics.h"
#include "platform/plug/iplug_au.h"
#include "state/plug_paths.h"

bool gUpdateCheckDone = false;
bool gUpdateAvailable = false;

namespace {

constexpr const char* kPluginClassName = "PlendorV4";
constexpr const char* kUpdateBoxTitle = "Check for update";

struct ResultMessage {
  int result;
  const char* text;
};

// UpdateCheckMessage searches this table linearly; a value not listed, such as 2, gets "Unknown",
// the same text as kUpdateCheckNoHandle.
constexpr ResultMessage kResultMessages[] = {
    {kUpdateCheckNoHandle, "Unknown"},
    {kUpdateCheckFailed, "Service not available"},
    {kUpdateCheckNotAVersion, "Product not found"},
    {kUpdateCheckUpToDate, "Plugin is up to date"},
    {kUpdateCheckNewerAvailable, "Plugin update is available"},
    {kUpdateCheckOlderAvailable, "Older plugin version available"},
};

// Global initialisation is not thread-safe and the host may use libcurl too: once per
// process, and never undone from inside the host.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

std::string EnvText(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The whole variable must parse as a base-10 long: "30000" gives 30000, while "30s", "0", "-5" or
// a value outside long's range (errno ERANGE) all give the fallback.
long EnvMilliseconds(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  errno = 0;
  const long ms = std::strtol(v, &end, 10);
  if (errno != 0 || *end != '\0' || ms <= 0) return fallback;
  return ms;
}

// One "%d" as the C library scans it (blanks, sign, decimal digits), but saturated at
// the int range instead of undefined when the server sends a huge number.
bool ScanInt(const char*& p, int64_t& value) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(p, &end, 10);
  if (end == p) return false;
  // Example: a part "99999999999" becomes INT_MAX; held in int64_t, even INT_MAX * 10000 (about
  // 2.1e13) packs without overflow.
  value = std::clamp<long long>(v, INT_MIN, INT_MAX);
  p = end;
  return true;
}

// "%d.%d.%d" packed as major * 10000 + minor * 100 + patch.
bool ScanVersion(const char* text, int64_t& packed) {
  int64_t part[3];
  const char* p = text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (*p != '.') return false;
      ++p;
    }
    if (!ScanInt(p, part[i])) return false;
  }
  // Example: "4.5.0" packs to 40500 and "4.4.16" to 40416, so a plain integer comparison orders
  // versions whose minor and patch parts stay below 100.
  packed = part[0] * 10000 + part[1] * 100 + part[2];
  return true;
}

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

}  // namespace

UpdateCheckSettings UpdateCheckSettingsFromEnvironment() {
  UpdateCheckSettings s;
  const std::string server = EnvText("PLENDOR_UPDATE_SERVER");
  if (!server.empty()) s.server = server;
  s.connectTimeoutMs = EnvMilliseconds("PLENDOR_UPDATE_CONNECT_TIMEOUT_MS", kDefaultUpdateConnectTimeoutMs);
  s.totalTimeoutMs = EnvMilliseconds("PLENDOR_UPDATE_TOTAL_TIMEOUT_MS", kDefaultUpdateTotalTimeoutMs);
  s.caFile = EnvText("PLENDOR_UPDATE_CA_FILE");
  return s;
}

std::string BuildVersionCheckUrl(const std::string& server, const char* productName) {
  char url[kUpdateUrlCapacity];
  // snprintf cuts the URL at kUpdateUrlCapacity - 1 characters and ends it with a NUL, which the
  // std::string conversion below needs; a null product name gives an empty query value.
  std::snprintf(url, sizeof url, "https://%s/versioncheck?productname=%s", server.c_str(),
                productName ? productName : "");
  return url;
}

const char* UpdateCheckMessage(int result) {
  for (const ResultMessage& m : kResultMessages) {
    if (m.result == result) return m.text;
  }
  return "Unknown";
}

UpdateCheckResult CompareVersionReply(const char* reply, const char* localVersion) {
  int64_t server = 0;
  if (!ScanVersion(reply ? reply : "", server)) return kUpdateCheckNotAVersion;
  int64_t local = 0;
  // The local result is ignored: when the local text does not parse, local stays 0, so any parsed
  // server version above 0.0.0 counts as newer.
  ScanVersion(localVersion ? localVersion : "", local);
  if (server == local) return kUpdateCheckUpToDate;
  return server > local ? kUpdateCheckNewerAvailable : kUpdateCheckOlderAvailable;
}

size_t CurlWriteToString(char* data, size_t size, size_t count, void* target) {
  auto* reply = static_cast<std::string*>(target);
  const size_t bytes = size * count;
  // room is what is left of the cap. Example: with 60 bytes kept and a 10-byte chunk, room is 4,
  // so 4 bytes are appended and 4 returned; libcurl, seeing fewer than 10, stops with
  // CURLE_WRITE_ERROR.
  const size_t room = kUpdateReplyLimit - std::min(reply->size(), kUpdateReplyLimit);
  const size_t taken = std::min(bytes, room);
  reply->append(data, taken);
  return taken;
}

void IMPlugPaths::MapProductName(const char* className, std::string& productName) {
  // The maker's other products map some class names; this one's passes unchanged.
  productName = className ? className : "";
}

UpdateCheckResult IMPlugPaths::RequestVersionCheck(const char* localVersion, const char* url,
                                                   char (&errorText)[kUpdateErrorTextSize],
                                                   int& transferCode) {
  InitCurlOnce();
  std::unique_ptr<CURL, CurlEasyDeleter> handle(curl_easy_init());
  if (!handle) return kUpdateCheckNoHandle;
  CURL* h = handle.get();

  const UpdateCheckSettings settings = UpdateCheckSettingsFromEnvironment();
  std::string reply;
  curl_easy_setopt(h, CURLOPT_URL, url);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, CurlWriteToString);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
  // Signals for name-lookup time-outs are not safe inside a multi-threaded host.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings.caFile.c_str());

  CURLcode code = curl_easy_perform(h);
  // The write callback stops the transfer once it has the bytes it keeps.
  if (code == CURLE_WRITE_ERROR && reply.size() >= kUpdateReplyLimit) code = CURLE_OK;
  // Written for every outcome, success included, and truncated by snprintf to the buffer.
  std::snprintf(errorText, kUpdateErrorTextSize, "%s", curl_easy_strerror(code));
  transferCode = int(code);
  if (code != CURLE_OK) return kUpdateCheckFailed;
  return CompareVersionReply(reply.c_str(), localVersion);
}

void IMPlugPaths::ClearUpdateResult() {
  // -1 and an empty text mean no transfer has reported. On kUpdateCheckNoHandle they stay so,
  // because RequestVersionCheck returns before writing them.
  mUpdateTransferCode = -1;
  mUpdateErrorText[0] = '\0';
}

bool IMPlugPaths::CheckForUpdateInteractive(const char* productName, const char* localVersion) {
  const std::string url = BuildVersionCheckUrl(UpdateCheckSettingsFromEnvironment().server, productName);
  ClearUpdateResult();
  const UpdateCheckResult r = RequestVersionCheck(localVersion, url.c_str(), mUpdateErrorText, mUpdateTransferCode);
  if (IGraphics* ui = mPathsOwner ? mPathsOwner->GetUI() : nullptr) {
    ui->ShowMessageBox(UpdateCheckMessage(r), kUpdateBoxTitle, kMB_OK);
  }
  return r == kUpdateCheckNewerAvailable;
}

void IMPlugPaths::AutomaticUpdateCheck(bool onlineCheckOn) {
  if (!onlineCheckOn || gUpdateCheckDone) return;
  // Set before the request, so a failed or slow check is not repeated by this or any other
  // instance in the process.
  gUpdateCheckDone = true;
  std::string product;
  MapProductName(kPluginClassName, product);
  const std::string url = BuildVersionCheckUrl(UpdateCheckSettingsFromEnvironment().server, product.c_str());
  ClearUpdateResult();
  const UpdateCheckResult r = RequestVersionCheck(kPluginVersionText, url.c_str(), mUpdateErrorText, mUpdateTransferCode);
  gUpdateAvailable = r == kUpdateCheckNewerAvailable;
}

void IMPlugPaths::UpdateCheckNow() {
  std::string product;
  MapProductName(kPluginClassName, product);
  // Runs whether or not the automatic check has run, and leaves gUpdateCheckDone alone; a failed
  // check clears gUpdateAvailable.
  gUpdateAvailable = CheckForUpdateInteractive(product.c_str(), kPluginVersionText);
}
