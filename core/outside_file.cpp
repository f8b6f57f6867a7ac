/*
 * Opens a user-named file with POSIX calls. A non-blocking open comes first, then fstat on the
 * descriptor checks the kind and size. The descriptor is then switched back to blocking mode and
 * wrapped in a stdio handle. Each failure closes the descriptor if one was opened and fills reason
 * from the file's kind or from errno.
 */
#include "core/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

// Called only for modes that failed S_ISREG; the last line covers any other kind.
const char* KindReason(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe, not a regular file";
  if (S_ISDIR(mode)) return "a folder, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  return "not a regular file";
}

// A few common errors get fixed wording; any other uses the system message with its first letter
// lowered to match.
std::string ErrnoReason(int error) {
  switch (error) {
    case ENOENT: return "no such file";
    case EACCES:
    case EPERM: return "permission denied";
    case ENAMETOOLONG: return "the name is too long";
    case ENOTDIR: return "a part of the path is not a folder";
    case ELOOP: return "too many symbolic links";
    default: break;
  }
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

OutsideFileHandle OpenOutsideFile(const char* path, uint64_t maxBytes, std::string& reason) {
  reason.clear();
  if (!path || !*path) {
    reason = "no file name";
    return nullptr;
  }
  int fd;
  // Retried while a signal interrupts the open. O_NONBLOCK keeps the open of a pipe with no writer
  // from waiting.
  do {
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    reason = ErrnoReason(errno);
    return nullptr;
  }
  // fstat on the open descriptor, not stat on the path, so the checks apply to the file actually
  // opened.
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = ErrnoReason(errno);
    ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = KindReason(info.st_mode);
    ::close(fd);
    return nullptr;
  }
  // A negative size is also refused with the too-large reason.
  if (info.st_size < 0 || uint64_t(info.st_size) > maxBytes) {
    reason = "the file is too large";
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // If F_GETFL fails, the descriptor stays non-blocking.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  OutsideFileHandle file(::fdopen(fd, "rb"));
  // When fdopen fails the descriptor is still ours to close; on success the handle owns it.
  if (!file) {
    reason = ErrnoReason(errno);
    ::close(fd);
  }
  return file;
}
