// Feeds arbitrary bytes to the preset-file reader as a ".qvp" file, in probe mode and as
// values. Beyond "no crash, no leak, no undefined behaviour", it checks that both ways agree,
// that a refused file leaves the caller's values as they were, and that probing changes no
// parameter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/plendor_v4.h"
#include "tests/fuzz/support/memory_file.h"

using fuzzsupport::Fail;

namespace {

PlendorV4& Plug() {
  static std::unique_ptr<PlendorV4> plug = [] {
    static char folder[] = "/tmp/preset-file-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("XDG_DATA_HOME", folder, 1);
    return std::make_unique<PlendorV4>(InstanceInfo{});
  }();
  return *plug;
}

std::vector<double> Snapshot(const PlendorV4& plug) {
  std::vector<double> values;
  for (int i = 0; i < plug.NParams(); ++i) values.push_back(plug.GetParam(i)->Value());
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzsupport::MemoryFile file("preset.qvp");
  if (!file.Assign(data, size)) return 0;
  PlendorV4& plug = Plug();
  const std::vector<double> before = Snapshot(plug);

  std::string probedName;
  const bool probed = plug.LoadPresetFile(plug, file.Path(), probedName, IXMLPreset::kLoadProbe);
  if (Snapshot(plug) != before) Fail("probing changed a parameter");

  std::vector<double> values(size_t(plug.NParams()), kUnsetParamValue);
  std::string name;
  const bool read = plug.ReadPresetFileValues(plug, file.Path(), values, name, (size & 1) != 0);
  if (read != probed) Fail("probe and read disagree");
  if (!read) {
    for (double v : values)
      if (v != kUnsetParamValue) Fail("a refused file filled values");
    return 0;
  }
  if (name != probedName) Fail("probe and read give different names");
  PresetRecord record;
  if (!plug.MakePresetFromFile(&record, file.Path(), false)) Fail("record from an accepted file");
  if (!record.initialized || plug.ReadState(record.chunk, 0) != int(record.chunk.Size()))
    Fail("the record's container does not read");
  return 0;
}
