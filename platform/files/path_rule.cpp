/*
 * Checks user paths against the kernel's limits, splits paths into folder, name and extension, and
 * turns errno values and paths into message text. PathProblem and the splitting helpers work on
 * the bytes alone and never touch the file system. PlainReason maps the common errors and falls
 * back to strerror. ShortenPathMiddle and FileMessage build the visible message from a path and a
 * reason.
 */
#include "platform/files/path_rule.h"

#include <cerrno>
#include <cstring>
#include <vector>

std::string PathProblem(const std::string& path) {
  if (path.empty()) return "the path is empty";
  if (path.find('\0') != std::string::npos) return "the path holds a zero byte";
  if (path.size() > kMaxPathBytes) return "the path is longer than " + std::to_string(kMaxPathBytes) + " bytes";
  size_t begin = 0;
  // The loop also runs at begin == size, so the segment after the last slash is checked too;
  // "a//b" gives the segments "a", "", "b".
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    if (end - begin > kMaxFileNameBytes)
      return "a name in the path is longer than " + std::to_string(kMaxFileNameBytes) + " bytes";
    begin = end + 1;
  }
  return {};
}

FolderAndName SplitFolderAndName(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string FileNameExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t begin = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  // A dot at or before begin is either the name's first character or lies in a folder name:
  // "a.b/c" has its dot at 1, below begin 4, and gives "".
  return dot == std::string::npos || dot <= begin ? std::string() : path.substr(dot);
}

std::string PlainReason(int error) {
  switch (error) {
    case ENOENT: return "no such file or folder";
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the disk is read-only";
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EISDIR: return "it is a folder";
    case ENOTDIR: return "a part of the path is not a folder";
    case ENAMETOOLONG: return "the path is too long";
    case ELOOP: return "too many symbolic links";
    case EIO: return "an input/output error";
    case EFBIG: return "file too large";
    default: break;
  }
  std::string text = std::strerror(error);
  // Only an ASCII capital first letter is lowered, to match the lower-case mapped reasons.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = char(text[0] - 'A' + 'a');
  return text;
}

std::string ShortenPathMiddle(const std::string& path, size_t maxChars) {
  std::vector<size_t> starts;  // byte offset of each character
  for (size_t i = 0; i < path.size(); ++i)
    if ((static_cast<unsigned char>(path[i]) & 0xC0) != 0x80) starts.push_back(i);
  const size_t count = starts.size();
  const std::string gap = "...";
  // A path within the limit is kept whole, and so is any path when maxChars leaves no room for the
  // gap plus one character at each end.
  if (count <= maxChars || maxChars < gap.size() + 2) return path;
  // The end (the file name) matters more than the start: give it the larger share.
  const size_t keep = maxChars - gap.size();
  // With the default 56, keep is 53, head 17 and tail 36, so a 100-character path becomes its
  // first 17 characters, "...", and its last 36.
  const size_t head = keep / 3, tail = keep - head;
  return path.substr(0, starts[head]) + gap + path.substr(starts[count - tail]);
}

std::string FileMessage(const std::string& path, const std::string& why) {
  return ShortenPathMiddle(path) + (why.empty() ? "" : "\n" + why);
}
