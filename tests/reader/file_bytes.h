// Builds WAV and AIFF files byte by byte, for layouts no ordinary writer produces:
// chunks in any order, odd sizes with their pad bytes, and hostile headers.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace readertest {

inline std::string LE16(uint32_t v) { return {char(v), char(v >> 8)}; }
inline std::string LE32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
inline std::string BE16(uint32_t v) { return {char(v >> 8), char(v)}; }
inline std::string BE32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A chunk with its true size and a pad byte after an odd body.
inline std::string Chunk(const std::string& tag, const std::string& body, bool bigEndian) {
  const uint32_t n = uint32_t(body.size());
  std::string out = tag + (bigEndian ? BE32(n) : LE32(n)) + body;
  if (n & 1) out += '\0';
  return out;
}
inline std::string WavChunk(const std::string& tag, const std::string& body) {
  return Chunk(tag, body, false);
}
inline std::string AiffChunk(const std::string& tag, const std::string& body) {
  return Chunk(tag, body, true);
}

// A chunk header that declares any size, followed by whatever body is given (no pad).
inline std::string WavChunkDeclaring(const std::string& tag, uint32_t size, const std::string& body) {
  return tag + LE32(size) + body;
}
inline std::string AiffChunkDeclaring(const std::string& tag, uint32_t size, const std::string& body) {
  return tag + BE32(size) + body;
}

inline std::string Riff(const std::string& chunks) {
  return "RIFF" + LE32(uint32_t(chunks.size() + 4)) + "WAVE" + chunks;
}
inline std::string Form(const std::string& type, const std::string& chunks) {
  return "FORM" + BE32(uint32_t(chunks.size() + 4)) + type + chunks;
}

inline std::string FmtBody(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                           int blockAlign = -1) {
  const uint32_t align = blockAlign >= 0 ? uint32_t(blockAlign) : channels * ((bits + 7u) / 8u);
  return LE16(format) + LE16(channels) + LE32(rate) + LE32(rate * align) + LE16(align) + LE16(bits);
}
inline std::string FmtExtensibleBody(uint16_t subFormat, uint16_t channels, uint32_t rate,
                                     uint16_t bits, uint32_t mask) {
  static const char kTail[14] = {0, 0, 0, 0, 0x10, 0, char(0x80), 0, 0, char(0xAA), 0, 0x38,
                                 char(0x9B), 0x71};
  return FmtBody(0xFFFE, channels, rate, bits) + LE16(22) + LE16(bits) + LE32(mask) +
         LE16(subFormat) + std::string(kTail, 14);
}

// The 80-bit extended encoding of any double (infinity and not-a-number included).
inline std::string Ext80(double value) {
  uint16_t signExp = std::signbit(value) ? 0x8000 : 0;
  uint64_t mantissa = 0;
  const double a = std::fabs(value);
  if (std::isinf(a)) {
    signExp |= 0x7FFF;
    mantissa = 1ull << 63;
  } else if (std::isnan(value)) {
    signExp |= 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (a != 0.0) {
    int e;
    std::frexp(a, &e);  // a = f x 2^e, 0.5 <= f < 1
    signExp |= uint16_t(e - 1 + 16383);
    mantissa = uint64_t(std::ldexp(a, 64 - e));  // exact: a has at most 53 significant bits
  }
  return BE16(signExp) + BE32(uint32_t(mantissa >> 32)) + BE32(uint32_t(mantissa));
}

inline std::string CommBody(uint16_t channels, uint32_t frames, uint16_t bits, double rate,
                            const std::string& compression = "") {
  std::string body = BE16(channels) + BE32(frames) + BE16(bits) + Ext80(rate);
  if (!compression.empty()) body += compression + std::string("\x04none", 5) + '\0';
  return body;
}
inline std::string SsndBody(const std::string& data, uint32_t offset = 0) {
  return BE32(offset) + BE32(0) + std::string(offset, '\x55') + data;
}

}  // namespace readertest
