/*
 * Starts the python server with posix_spawn and reads the port it prints on the first line of its
 * stdout. Before that, it writes the reply table as JSON and an empty request log into the
 * object's temporary folder. The server reads the table and appends to the log, which Requests
 * reads back line by line. The destructor ends the process with SIGTERM and reaps it. The helpers
 * run openssl for a certificate and ask the kernel for a free loopback port.
 */
#include "tests/support/local_https_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/run_command.h"

extern char** environ;

namespace testsupport {

namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string ReplyTable(const std::vector<ServerReply>& replies) {
  std::string json = "{";
  for (size_t i = 0; i < replies.size(); ++i) {
    const ServerReply& r = replies[i];
    if (i > 0) json += ",";
    // Each reply becomes one member keyed by its product name, e.g.
    // {"app":{"status":200,"type":"text/plain","body":"","pad":0,"hang":false}}.
    json += JsonString(r.productName) + ":{\"status\":" + std::to_string(r.status) +
            ",\"type\":" + JsonString(r.contentType) + ",\"body\":" + JsonString(r.body) +
            ",\"pad\":" + std::to_string(r.pad) + ",\"hang\":" + (r.hang ? "true" : "false") + "}";
  }
  return json + "}";
}

// Reads the first line the server prints, waiting at most `timeoutMs`.
std::string ReadFirstLine(int fd, int timeoutMs) {
  std::string line;
  pollfd p{fd, POLLIN, 0};
  while (line.find('\n') == std::string::npos) {
    // The timeout applies to each poll, not to the whole read; a timeout, an error or end of file
    // returns what has arrived so far, possibly nothing.
    if (poll(&p, 1, timeoutMs) <= 0) break;
    char buf[64];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, size_t(n));
  }
  return line;
}

}  // namespace

TestCertificate MakeSelfSignedCertificate(const std::string& folder, const std::string& name,
                                          const std::string& subjectAltName) {
  TestCertificate c{folder + "/" + name + ".crt", folder + "/" + name + ".key"};
  const CommandResult r = RunCommand(
      "/usr/bin/openssl",
      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
       "-keyout", c.keyPath, "-out", c.certPath, "-days", "2", "-subj", "/CN=" + name,
       "-addext", "subjectAltName=" + subjectAltName});
  if (r.exitCode != 0) throw std::runtime_error("openssl req failed: " + r.err);
  return c;
}

LocalHttpsServer::LocalHttpsServer(const TestCertificate& certificate,
                                   const std::vector<ServerReply>& replies, int lifetimeSeconds) {
  const std::string tablePath = mDir / "replies.json";
  WriteFile(tablePath, ReplyTable(replies));
  // Creating the log empty lets Requests read it before any request has come.
  WriteFile(mDir / "requests.log", "");

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // The child closes both pipe ends once its stdout is a copy of the write end.
  posix_spawn_file_actions_addclose(&actions, out[1]);

  const std::string python = PLENDOR_PYTHON;
  const std::string script = std::string(PLENDOR_SOURCE_DIR) + "/tests/support/local_https_server.py";
  const std::string log = mDir / "requests.log";
  const std::string lifetime = std::to_string(lifetimeSeconds);
  std::vector<std::string> args = {python, script, certificate.certPath, certificate.keyPath,
                                   tablePath, log, lifetime};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&mPid, python.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end so that the read sees end of file when the server exits.
  close(out[1]);
  // posix_spawn returns an error number rather than setting errno.
  if (spawned != 0) {
    close(out[0]);
    mPid = -1;
    throw std::runtime_error("cannot start the test server");
  }
  const std::string line =
      ReadFirstLine(out[0], int(std::chrono::duration_cast<std::chrono::milliseconds>(kHangLimit).count()));
  close(out[0]);
  // atoi reads the leading digits of the line; an empty or non-numeric line gives 0, which counts
  // as a failed start.
  mPort = std::atoi(line.c_str());
  if (mPort <= 0) {
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
    mPid = -1;
    throw std::runtime_error("the test server did not start");
  }
}

LocalHttpsServer::~LocalHttpsServer() {
  if (mPid > 0) {
    // mDir is destroyed after this body runs, so the folder outlives the server process.
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
  }
}

std::vector<std::string> LocalHttpsServer::Requests() const {
  std::ifstream f(mDir / "requests.log");
  std::vector<std::string> names;
  std::string line;
  while (std::getline(f, line)) names.push_back(line);
  return names;
}

int UnusedLocalPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a port, which getsockname then reads back; any failure returns
  // 0.
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  close(s);
  return port;
}

}  // namespace testsupport
