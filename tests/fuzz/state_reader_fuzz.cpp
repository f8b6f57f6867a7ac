// Feeds arbitrary bytes to PlendorV4::ReadState as a saved state. Beyond "no crash, no leak,
// no undefined behaviour", it checks that a refused state changed nothing and that an
// accepted one ends inside the chunk and writes back into a state that reads again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/plendor_v4.h"
#include "tests/fuzz/support/memory_file.h"

using fuzzsupport::Fail;

namespace {

std::vector<double> Snapshot(const PlendorV4& plug) {
  std::vector<double> values;
  for (int i = 0; i < plug.NParams(); ++i) values.push_back(plug.GetParam(i)->Value());
  values.insert(values.end(), plug.Reference().mValues.begin(), plug.Reference().mValues.end());
  return values;
}

PlendorV4& Plug() {
  static std::unique_ptr<PlendorV4> plug = [] {
    // The plug-in makes its folders in the user's data folder: never the real one.
    static char folder[] = "/tmp/state-reader-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("XDG_DATA_HOME", folder, 1);
    return std::make_unique<PlendorV4>(InstanceInfo{});
  }();
  return *plug;
}

// Bit for bit: a loaded curve may hold not-a-number values.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlendorV4& plug = Plug();
  // A first byte below 8 says where the container starts, so that offsets are fuzzed too.
  const int start = size > 0 && data[0] < 8 ? data[0] : 0;
  const IByteChunk chunk(data, size);
  const std::vector<double> before = Snapshot(plug);
  const int end = plug.ReadState(chunk, start);
  if (end == 0) {
    if (!SameBits(Snapshot(plug), before)) Fail("a refused state changed the plug-in");
    return 0;
  }
  if (end < start + 32 || size_t(end) > size) Fail("an accepted state ends outside the chunk");
  IByteChunk again;
  if (!plug.WriteState(again)) Fail("write after an accepted state");
  const std::vector<double> written = Snapshot(plug);
  if (plug.ReadState(again, 0) != int(again.Size())) Fail("own state refused");
  // Values travel as six-decimal text: within half a unit of the sixth decimal.
  const std::vector<double> read = Snapshot(plug);
  for (size_t i = 0; i < read.size(); ++i) {
    const bool curve = i >= size_t(plug.NParams());
    if (curve ? std::memcmp(&read[i], &written[i], sizeof(double)) != 0
              : !(std::fabs(read[i] - written[i]) <= 5e-7))
      Fail("own state read back different");
  }
  return 0;
}
