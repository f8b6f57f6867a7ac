// What kind of file a path names, told from the file's first bytes and not from its name:
// the one answer every host gives when a file is not of the kind a command reads or
// writes ("'x.wav' is a WAV audio file, not a preset file"). Nothing is read beyond the
// first kilobyte, a named pipe is never waited on, and nothing throws.
//
// Kinds: WAV (RIFF, RIFX, RF64 or BW64 with WAVE), AIFF (FORM with AIFF or AIFC), FLAC and
// Ogg audio; a state of this plug-in; a preset file (XML whose root, near the start, is
// PresetXMLTree); a PNG picture (its 8-byte signature); a folder; an empty file; anything
// else. A state is one that starts as a state the loaded plug-in gave (`ownState`: the
// same frame tags at 12 to 20 of a RIFF-framed state, else the same first four bytes);
// without one, as PlendorV4's states start ("RIFF", then "QVCM" "QVCS" at 12).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

enum class FileKind {
  Missing, Folder, NotRegular, Unreadable, Empty, Wav, Aiff, Flac, Ogg, PluginState, Preset, Png, Other
};

// The bytes at the start of a file that tell its kind.
constexpr size_t kFileKindBytes = 1024;

// The kind of the file at `path` (following symbolic links).
FileKind KindOfFile(const std::string& path, const std::vector<char>& ownState = {});
// The same rule on a file's first bytes (its first kFileKindBytes, or all of a shorter file).
FileKind KindOfBytes(const char* data, size_t size, const std::vector<char>& ownState = {});

// The first kFileKindBytes bytes of the file at `path` into `head`, opened as every outside
// file is (platform/files/outside_file.h); empty on success, else the reason ("it is a
// folder", "permission denied").
std::string ReadFileStart(const std::string& path, std::string& head);

bool IsAudioKind(FileKind kind);

// The kind for a message: "a WAV audio file", "a state of this plug-in", "a preset
// file", "a PNG picture", "a folder", "an empty file", "not a regular file", ...
std::string KindText(FileKind kind);

// "is a WAV audio file, not a preset file", with `wanted` as "a preset file"; for a file of
// no kind told apart (Other), "is not a preset file".
std::string IsNotText(FileKind found, const std::string& wanted);
// The same said of the file: "'PATH' is a WAV audio file, not a preset file".
std::string WrongKindText(const std::string& path, FileKind found, const std::string& wanted);

// A file given where a kind it is not was wanted, when its kind is one told apart above
// (audio, a state, a preset, a picture, a folder, an empty file): the host adds which of
// its commands or options takes that kind.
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
