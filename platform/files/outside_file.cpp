/*
 * Opens a file a user named and reads it whole under a size limit. Open checks the path rule and
 * opens without blocking. It refuses anything that is not a regular file or that exceeds the
 * limit, then restores blocking reads and keeps the descriptor and size. Read loops on read()
 * until it has the requested count or reaches end of file. ReadOutsideFile joins the two and
 * compares the count read with the size seen at open.
 */
#include "platform/files/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/path_rule.h"

OutsideFile::~OutsideFile() {
  if (mFd >= 0) close(mFd);
}

std::string OutsideFile::Open(const std::string& path, uint64_t maxBytes) {
  // A reopen drops any earlier file first, so a failed Open leaves the object closed with size 0.
  if (mFd >= 0) close(mFd);
  mFd = -1;
  mSize = 0;
  if (std::string problem = PathProblem(path); !problem.empty()) return problem;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return PlainReason(errno);
  struct stat info {};
  std::string why;
  if (fstat(fd, &info) != 0) why = PlainReason(errno);
  else if (S_ISDIR(info.st_mode)) why = "it is a folder";
  else if (!S_ISREG(info.st_mode)) why = "it is not a regular file";
  else if (uint64_t(info.st_size) > maxBytes) why = "the file is larger than " + std::to_string(maxBytes) + " bytes";
  if (!why.empty()) {
    close(fd);
    return why;
  }
  // Reads block as usual from here on; the descriptor is known to be a regular file.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  mFd = fd;
  mSize = uint64_t(info.st_size);
  return {};
}

std::string ReadOutsideFile(const std::string& path, size_t maxBytes, std::string& bytes) {
  OutsideFile file;
  if (std::string why = file.Open(path, maxBytes); !why.empty()) return why;
  // One byte more than the size: a file that grew since is refused rather than read in part.
  std::string text;
  if (std::string why = file.Read(size_t(file.Size()) + 1, text); !why.empty()) return why;
  // Example: a 10-byte file is asked for 11 bytes; getting 11 means it grew, and getting fewer
  // means it shrank.
  if (text.size() != file.Size()) return "the file changed while it was read";
  bytes = std::move(text);
  return {};
}

std::string OutsideFile::Read(size_t most, std::string& bytes) const {
  std::string text(most, '\0');
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = read(mFd, text.data() + done, text.size() - done);
    // An interrupted read is retried, not reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return "the file could not be read (" + PlainReason(errno) + ")";
    // End of file stops the loop early; the shorter text still counts as success.
    if (n == 0) break;
    done += size_t(n);
  }
  text.resize(done);
  bytes = std::move(text);
  return {};
}
