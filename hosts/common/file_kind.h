// What a file is, told from its first bytes: the kinds the hosts read and write (a state of
// the plug-in, a preset file, a WAV file, a PNG picture) and other audio a user may name in
// their place, so that a message can say what the file is. Nothing here knows the
// plug-in's state format: a state is recognised by how a state the plug-in gave starts.
#pragma once

#include <string>
#include <vector>

enum class FileKind { kEmpty, kState, kPreset, kWav, kAiff, kFlac, kOgg, kPng, kOther };

// The bytes at the start of a file that tell its kind.
constexpr size_t kFileKindBytes = 1024;

// The kind of a file that starts with `head` (its first kFileKindBytes bytes, or all of a
// shorter file). `ownState` is a state the plug-in gave: a file is a state of the plug-in
// when it starts as that one does (the same frame tags of a RIFF-framed state, else the same
// first four bytes); with `ownState` empty nothing is taken for a state.
FileKind KindOfFileStart(const std::string& head, const std::vector<char>& ownState);

// The kind for a message: "a WAV file", "a PNG picture", "a state of this plug-in", "a
// preset file", "an empty file", ...; "" for kOther.
std::string KindName(FileKind kind);

// The first kFileKindBytes bytes of the file at `path` into `head`, opened as every outside
// file is (a pipe is not waited on); empty on success, else the reason ("it is a folder").
std::string ReadFileStart(const std::string& path, std::string& head);
