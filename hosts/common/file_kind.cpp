#include "hosts/common/file_kind.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/files/outside_file.h"

namespace {

bool StartsWith(const std::string& head, size_t at, const char* tag) {
  const size_t n = std::strlen(tag);
  return head.size() >= at + n && head.compare(at, n, tag) == 0;
}

// A RIFF-framed state (the plug-in's own) carries its form tags at 12 to 20, after the size
// and a version; any other state is told by its first four bytes.
bool StartsAsState(const std::string& head, const std::vector<char>& own) {
  const std::string start(own.data(), std::min<size_t>(own.size(), 20));
  if (start.size() >= 20 && StartsWith(start, 0, "RIFF"))
    return StartsWith(head, 0, "RIFF") && head.size() >= 20 && head.compare(12, 8, start, 12, 8) == 0;
  return start.size() >= 4 && head.compare(0, 4, start, 0, 4) == 0;
}

// XML text whose root is the plug-in's preset tree, near its start. (A saved state holds the
// same tree inside its binary frame, which starts otherwise.)
bool IsPresetText(std::string head) {
  if (head.compare(0, 3, "\xEF\xBB\xBF") == 0) head.erase(0, 3);
  const size_t first = head.find_first_not_of(" \t\r\n");
  return first != std::string::npos && head[first] == '<' && head.find("<PresetXMLTree", first) != std::string::npos;
}

}  // namespace

FileKind KindOfFileStart(const std::string& head, const std::vector<char>& ownState) {
  if (head.empty()) return FileKind::kEmpty;
  // Before WAV: the plug-in's own state may be framed as RIFF too.
  if (StartsAsState(head, ownState)) return FileKind::kState;
  const bool riff = StartsWith(head, 0, "RIFF") || StartsWith(head, 0, "RIFX") || StartsWith(head, 0, "RF64") ||
                    StartsWith(head, 0, "BW64");
  if (riff && StartsWith(head, 8, "WAVE")) return FileKind::kWav;
  if (StartsWith(head, 0, "FORM") && (StartsWith(head, 8, "AIFF") || StartsWith(head, 8, "AIFC")))
    return FileKind::kAiff;
  if (StartsWith(head, 0, "fLaC")) return FileKind::kFlac;
  if (StartsWith(head, 0, "OggS")) return FileKind::kOgg;
  if (StartsWith(head, 0, "\x89PNG\r\n\x1a\n")) return FileKind::kPng;
  if (IsPresetText(head.substr(0, kFileKindBytes))) return FileKind::kPreset;
  return FileKind::kOther;
}

std::string KindName(FileKind kind) {
  switch (kind) {
    case FileKind::kEmpty: return "an empty file";
    case FileKind::kState: return "a state of this plug-in";
    case FileKind::kPreset: return "a preset file";
    case FileKind::kWav: return "a WAV file";
    case FileKind::kAiff: return "an AIFF file";
    case FileKind::kFlac: return "a FLAC file";
    case FileKind::kOgg: return "an Ogg file";
    case FileKind::kPng: return "a PNG picture";
    case FileKind::kOther: break;
  }
  return "";
}

std::string ReadFileStart(const std::string& path, std::string& head) {
  OutsideFile file;
  if (std::string why = file.Open(path, UINT64_MAX); !why.empty()) return why;
  return file.Read(kFileKindBytes, head);
}
