/*
 * Loads a plug-in library with dlopen, gets its interface from the exported factory and opens one
 * component instance; the destructor closes it and unloads the library. Every operation goes
 * through Method, which looks up the plug-in's function for a selector and throws when it has
 * none. GetProperty and SetProperty carry the property traffic. Typed setters and getters wrap
 * those calls and turn any status other than success into a std::runtime_error with readable text.
 * Initialize explains a format refusal using the rate and range it reads back from the plug-in.
 */
#include "hosts/common/plugin_instance.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "hosts/common/status_text.h"
#include "platform/files/outside_file.h"

namespace {

// This host's own handle for the instance; the plug-in only passes it back to listeners.
PvComponentInstance HostHandle(PluginInstance* instance) {
  // The pointer is only reinterpreted as an opaque handle; it is never dereferenced here.
  return reinterpret_cast<PvComponentInstance>(instance);
}

// A rate as a person writes it: 48000, 44100.5.
std::string RateText(double rate) {
  char text[64];
  // %.10g drops trailing zeros and a bare decimal point: 48000.0 prints as 48000, and 44100.5 as
  // 44100.5.
  std::snprintf(text, sizeof text, "%.10g", rate);
  return text;
}

}  // namespace

std::string DefaultPluginPath() {
  char exe[4096];
  // readlink does not terminate its result, so one byte is held back for the NUL written below.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  // When the executable's path is not available, a bare library name is returned and left to
  // dlopen's own search.
  if (n <= 0) return "PlendorV4.so";
  exe[n] = '\0';
  std::string dir(exe);
  // Cuts at the last slash: /opt/x/bin/host gives /opt/x/bin, and the library is then sought at
  // /opt/x/bin/../lib.
  dir = dir.substr(0, dir.rfind('/'));
  return dir + "/../lib/PlendorV4.so";
}

template <class Proc>
Proc PluginInstance::Method(int16_t selector) const {
  // A null method means the plug-in has no entry for this selector.
  const PvMethod method = mInterface->Lookup(selector);
  if (!method)
    throw std::runtime_error(mPath + ": the plug-in offers no operation for selector " +
                             std::to_string(selector));
  return reinterpret_cast<Proc>(method);
}

PluginInstance::PluginInstance(const std::string& libraryPath) : mPath(libraryPath) {
  // The library stays mapped after dlclose, as most hosts keep plug-ins loaded.
  mLibrary = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  // dlerror returns the last loader error and clears it, so its text is taken before anything else
  // runs.
  if (!mLibrary) {
    const char* loaderWhy = dlerror();
    // A file that is not there or cannot be opened is said in the words of every other
    // file; the loader's own text stays for what only it knows (not a library, a missing
    // symbol).
    OutsideFile file;
    // Only a path containing a slash is opened as a file, since a bare name is found by the
    // loader's search. An empty result from Open falls back to the loader's text.
    std::string why = libraryPath.find('/') == std::string::npos ? "" : file.Open(libraryPath, UINT64_MAX);
    if (why.empty()) why = loaderWhy ? loaderWhy : "unknown error";
    throw std::runtime_error("cannot load plug-in '" + libraryPath + "': " + why);
  }
  // Without the factory symbol the library is unloaded here, because a throwing constructor gets
  // no destructor.
  auto factory = reinterpret_cast<PvFactoryProc>(dlsym(mLibrary, "PlendorV4_Factory"));
  if (!factory) {
    dlclose(mLibrary);
    throw std::runtime_error(libraryPath + ": no component factory PlendorV4_Factory");
  }
  const PvComponentDescription description{0x61756678u /* aufx */, 0x51563532u /* QV52 */,
                                           0x5156524eu /* QVRN */};
  mInterface = static_cast<PvPlugInInterface*>(factory(&description));
  // A null interface is refused, and the library is unloaded first for the same reason.
  if (!mInterface) {
    dlclose(mLibrary);
    throw std::runtime_error(libraryPath + ": the component factory returned nothing");
  }
  const PvStatus status = mInterface->Open(mInterface, HostHandle(this));
  if (status != kPvNoErr) {
    dlclose(mLibrary);
    throw std::runtime_error(libraryPath + ": the plug-in failed to open (" + StatusText(status) + ")");
  }
  // Set last, so the destructor calls Close only for an instance that opened.
  mOpen = true;
}

PluginInstance::~PluginInstance() {
  // Close comes before dlclose, since the interface's code lives in the library.
  if (mOpen) mInterface->Close(mInterface);
  if (mLibrary) dlclose(mLibrary);
}

PvStatus PluginInstance::GetPropertyInfo(PvPropertyId id, PvScope scope, PvElement element, uint32_t* size,
                                         bool* writable) const {
  // The plug-in fills a byte, and `writable` is true only when the call succeeded and that byte is
  // nonzero.
  uint8_t canWrite = 0;
  const PvStatus s =
      Method<PvGetPropertyInfoProc>(kPvSelectGetPropertyInfo)(mInterface, id, scope, element, size, &canWrite);
  if (writable) *writable = s == kPvNoErr && canWrite != 0;
  return s;
}

PvStatus PluginInstance::GetProperty(PvPropertyId id, PvScope scope, PvElement element, void* data,
                                     uint32_t* size) const {
  return Method<PvGetPropertyProc>(kPvSelectGetProperty)(mInterface, id, scope, element, data, size);
}

PvStatus PluginInstance::SetProperty(PvPropertyId id, PvScope scope, PvElement element,
                                     const void* data, uint32_t size) {
  return Method<PvSetPropertyProc>(kPvSelectSetProperty)(mInterface, id, scope, element, data, size);
}

void PluginInstance::SetHostIdentifier(const std::string& name, int major, int minor, int patch) {
  PvHostIdentifier host{};
  host.hostName = name.c_str();
  host.majorVersion = uint8_t(major);
  // Minor and patch share one byte, four bits each, masked to 0–15: version 2.3.1 gives a major of
  // 2 and 0x31.
  host.minorAndBugFix = uint8_t(((minor & 0x0f) << 4) | (patch & 0x0f));
  const PvStatus s = SetProperty(kPvPropertyHostIdentifier, kPvScopeGlobal, 0, &host, sizeof host);
  if (s != kPvNoErr) throw std::runtime_error("cannot set the host identifier (" + StatusText(s) + ")");
}

void PluginInstance::SetSampleRate(double rate) {
  const PvStatus s = SetProperty(kPvPropertySampleRate, kPvScopeGlobal, 0, &rate, sizeof rate);
  if (s != kPvNoErr) throw std::runtime_error("the plug-in refuses the sample rate " + RateText(rate) + " Hz");
}

void PluginInstance::SetMaximumFrames(unsigned frames) {
  const uint32_t value = frames;
  const PvStatus s = SetProperty(kPvPropertyMaximumFrames, kPvScopeGlobal, 0, &value, sizeof value);
  if (s != kPvNoErr) throw std::runtime_error("the plug-in refuses a block size of " + std::to_string(frames));
}

void PluginInstance::SetChannels(int channels) {
  // The same count is asked for in and out, so 2 requests 2-2.
  const PvChannelInfo info{int16_t(channels), int16_t(channels)};
  const PvStatus s = SetProperty(kPvPropertyChannelConfig, kPvScopeGlobal, 0, &info, sizeof info);
  if (s != kPvNoErr)
    throw std::runtime_error("the plug-in does not support " + std::to_string(channels) + "-" +
                             std::to_string(channels) + " channels");
}

void PluginInstance::Initialize() {
  const PvStatus s = Method<PvInitializeProc>(kPvSelectInitialize)(mInterface);
  // On failure, the code tries to explain a format refusal by the sample rate.
  if (s == kPvNoErr) return;
  double rate = 0.0;
  uint32_t rateSize = sizeof rate;
  PvSampleRateRange range{};
  uint32_t rangeSize = sizeof range;
  // Only a format error whose rate and range can both be read, with the rate outside the range,
  // gets the specific message (192000 Hz outside 44100-96000). Every other failure gets the status
  // text.
  if (s == kPvErrFormatNotSupported &&
      GetProperty(kPvPropertySampleRate, kPvScopeGlobal, 0, &rate, &rateSize) == kPvNoErr &&
      GetProperty(kPvPropertySampleRateRange, kPvScopeGlobal, 0, &range, &rangeSize) == kPvNoErr &&
      (rate < range.minimum || rate > range.maximum))
    throw std::runtime_error("the plug-in failed to initialise: sample rate " + RateText(rate) +
                             " Hz is outside " + RateText(range.minimum) + "-" + RateText(range.maximum));
  throw std::runtime_error("the plug-in failed to initialise (" + StatusText(s) + ")");
}

void PluginInstance::Uninitialize() { Method<PvUninitializeProc>(kPvSelectUninitialize)(mInterface); }

std::vector<HostParameter> PluginInstance::Parameters() const {
  uint32_t size = 0;
  if (GetProperty(kPvPropertyParameterList, kPvScopeGlobal, 0, nullptr, &size) != kPvNoErr)
    throw std::runtime_error("cannot read the parameter list");
  // Whole ids only: the byte size from the first query is divided by the id size.
  std::vector<PvParameterId> ids(size / sizeof(PvParameterId));
  if (GetProperty(kPvPropertyParameterList, kPvScopeGlobal, 0, ids.data(), &size) != kPvNoErr)
    throw std::runtime_error("cannot read the parameter list");
  std::vector<HostParameter> params;
  for (PvParameterId id : ids) {
    HostParameter p;
    // The parameter id itself serves as the host's index.
    p.index = int(id);
    uint32_t infoSize = sizeof p.info;
    if (GetProperty(kPvPropertyParameterInfo, kPvScopeGlobal, id, &p.info, &infoSize) != kPvNoErr)
      throw std::runtime_error("cannot read parameter " + std::to_string(id));
    params.push_back(p);
  }
  return params;
}

// Reads the whole list on every call and matches names exactly. A duplicate name gives the first
// in list order, and no match gives -1.
int PluginInstance::FindParameter(const std::string& name) const {
  for (const auto& p : Parameters())
    if (name == p.info.name) return p.index;
  return -1;
}

double PluginInstance::GetParameter(int index) const {
  double value = 0.0;
  // The value comes back through an out pointer; any status other than success throws.
  const PvStatus s = Method<PvGetParameterProc>(kPvSelectGetParameter)(
      mInterface, PvParameterId(index), kPvScopeGlobal, 0, &value);
  if (s != kPvNoErr) throw std::runtime_error("cannot read parameter " + std::to_string(index));
  return value;
}

void PluginInstance::SetParameter(int index, double value) {
  const PvStatus s = Method<PvSetParameterProc>(kPvSelectSetParameter)(
      mInterface, PvParameterId(index), kPvScopeGlobal, 0, value, 0);
  if (s != kPvNoErr) throw std::runtime_error("cannot set parameter " + std::to_string(index));
}

std::string PluginInstance::ValueText(int index, double value) const {
  // One struct carries both the value pointer in and the plug-in's text out.
  PvParameterStringFromValue request{};
  request.parameter = PvParameterId(index);
  request.value = &value;
  uint32_t size = sizeof request;
  if (GetProperty(kPvPropertyParameterStringFromValue, kPvScopeGlobal, 0, &request, &size) != kPvNoErr)
    throw std::runtime_error("cannot format a value of parameter " + std::to_string(index));
  return request.text;
}

double PluginInstance::ValueFromText(int index, const std::string& text) const {
  PvParameterValueFromString request{};
  request.parameter = PvParameterId(index);
  // `text` points into the caller's string, which lives through the call.
  request.text = text.c_str();
  uint32_t size = sizeof request;
  if (GetProperty(kPvPropertyParameterValueFromString, kPvScopeGlobal, 0, &request, &size) != kPvNoErr)
    throw std::runtime_error("cannot parse a value of parameter " + std::to_string(index));
  return request.value;
}

std::vector<std::string> PluginInstance::ListEntries(int index) const {
  uint32_t size = 0;
  // A parameter without a list of entries gives an empty vector rather than throwing.
  if (GetProperty(kPvPropertyParameterValueStrings, kPvScopeGlobal, PvElement(index), nullptr, &size) != kPvNoErr)
    return {};
  // One extra zero byte beyond the reported size ends the loop below even if the plug-in writes no
  // terminator.
  std::vector<char> text(size + 1, '\0');
  if (GetProperty(kPvPropertyParameterValueStrings, kPvScopeGlobal, PvElement(index), text.data(), &size) != kPvNoErr)
    throw std::runtime_error("cannot read the entries of parameter " + std::to_string(index));
  std::vector<std::string> entries;
  std::string line;
  // Entries end with newlines: "Low\nHigh\n" gives Low and High.
  for (const char* c = text.data(); *c; ++c) {
    if (*c == '\n') {
      entries.push_back(line);
      line.clear();
    } else {
      line += *c;
    }
  }
  return entries;
}

bool PluginInstance::HasEditor() const {
  uint32_t value = 0, size = sizeof value;
  if (GetProperty(kPvPropertyHasEditor, kPvScopeGlobal, 0, &value, &size) != kPvNoErr)
    throw std::runtime_error("cannot read the editor property");
  return value != 0;
}

int PluginInstance::Latency() const {
  int32_t latency = 0;
  uint32_t size = sizeof latency;
  if (GetProperty(kPvPropertyLatency, kPvScopeGlobal, 0, &latency, &size) != kPvNoErr)
    throw std::runtime_error("cannot read the latency");
  return latency;
}

void PluginInstance::RunIdle() {
  // The idle tick is a write with no data.
  const PvStatus s = SetProperty(kPvPropertyRunIdle, kPvScopeGlobal, 0, nullptr, 0);
  if (s != kPvNoErr) throw std::runtime_error("the plug-in refuses the idle tick (" + StatusText(s) + ")");
}

void PluginInstance::AddPropertyListener(PvPropertyId id, PvPropertyListenerProc proc, void* userData) {
  const PvStatus s = Method<PvAddPropertyListenerProc>(kPvSelectAddPropertyListener)(mInterface, id, proc, userData);
  if (s != kPvNoErr)
    throw std::runtime_error("cannot listen to property " + std::to_string(id) + " (" + StatusText(s) + ")");
}

void PluginInstance::RemovePropertyListener(PvPropertyId id, PvPropertyListenerProc proc, void* userData) {
  // The plug-in's status from removal is not examined.
  Method<PvRemovePropertyListenerWithUserDataProc>(kPvSelectRemovePropertyListenerWithUserData)(
      mInterface, id, proc, userData);
}

PvStatus PluginInstance::Render(uint32_t frames, const PvBufferList& input, PvBufferList& output,
                                double sampleTime) {
  // Flags start at zero and the timestamp carries only the sample time; the plug-in's status goes
  // back to the caller to judge.
  uint32_t flags = 0;
  const PvTimeStamp ts{sampleTime};
  return Method<PvRenderProc>(kPvSelectRender)(mInterface, &flags, &ts, 0, frames, &input, &output);
}
