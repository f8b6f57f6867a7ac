/*
 * Builds zenity's argument vector for an open or save dialog and runs it as a child process,
 * polling until it exits. Extensions from the plug-in are filtered to letters and digits before
 * they become glob patterns, and the chosen path is read back from the child's standard output.
 */
#include "hosts/plendor_window/zenity_prompt.h"

#include <cctype>
#include <chrono>
#include <sstream>
#include <thread>

#include "hosts/plendor_window/child_process.h"
#include "platform/component/component_abi.h"

namespace {

// Splits on whitespace and keeps only all-alphanumeric tokens: "wav *.aif mp3" gives {"wav",
// "mp3"}. Each character is read as unsigned char, so bytes above 127 reach isalnum as valid
// values.
std::vector<std::string> SafeExtensions(const std::string& extensions) {
  std::vector<std::string> out;
  std::istringstream in(extensions);
  for (std::string e; in >> e;) {
    bool plain = !e.empty();
    for (unsigned char c : e) plain = plain && std::isalnum(c);
    if (plain) out.push_back(e);
  }
  return out;
}

}  // namespace

std::vector<std::string> ZenityArguments(const std::string& program, uint32_t action, const std::string& folder,
                                         const std::string& extensions) {
  const bool save = action == kPvFileSave;
  std::vector<std::string> args{program, "--file-selection",
                                save ? "--title=PlendorV4: save as" : "--title=PlendorV4: open"};
  if (save) args.push_back("--save");
  // Appends a slash when one is missing, so the value names the folder itself with no file-name
  // part.
  if (!folder.empty()) args.push_back("--filename=" + folder + (folder.back() == '/' ? "" : "/"));
  const std::vector<std::string> exts = SafeExtensions(extensions);
  if (!exts.empty()) {
    std::string patterns;
    // For {"wav", "aif"} this builds "*.wav *.aif", and the filter argument becomes
    // "--file-filter=*.wav *.aif | *.wav *.aif".
    for (const auto& e : exts) patterns += (patterns.empty() ? "*." : " *.") + e;
    args.push_back("--file-filter=" + patterns + " | " + patterns);
    args.push_back("--file-filter=All files | *");
  }
  return args;
}

bool RunZenity(const std::vector<std::string>& arguments, const std::function<bool()>& keepWaiting,
               std::string& path) {
  ChildProcess::Setup setup;
  setup.captureOutput = true;
  setup.silenceErrors = true;  // GTK's chatter about dialogs without a parent
  ChildProcess chooser(arguments, setup);
  while (chooser.Poll()) {
    // Returning here ends chooser's lifetime while the child is still running.
    if (!keepWaiting()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  if (chooser.ExitCode() != 0) return false;
  std::string chosen = chooser.Output();
  while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
  if (chosen.empty() || chosen.find('\n') != std::string::npos) return false;
  path = chosen;
  return true;
}
