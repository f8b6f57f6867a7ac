// The one path-length rule of the system: a path a user gives (a drop, a prompt's answer, a
// state or preset path) is used whole or refused with a reason; it is never shortened.
// The limits are the kernel's, so a path that passes can at least be tried.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kMaxPathBytes = 4095;      // without the terminating zero
constexpr size_t kMaxFileNameBytes = 255;   // one name between slashes

// Empty when `path` may be used; otherwise why not, in plain words ("the path is empty",
// "the path is longer than 4095 bytes", "a name in the path is longer than 255 bytes").
std::string PathProblem(const std::string& path);

// The folder a path names its file in ("." for a bare name, "/" for one at the root) and
// the name after the last slash ("" when the path ends in one).
struct FolderAndName {
  std::string folder;
  std::string name;
};
FolderAndName SplitFolderAndName(const std::string& path);

// The extension of the path's file name with its dot: the text from the last "." of the
// last name (".wav" for "a/b.c.wav", "." for "b."), or "" when the name has none (a dot
// that starts the name, as in ".hidden", starts no extension).
std::string FileNameExtension(const std::string& path);

// The errno value as plain words for a message box: "permission denied", "no such file or
// folder", ...; lower case, no full stop.
std::string PlainReason(int error);

// `path` for a message: shortened in the middle to at most `maxChars` characters so that
// both its start and its file name stay visible; never splits a UTF-8 character.
std::string ShortenPathMiddle(const std::string& path, size_t maxChars = 56);

// The text of a message box about a file: the shortened path, then the reason on a line of
// its own, so that a long path never hides it.
std::string FileMessage(const std::string& path, const std::string& why);
