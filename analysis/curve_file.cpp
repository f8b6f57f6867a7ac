#include "analysis/curve_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

namespace {

constexpr size_t kHeaderBytes = 12;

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
    for (int k = 7; k >= 0; --k) v = v << 8 | bytes[i * 8 + size_t(k)];
    std::memcpy(&out[i], &v, sizeof v);
  }
  return true;
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Creates a new file beside `path` (same folder, so that rename is atomic) with a name no
// other file has; returns its descriptor, or -1.
int CreateTemporaryBeside(const std::string& path, std::string& tempPath) {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 64; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".tmp%08x", unsigned(random()));
    tempPath = path + suffix;
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool IsValidCurve(const std::vector<double>& frequencies, const std::vector<double>& values) {
  if (frequencies.empty() || frequencies.size() != values.size()) return false;
  for (size_t i = 0; i < frequencies.size(); ++i) {
    if (!std::isfinite(frequencies[i]) || !std::isfinite(values[i])) return false;
  }
  return true;
}

CurveFileResult ReadCurveFile(const char* path, ReferenceSpectrum& curve) {
  if (!path || !*path) return CurveFileResult::kCannotOpen;
  // Only regular files: a FIFO would block the main thread until someone writes to it.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return CurveFileResult::kCannotOpen;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return CurveFileResult::kCannotOpen;
  }
  std::unique_ptr<FILE, FileCloser> file(::fdopen(fd, "rb"));
  if (!file) {
    ::close(fd);
    return CurveFileResult::kCannotOpen;
  }

  uint8_t header[kHeaderBytes];
  const size_t got = std::fread(header, 1, sizeof header, file.get());
  if (got < 8 || LoadU32(header) != kRefFileMagic || LoadU32(header + 4) != kRefFileVersion)
    return CurveFileResult::kWrongVersion;
  if (got < kHeaderBytes) return CurveFileResult::kWrongLength;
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

std::vector<uint8_t> EncodeCurveFile(const ReferenceSpectrum& curve) {
  const size_t n = curve.mNumPoints > 0 ? size_t(curve.mNumPoints) : 0;
  std::vector<uint8_t> bytes;
  bytes.reserve(kHeaderBytes + 16 * n);
  StoreU32(kRefFileMagic, bytes);
  StoreU32(kRefFileVersion, bytes);
  StoreU32(uint32_t(curve.mNumPoints), bytes);
  for (size_t i = 0; i < n; ++i) StoreDouble(i < curve.mFrequencies.size() ? curve.mFrequencies[i] : 0.0, bytes);
  for (size_t i = 0; i < n; ++i) StoreDouble(i < curve.mValues.size() ? curve.mValues[i] : 0.0, bytes);
  return bytes;
}

bool WriteCurveFile(const char* path, const ReferenceSpectrum& curve) {
  if (!path || !*path) return false;
  const std::string target(path);
  struct stat old {};
  const bool exists = ::lstat(path, &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return false;

  std::string tempPath;
  const int fd = CreateTemporaryBeside(target, tempPath);
  if (fd < 0) return false;
  const std::vector<uint8_t> bytes = EncodeCurveFile(curve);
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  // The replaced file keeps its permissions.
  if (ok && exists) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) {
    // Something else may have appeared under the name meanwhile.
    struct stat now {};
    if (::lstat(path, &now) == 0 && !S_ISREG(now.st_mode)) ok = false;
  }
  if (ok) ok = ::rename(tempPath.c_str(), path) == 0;
  if (!ok) ::unlink(tempPath.c_str());
  return ok;
}
