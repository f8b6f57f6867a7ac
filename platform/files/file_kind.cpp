/*
 * Tells a file's kind from its first kFileKindBytes bytes. KindOfFile uses stat to check what the
 * path names, reads the start through ReadFileStart and hands it to KindOfBytes, which tries the
 * signatures in a fixed order. The text helpers turn kinds into words. OtherKindAt and
 * ReplaceKindProblem apply the rule for readers and writers, and stay silent where the reader or
 * writer reports the problem itself.
 */
#include "platform/files/file_kind.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/files/outside_file.h"

namespace {

// Checks bounds before matching four bytes: with size 10, a tag at 8 needs 12 bytes, so it fails
// instead of reading past the end.
bool TagAt(const char* data, size_t size, size_t at, const char* tag) {
  return size >= at + 4 && std::memcmp(data + at, tag, 4) == 0;
}

bool AnyTagAt(const char* data, size_t size, size_t at, std::initializer_list<const char*> tags) {
  for (const char* tag : tags)
    if (TagAt(data, size, at, tag)) return true;
  return false;
}

// XML text, after an optional byte-order mark and blank space, whose root element is the
// plug-in's preset tree.
bool IsPresetText(const char* data, size_t size) {
  // Only the first kFileKindBytes bytes are searched, so a tag after them is not found, and a
  // leading UTF-8 byte-order mark is dropped first.
  std::string head(data, size < kFileKindBytes ? size : kFileKindBytes);
  if (head.compare(0, 3, "\xEF\xBB\xBF") == 0) head.erase(0, 3);
  const size_t first = head.find_first_not_of(" \t\r\n");
  return first != std::string::npos && head[first] == '<' && head.find("<PresetXMLTree", first) != std::string::npos;
}

// Whether the bytes start as the plug-in's own state does (above).
bool StartsAsState(const char* data, size_t size, const std::vector<char>& ownState) {
  static const char kPlendorFrame[20] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 1, 0, 0, 0,
                                         'Q', 'V', 'C', 'M', 'Q', 'V', 'C', 'S'};
  // Without an own state, the built-in 20-byte frame is the reference.
  const char* own = ownState.empty() ? kPlendorFrame : ownState.data();
  const size_t ownSize = ownState.empty() ? sizeof kPlendorFrame : ownState.size();
  // For a RIFF-framed reference only "RIFF" at the start and bytes 12 to 19 are compared;
  // otherwise the first four bytes decide, and a reference shorter than four bytes matches
  // nothing.
  if (ownSize >= 20 && std::memcmp(own, "RIFF", 4) == 0)
    return TagAt(data, size, 0, "RIFF") && size >= 20 && std::memcmp(data + 12, own + 12, 8) == 0;
  return ownSize >= 4 && size >= 4 && std::memcmp(data, own, 4) == 0;
}

}  // namespace

FileKind KindOfBytes(const char* data, size_t size, const std::vector<char>& ownState) {
  if (size == 0) return FileKind::Empty;
  // The state test comes first, so a state whose start also fits an audio signature counts as a
  // state.
  if (StartsAsState(data, size, ownState)) return FileKind::PluginState;
  if (AnyTagAt(data, size, 0, {"RIFF", "RIFX", "RF64", "BW64"}) && TagAt(data, size, 8, "WAVE")) return FileKind::Wav;
  if (TagAt(data, size, 0, "FORM") && AnyTagAt(data, size, 8, {"AIFF", "AIFC"})) return FileKind::Aiff;
  if (TagAt(data, size, 0, "fLaC")) return FileKind::Flac;
  if (TagAt(data, size, 0, "OggS")) return FileKind::Ogg;
  if (TagAt(data, size, 0, "\x01\xF0\xF0\xF0")) return FileKind::Curve;
  if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) return FileKind::Png;
  if (IsPresetText(data, size)) return FileKind::Preset;
  return FileKind::Other;
}

std::string ReadFileStart(const std::string& path, std::string& head) {
  OutsideFile file;
  if (std::string why = file.Open(path, UINT64_MAX); !why.empty()) return why;
  return file.Read(kFileKindBytes, head);
}

FileKind KindOfFile(const std::string& path, const std::vector<char>& ownState) {
  struct stat info {};
  // stat follows links; a name or folder that is not there gives Missing, and any other failure
  // gives Unreadable.
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unreadable;
  if (S_ISDIR(info.st_mode)) return FileKind::Folder;
  if (!S_ISREG(info.st_mode)) return FileKind::NotRegular;
  // Read as a file a user named: the name may have come to stand for a pipe since.
  std::string head;
  // Any failure to read the start, even of a regular file, makes it Unreadable.
  if (!ReadFileStart(path, head).empty()) return FileKind::Unreadable;
  return KindOfBytes(head.data(), head.size(), ownState);
}

bool IsAudioKind(FileKind kind) {
  return kind == FileKind::Wav || kind == FileKind::Aiff || kind == FileKind::Flac || kind == FileKind::Ogg;
}

std::string KindText(FileKind kind) {
  switch (kind) {
    case FileKind::Missing: return "not there";
    case FileKind::Folder: return "a folder";
    case FileKind::NotRegular: return "not a regular file";
    case FileKind::Unreadable: return "a file that cannot be read";
    case FileKind::Empty: return "an empty file";
    case FileKind::Wav: return "a WAV audio file";
    case FileKind::Aiff: return "an AIFF audio file";
    case FileKind::Flac: return "a FLAC audio file";
    case FileKind::Ogg: return "an Ogg audio file";
    case FileKind::PluginState: return "a state of this plug-in";
    case FileKind::Preset: return "a preset file";
    case FileKind::Png: return "a PNG picture";
    case FileKind::Curve: return "a curve file";
    case FileKind::Other: break;
  }
  // Other, and any value outside the listed cases, falls through to here.
  return "a file of another kind";
}

std::string IsNotText(FileKind found, const std::string& wanted) {
  return found == FileKind::Other ? "is not " + wanted : "is " + KindText(found) + ", not " + wanted;
}

std::string WrongKindText(const std::string& path, FileKind found, const std::string& wanted) {
  return "'" + path + "' " + IsNotText(found, wanted);
}

std::optional<FileKind> OtherKindAt(const std::string& path, std::initializer_list<FileKind> wanted) {
  const FileKind found = KindOfFile(path);
  // Kinds whose own reader says better what is wrong give nothing, while Folder and Empty are
  // still reported.
  switch (found) {
    case FileKind::Missing:
    case FileKind::NotRegular:
    case FileKind::Unreadable:
    case FileKind::Other: return std::nullopt;
    default: break;
  }
  for (const FileKind kind : wanted)
    if (kind == found) return std::nullopt;
  // With wanted {Preset} and a WAV file, the result is Wav.
  return found;
}

std::string ReplaceKindProblem(const std::string& path, FileKind written, const std::vector<char>& ownState) {
  // Nothing there (or nothing reachable) holds anything to lose; the writer says why it
  // cannot write where that is so.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  std::string head;
  if (std::string why = ReadFileStart(path, head); !why.empty())
    return S_ISREG(info.st_mode) ? "it cannot be read to tell what it is (" + why + ")" : why;
  const FileKind found = KindOfBytes(head.data(), head.size(), ownState);
  // An empty file, or one of the written kind, may be replaced.
  if (found == FileKind::Empty || found == written) return {};
  // A WAV file where a preset is being written gives "it is a WAV audio file, not a preset file".
  return "it " + IsNotText(found, KindText(written));
}
