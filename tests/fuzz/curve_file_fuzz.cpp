// Feeds arbitrary bytes to the curve-file reader, against the reference's own 134 points
// and against a small curve whose point count comes from the input. Beyond "no crash, no
// leak, no undefined behaviour": a refused file leaves the curve bit for bit as it was, an
// accepted one gives a valid curve whose encoding is the file's first bytes, and what the
// writer makes of it reads back the same.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/curve_file.h"
#include "tests/fuzz/support/memory_file.h"

using fuzzsupport::Fail;

namespace {

bool SameBits(const ReferenceSpectrum& a, const ReferenceSpectrum& b) {
  return a.mNumPoints == b.mNumPoints && a.mFrequencies.size() == b.mFrequencies.size() &&
         a.mValues.size() == b.mValues.size() &&
         std::memcmp(a.mFrequencies.data(), b.mFrequencies.data(), 8 * a.mFrequencies.size()) == 0 &&
         std::memcmp(a.mValues.data(), b.mValues.data(), 8 * a.mValues.size()) == 0;
}

// A folder of our own for the writer, which needs a real folder to put its temporary in;
// removed at exit.
const std::string& WriteFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/curve-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) Fail("mkdtemp");
    return std::string(pattern);
  }();
  static const bool cleanup = std::atexit([] {
    unlink((folder + "/curve.ref").c_str());
    rmdir(folder.c_str());
  }) == 0;
  (void)cleanup;
  return folder;
}

void Check(const char* path, const uint8_t* data, size_t size, const ReferenceSpectrum& start) {
  ReferenceSpectrum curve = start;
  const CurveFileResult result = ReadCurveFile(path, curve);
  if (result != CurveFileResult::kOk) {
    if (!SameBits(curve, start)) Fail("a refused file changed the curve");
    return;
  }
  if (!IsValidCurve(curve.mFrequencies, curve.mValues)) Fail("an invalid curve was accepted");
  const std::vector<uint8_t> encoded = EncodeCurveFile(curve);
  if (encoded.size() > size || std::memcmp(encoded.data(), data, encoded.size()) != 0)
    Fail("the accepted curve is not the file's");

  const std::string out = WriteFolder() + "/curve.ref";
  if (!WriteCurveFile(out.c_str(), curve)) Fail("an accepted curve cannot be written");
  ReferenceSpectrum back = start;
  if (ReadCurveFile(out.c_str(), back) != CurveFileResult::kOk || !SameBits(back, curve))
    Fail("a written curve does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzsupport::MemoryFile input("curve-input");
  static const ReferenceSpectrum reference = [] {
    ReferenceSpectrum r;
    InitReferenceSpectrum(r, 44100.0);
    return r;
  }();
  if (!input.Assign(data, size)) return 0;
  Check(input.Path(), data, size, reference);

  // A curve as long as the file says (1..16 points), so that small inputs reach the arrays.
  ReferenceSpectrum small;
  small.mNumPoints = size >= 9 ? 1 + data[8] % 16 : 1;
  for (int i = 0; i < small.mNumPoints; ++i) {
    small.mFrequencies.push_back(100.0 * (i + 1));
    small.mValues.push_back(0.5);
  }
  Check(input.Path(), data, size, small);
  return 0;
}
