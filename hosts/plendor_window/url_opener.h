// Opening what the plug-in asks for in the user's browser or file manager, through
// xdg-open run with an argument vector. Only http, https and file URLs, and paths of files
// or folders that exist, are opened: anything the plug-in passes is outside input, and
// another scheme could start any program a desktop has a handler for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hosts/plendor_window/child_process.h"

// What is handed to the opener: the URL as it is (scheme in any letter case), or an
// existing path made absolute; "" when refused (another scheme, control characters, a
// path that does not exist, nothing).
std::string CheckedUrl(const std::string& url);

class UrlOpener {
 public:
  // `program` is the opener (xdg-open, found in PATH).
  explicit UrlOpener(std::string program = "xdg-open") : mProgram(std::move(program)) {}
  // False, with a line on the error stream, when the URL is refused or the opener cannot start.
  bool Open(const std::string& url);
  // Forgets openers that have finished.
  void Reap();

 private:
  std::string mProgram;
  std::vector<std::unique_ptr<ChildProcess>> mRunning;
};
