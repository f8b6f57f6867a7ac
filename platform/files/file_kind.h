// What kind of file a path names, told from the file's first bytes and not from its name:
// the one answer the plug-in and every host give when a file is not of the kind a reader
// reads or a writer writes ("'x.wav' is a WAV audio file, not a preset file"). Nothing is
// read beyond the first kilobyte, a named pipe is never waited on, and nothing throws.
//
// Kinds: WAV (RIFF, RIFX, RF64 or BW64 with WAVE), AIFF (FORM with AIFF or AIFC), FLAC and
// Ogg audio; a state of this plug-in; a preset file (XML whose root, near the start, is
// PresetXMLTree); a curve file (the reference curve's magic number, little-endian
// 0xF0F0F001); a PNG picture (its 8-byte signature); a folder; an empty file; anything
// else. A state is one that starts as a state the loaded plug-in gave (`ownState`: the
// same frame tags at 12 to 20 of a RIFF-framed state, else the same first four bytes);
// without one, as PlendorV4's states start ("RIFF", then "QVCM" "QVCS" at 12).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

enum class FileKind {
  Missing, Folder, NotRegular, Unreadable, Empty, Wav, Aiff, Flac, Ogg, PluginState, Preset, Png, Other, Curve
};

// The bytes at the start of a file that tell its kind.
constexpr size_t kFileKindBytes = 1024;

// The kind of the file at `path` (following symbolic links).
FileKind KindOfFile(const std::string& path, const std::vector<char>& ownState = {});
// The same rule on a file's first bytes (its first kFileKindBytes, or all of a shorter file).
FileKind KindOfBytes(const char* data, size_t size, const std::vector<char>& ownState = {});

// The first kFileKindBytes bytes of the file at `path` into `head`, opened as every outside
// file is (outside_file.h); empty on success, else the reason ("it is a folder",
// "permission denied").
std::string ReadFileStart(const std::string& path, std::string& head);

bool IsAudioKind(FileKind kind);

// The kind for a message: "a WAV audio file", "a state of this plug-in", "a preset
// file", "a curve file", "a PNG picture", "a folder", "an empty file", "not a regular
// file", ...
std::string KindText(FileKind kind);

// "is a WAV audio file, not a preset file", with `wanted` as "a preset file"; for a file of
// no kind told apart (Other), "is not a preset file".
std::string IsNotText(FileKind found, const std::string& wanted);
// The same said of the file: "'PATH' is a WAV audio file, not a preset file".
std::string WrongKindText(const std::string& path, FileKind found, const std::string& wanted);

// For a reader: the kind of the file at `path` when it is one told apart (audio, a state, a
// preset, a curve, a picture, a folder, an empty file) and none of `wanted`; nothing for a
// file of a wanted kind or one it cannot tell, whose reader then says what is wrong.
std::optional<FileKind> OtherKindAt(const std::string& path, std::initializer_list<FileKind> wanted);

// For a writer of `written` files: empty when one may be saved at `path` (nothing is there,
// or an empty file, or a file of that kind); otherwise why not, in words that name what the
// file is ("it is a WAV audio file, not a state of this plug-in", "it is a folder").
// `ownState` as for KindOfBytes.
std::string ReplaceKindProblem(const std::string& path, FileKind written, const std::vector<char>& ownState = {});

// What a writer adds to a ReplaceKindProblem: the file stays and another name is wanted.
constexpr const char* kLeftAsItIs = "; it is left as it is (name another file)";
