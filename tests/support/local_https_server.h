// A local HTTPS server for tests that talk to the maker's web server: a python3 process
// (tests/support/local_https_server.py) on 127.0.0.1 with a free port and a certificate
// the test makes with the openssl command. It answers the version-check path from a
// table of replies by product name, logs the product name of every request, and stops
// when the object dies or, at the latest, after its lifetime.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/bounded_wait.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

struct TestCertificate {
  std::string certPath;  // PEM, self-signed: also the file a client trusts
  std::string keyPath;
};

// Makes a self-signed certificate (P-256) in `folder` with the given subjectAltName,
// e.g. "IP:127.0.0.1". Throws when the openssl command fails.
TestCertificate MakeSelfSignedCertificate(const std::string& folder, const std::string& name,
                                          const std::string& subjectAltName);

struct ServerReply {
  std::string productName;
  int status = 200;
  std::string body;
  size_t pad = 0;       // bytes of filler after the body
  bool hang = false;    // read the request, never answer
  std::string contentType = "text/plain";
};

class LocalHttpsServer {
 public:
  // Throws when the server does not report its port by the hang limit (bounded_wait.h).
  // It ends with the object, or by itself after `lifetimeSeconds` should the test die
  // first: a limit only a hang reaches, so that a busy machine never ends it mid-test.
  LocalHttpsServer(const TestCertificate& certificate, const std::vector<ServerReply>& replies,
                   int lifetimeSeconds = int(kHangLimit.count()));
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  int Port() const { return mPort; }
  // "127.0.0.1:<port>"
  std::string HostPort() const { return "127.0.0.1:" + std::to_string(mPort); }
  // The product names of the requests so far, in order.
  std::vector<std::string> Requests() const;

 private:
  TempDir mDir;
  pid_t mPid = -1;
  int mPort = 0;
};

// A port on 127.0.0.1 that nothing listens on (bound, then closed).
int UnusedLocalPort();

}  // namespace testsupport
