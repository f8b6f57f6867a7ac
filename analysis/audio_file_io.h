// Small stdio helpers shared by the audio-file reader and writer: fixed-width fields in
// either byte order, chunk tags, and the file's remaining length. Every read reports
// whether all its bytes arrived, so a truncated header never leaves a field unset.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "analysis/audio_file_reader.h"
#include "platform/files/outside_file.h"
#include "platform/files/path_rule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audiofileio {

// Chunk tags and WAV format codes of the files the reader and the writer handle.
constexpr uint32_t kTagRiff = AudioFileTag("RIFF");
constexpr uint32_t kTagWave = AudioFileTag("WAVE");
constexpr uint32_t kTagFmt = AudioFileTag("fmt ");
constexpr uint32_t kTagData = AudioFileTag("data");
constexpr uint32_t kTagForm = AudioFileTag("FORM");
constexpr uint32_t kTagAiff = AudioFileTag("AIFF");
constexpr uint32_t kTagAifc = AudioFileTag("AIFC");
constexpr uint32_t kTagComm = AudioFileTag("COMM");
constexpr uint32_t kTagSsnd = AudioFileTag("SSND");
constexpr uint32_t kTagNone = AudioFileTag("NONE");
constexpr uint32_t kTagFl32 = AudioFileTag("fl32");
constexpr uint32_t kTagFL32 = AudioFileTag("FL32");
constexpr uint16_t kWavPcm = 1;
constexpr uint16_t kWavFloat = 3;
constexpr uint16_t kWavExtensible = 0xFFFE;
constexpr uint32_t kTagFact = AudioFileTag("fact");

inline bool ReadBytes(FILE* f, uint8_t* out, size_t n) { return std::fread(out, 1, n, f) == n; }

inline bool ReadU16(FILE* f, bool bigEndian, uint16_t* out) {
  uint8_t b[2];
  if (!ReadBytes(f, b, 2)) return false;
  *out = bigEndian ? uint16_t(b[0] << 8 | b[1]) : uint16_t(b[1] << 8 | b[0]);
  return true;
}

inline bool ReadU32(FILE* f, bool bigEndian, uint32_t* out) {
  uint8_t b[4];
  if (!ReadBytes(f, b, 4)) return false;
  *out = bigEndian ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
                   : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
  return true;
}

// A tag in file order, packed as AudioFileTag packs it.
inline bool ReadTag(FILE* f, uint32_t* out) { return ReadU32(f, false, out); }

inline void PutU16LE(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

inline void PutU32LE(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

inline bool WriteU32LE(FILE* f, uint32_t v) {
  uint8_t b[4];
  PutU32LE(b, v);
  return std::fwrite(b, 1, 4, f) == 4;
}

// Bytes from the current position to the end; 0 when either is unknown.
inline uint64_t BytesLeft(FILE* f) {
  struct stat st;
  const off_t at = ftello(f);
  if (at < 0 || fstat(fileno(f), &st) != 0 || st.st_size <= at) return 0;
  return uint64_t(st.st_size - at);
}

inline uint64_t FileSize(FILE* f) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || st.st_size < 0) return 0;
  return uint64_t(st.st_size);
}

// A recording the user named, opened by the rule for outside files (regular files only,
// never blocking) as a stdio stream of its own; null, and `why` set, on refusal.
inline FILE* OpenRecording(const char* path, std::string& why) {
  OutsideFile file;
  why = file.Open(path ? path : "", UINT64_MAX);
  if (!why.empty()) return nullptr;
  const int fd = fcntl(file.Fd(), F_DUPFD_CLOEXEC, 0);
  FILE* stream = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (!stream) {
    why = PlainReason(errno);
    if (fd >= 0) close(fd);
  }
  return stream;
}

// Closes a member file handle on every way out of an operation.
class ScopedClose {
 public:
  explicit ScopedClose(FILE** file) : mFile(file) {}
  ~ScopedClose() {
    if (*mFile) std::fclose(*mFile);
    *mFile = nullptr;
  }
  ScopedClose(const ScopedClose&) = delete;
  ScopedClose& operator=(const ScopedClose&) = delete;

 private:
  FILE** mFile;
};

}  // namespace audiofileio
