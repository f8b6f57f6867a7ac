/*
 * Reads and writes reference curves in a fixed little-endian layout: a 12-byte header of magic,
 * version and point count, then all frequencies, then all values, as doubles. ReadCurve opens the
 * path through OutsideFile with a size cap and checks the header against the curve's own point
 * count. It reads both arrays into locals and moves them into the curve only after IsValidCurve
 * accepts them. ReadCurveFile turns each result into a reason in plain words, preferring a
 * file-kind message. EncodeCurveFile builds the bytes, and WriteCurveFile hands them to
 * SaveKeepingKinds, whose empty return means success.
 */
#include "analysis/curve_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files/file_kind.h"
#include "platform/files/kind_keeping_save.h"
#include "platform/files/outside_file.h"

namespace {

constexpr size_t kHeaderBytes = 12;
// Far more than any curve of the display (2156 bytes): extra bytes after the curve are
// ignored, as they always were.
constexpr uint64_t kMaxCurveFileBytes = 1u << 20;

uint32_t LoadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreU32(uint32_t v, std::vector<uint8_t>& out) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

void StoreDouble(double d, std::vector<uint8_t>& out) {
  uint64_t v;
  std::memcpy(&v, &d, sizeof v);
  for (int k = 0; k < 8; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

// Reads n little-endian doubles; false on a short read.
bool ReadDoubles(FILE* file, std::vector<double>& out, size_t n) {
  std::vector<uint8_t> bytes(n * 8);
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
  out.resize(n);
  for (size_t i = 0; i < n; ++i) {
    uint64_t v = 0;
    // Walking k from 7 down leaves byte 0 in the low bits, the little-endian order that
    // StoreDouble writes.
    for (int k = 7; k >= 0; --k) v = v << 8 | bytes[i * 8 + size_t(k)];
    std::memcpy(&out[i], &v, sizeof v);
  }
  return true;
}

struct FileCloser {
  // Every early return in ReadCurve closes the stream through this deleter.
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

bool IsValidCurve(const std::vector<double>& frequencies, const std::vector<double>& values) {
  if (frequencies.empty() || frequencies.size() != values.size()) return false;
  for (size_t i = 0; i < frequencies.size(); ++i) {
    if (!std::isfinite(frequencies[i]) || !std::isfinite(values[i])) return false;
  }
  return true;
}

namespace {

CurveFileResult ReadCurve(const std::string& path, ReferenceSpectrum& curve, std::string& why) {
  OutsideFile outside;
  why = outside.Open(path, kMaxCurveFileBytes);
  if (!why.empty()) return CurveFileResult::kCannotOpen;
  // fdopen hands the descriptor to the stream, and fclose will close it. Duplicating it first
  // leaves OutsideFile's own descriptor with OutsideFile.
  std::unique_ptr<FILE, FileCloser> file(::fdopen(::dup(outside.Fd()), "rb"));
  if (!file) {
    why = "the file could not be read";
    return CurveFileResult::kCannotOpen;
  }

  uint8_t header[kHeaderBytes];
  const size_t got = std::fread(header, 1, sizeof header, file.get());
  // Fewer than 8 bytes, or a wrong magic or version, counts as not a curve file. A file of 8 to 11
  // bytes that passes this check is only too short.
  if (got < 8 || LoadU32(header) != kRefFileMagic || LoadU32(header + 4) != kRefFileVersion)
    return CurveFileResult::kWrongVersion;
  if (got < kHeaderBytes) return CurveFileResult::kWrongLength;
  // A stored count above INT32_MAX reads as negative here and is refused by the check below.
  const int32_t count = int32_t(LoadU32(header + 8));
  if (count <= 0 || count != curve.mNumPoints) return CurveFileResult::kWrongLength;

  std::vector<double> frequencies, values;
  if (!ReadDoubles(file.get(), frequencies, size_t(count)) || !ReadDoubles(file.get(), values, size_t(count)))
    return CurveFileResult::kWrongLength;
  if (!IsValidCurve(frequencies, values)) return CurveFileResult::kInvalidCurve;

  curve.mFrequencies = std::move(frequencies);
  curve.mValues = std::move(values);
  return CurveFileResult::kOk;
}

}  // namespace

CurveFileResult ReadCurveFile(const char* path, ReferenceSpectrum& curve, std::string* why) {
  std::string problem;
  const CurveFileResult result = ReadCurve(path ? path : "", curve, problem);
  if (why) {
    switch (result) {
      case CurveFileResult::kOk: problem.clear(); break;
      // Keeps the reason that OutsideFile or the stream opening gave.
      case CurveFileResult::kCannotOpen: break;
      case CurveFileResult::kWrongVersion: problem = "not a curve file"; break;
      case CurveFileResult::kWrongLength: problem = "the curve has another number of points or is cut short"; break;
      case CurveFileResult::kInvalidCurve: problem = "the curve holds values that are not usable"; break;
    }
    // A file of another kind (a recording, a preset) is said to be that, whatever failed first.
    if (result != CurveFileResult::kOk)
      if (const std::optional<FileKind> other = OtherKindAt(path ? path : "", {FileKind::Curve}))
        problem = "it " + IsNotText(*other, KindText(FileKind::Curve));
    *why = problem;
  }
  return result;
}

std::vector<uint8_t> EncodeCurveFile(const ReferenceSpectrum& curve) {
  // A negative point count writes no points.
  const size_t n = curve.mNumPoints > 0 ? size_t(curve.mNumPoints) : 0;
  std::vector<uint8_t> bytes;
  bytes.reserve(kHeaderBytes + 16 * n);
  StoreU32(kRefFileMagic, bytes);
  StoreU32(kRefFileVersion, bytes);
  StoreU32(uint32_t(curve.mNumPoints), bytes);
  // Entries missing from a shorter array are written as 0.0, so the file holds n of each.
  for (size_t i = 0; i < n; ++i) StoreDouble(i < curve.mFrequencies.size() ? curve.mFrequencies[i] : 0.0, bytes);
  for (size_t i = 0; i < n; ++i) StoreDouble(i < curve.mValues.size() ? curve.mValues[i] : 0.0, bytes);
  return bytes;
}

bool WriteCurveFile(const char* path, const ReferenceSpectrum& curve, std::string* why) {
  const std::vector<uint8_t> bytes = EncodeCurveFile(curve);
  const std::string problem = SaveKeepingKinds(path ? path : "", FileKind::Curve, bytes.data(), bytes.size());
  if (why) *why = problem;
  return problem.empty();
}
