// Opening a file that a user names (a prompt, a drop, a state, a preset, a curve, a
// recording) for reading. The open never blocks: it is made non-blocking and the file
// must be a regular one, so a named pipe, a device or a folder is refused before a byte
// is read; a file larger than the reader's limit is refused as well. On refusal the
// handle is null and `reason` says why in a few plain words ("no such file", "a named
// pipe, not a regular file", ...), for the caller to show beside the path.
// The handle reads in blocking mode from then on, as regular files always do.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct OutsideFileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using OutsideFileHandle = std::unique_ptr<FILE, OutsideFileCloser>;

inline constexpr uint64_t kOutsideFileNoLimit = UINT64_MAX;

OutsideFileHandle OpenOutsideFile(const char* path, uint64_t maxBytes, std::string& reason);
