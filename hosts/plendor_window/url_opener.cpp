/*
 * Checks what the plug-in asks to open and starts the opener on it as a child process that is left
 * running. Finished children are dropped from the list on each Open and whenever Reap is called.
 */
#include "hosts/plendor_window/url_opener.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// prefix must be lower case: only the letters of s are folded.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::string CheckedUrl(const std::string& url) {
  if (url.empty()) return "";
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return "";
  // The scheme match ignores case, and a bare scheme with nothing after it is refused. With no
  // known scheme, a colon before the first slash, or any colon with no slash at all, marks another
  // scheme and is refused.
  for (const char* scheme : {"http://", "https://", "file://"})
    if (StartsWithNoCase(url, scheme)) return url.size() > std::char_traits<char>::length(scheme) ? url : "";
  // No scheme: a path, which must exist; made absolute so that it can never read as an option.
  if (url.find("://") != std::string::npos || url.find(':') < url.find('/')) return "";
  struct stat st {};
  if (stat(url.c_str(), &st) != 0) return "";
  char resolved[PATH_MAX];
  // realpath also resolves symbolic links and . and .. parts.
  if (!realpath(url.c_str(), resolved)) return "";
  return resolved;
}

bool UrlOpener::Open(const std::string& url) {
  Reap();
  const std::string checked = CheckedUrl(url);
  if (checked.empty()) {
    std::fprintf(stderr, "plendor-window: not opening '%s': only http, https and file URLs and existing paths are opened\n",
                 url.c_str());
    return false;
  }
  try {
    ChildProcess::Setup setup;
    setup.atEnd = ChildProcess::AtEnd::LeaveRunning;
    mRunning.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{mProgram, checked}, setup));
    return true;
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "plendor-window: cannot open '%s': %s\n", checked.c_str(), e.what());
    return false;
  }
}

void UrlOpener::Reap() {
  mRunning.erase(std::remove_if(mRunning.begin(), mRunning.end(), [](auto& c) { return !c->Poll(); }), mRunning.end());
}
