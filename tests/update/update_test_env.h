// Shared set-up for tests of the update check: a local HTTPS server with a certificate
// the test makes, and the update-check settings pointed at it for one test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/local_https_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace updatetest {

// Points the update check at `server` (host[:port]) trusting `caFile`, with short
// time-outs, and keeps proxies of the environment out of the way of 127.0.0.1.
class ScopedUpdateSettings {
 public:
  ScopedUpdateSettings(const std::string& server, const std::string& caFile,
                       long connectMs = 5000, long totalMs = 8000) {
    for (const char* proxy : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY",
                              "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
      mEnv.Unset(proxy);
    }
    mEnv.Set("PLENDOR_UPDATE_SERVER", server);
    if (caFile.empty()) mEnv.Unset("PLENDOR_UPDATE_CA_FILE");
    else mEnv.Set("PLENDOR_UPDATE_CA_FILE", caFile);
    mEnv.Set("PLENDOR_UPDATE_CONNECT_TIMEOUT_MS", std::to_string(connectMs));
    mEnv.Set("PLENDOR_UPDATE_TOTAL_TIMEOUT_MS", std::to_string(totalMs));
  }

 private:
  testsupport::ScopedEnv mEnv;
};

// A server on 127.0.0.1 with a trusted certificate, and a second certificate that the
// server does not use (trusting only it makes verification fail).
struct ServerSetup {
  explicit ServerSetup(const std::vector<testsupport::ServerReply>& replies)
      : trusted(testsupport::MakeSelfSignedCertificate(dir.Path(), "trusted", "IP:127.0.0.1")),
        stranger(testsupport::MakeSelfSignedCertificate(dir.Path(), "stranger", "IP:127.0.0.1")),
        server(trusted, replies) {}
  testsupport::TempDir dir;
  testsupport::TestCertificate trusted;
  testsupport::TestCertificate stranger;
  testsupport::LocalHttpsServer server;
};

}  // namespace updatetest
