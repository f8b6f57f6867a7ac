// The desktop's own file chooser, zenity, as a child process. Everything the plug-in gives
// (folder, extensions) travels as the values of single arguments, never through a shell;
// extensions are kept only when they are letters and digits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The argument vector that asks `program` (zenity) for a file to open or save
// (kPvFileOpen, kPvFileSave), starting in `folder`, offering `extensions` ("wav aif").
std::vector<std::string> ZenityArguments(const std::string& program, uint32_t action, const std::string& folder,
                                         const std::string& extensions);

// Runs the chooser; `keepWaiting` is called about every 15 ms while it is open and ends the
// wait (the chooser is closed, no file) by returning false. True and `path` set when a file
// was chosen. Throws std::runtime_error when the program cannot be started.
bool RunZenity(const std::vector<std::string>& arguments, const std::function<bool()>& keepWaiting,
               std::string& path);
