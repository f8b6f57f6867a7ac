// The hosts' side of the file-kind rule of platform/files/file_kind.h (which tells a file's
// kind for the plug-in and the hosts alike): a file of another kind given to a command is
// refused with an error that says which kind it is, so that the host can add which of its
// commands or options takes that kind.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "platform/files/file_kind.h"

// A file given where a kind it is not was wanted, when its kind is one told apart (audio, a
// state, a preset, a curve, a picture, a folder, an empty file).
class WrongKindError : public std::runtime_error {
 public:
  WrongKindError(const std::string& path, FileKind found, const std::string& wanted)
      : std::runtime_error(WrongKindText(path, found, wanted)), mFound(found) {}
  FileKind Found() const { return mFound; }

 private:
  FileKind mFound;
};

// Throws WrongKindError when the file at `path` is of a kind told apart that is none of
// `wanted` (described as `wantedText`, "a preset file"); returns quietly for a file of a
// wanted kind or one it cannot tell, whose reader then says what is wrong.
void RefuseOtherKind(const std::string& path, std::initializer_list<FileKind> wanted, const std::string& wantedText);
