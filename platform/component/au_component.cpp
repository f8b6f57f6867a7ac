/*
 * Implements the plug-in's side of a component ABI. A host either looks up a function pointer per
 * selector through AUMethodLookup or sends every call through AUDispatch; both routes end in the
 * same selector functions, and Guarded wraps them so no exception crosses the C boundary. The
 * selectors find the IPlugAU behind the component's self pointer at a fixed offset, then read or
 * write its properties and parameters or render through it. Listeners and render notifies live in
 * the AUHostLink that AUAttach creates and AUDetach deletes after closing the editor. Editor
 * properties are handed to the au_editor functions before any other property handling.
 */
#include "platform/component/au_component.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/component/au_editor.h"
#include "platform/component/au_host_link.h"
#include "platform/component/property_values.h"
#include "platform/graphics/igraphics.h"
#include "platform/plug/iplug_au.h"

namespace {

// Shared by PropertyInfo and GetProperty, so the size reported for the present preset always
// matches what is written.
constexpr uint32_t kPresentPresetNameSize = 256;

IPlugAU* Plug(void* self) { return AUPlugFromSelf(self); }
AUHostLink* Link(IPlugAU* plug) { return static_cast<AUHostLink*>(plug->GetHostLink()); }

void CopyText(char* dst, size_t dstSize, const char* src) {
  // snprintf always terminates and truncates to dstSize, and a null source becomes an empty
  // string.
  std::snprintf(dst, dstSize, "%s", src ? src : "");
}

// A name or path as the host passes it: `size` bytes, a terminating zero optional.
// Empty for no data or a zero inside the text.
std::string TextFromProperty(const void* data, uint32_t size) {
  // Example: "Bright\0" with size 7 gives "Bright", and "Bright" with size 6 gives the same.
  // "a\0b" gives empty, so a name cut at an inner zero is refused rather than used.
  if (!data) return std::string();
  std::string text(static_cast<const char*>(data), size);
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text.find('\0') == std::string::npos ? text : std::string();
}

uint32_t ParameterFlags(const IParam& p) {
  // Every parameter is readable and writable; only the non-real-time and meta flags vary.
  uint32_t flags = kPvParameterFlagReadable | kPvParameterFlagWritable;
  if (p.Flags() & IParam::kFlagCannotAutomate) flags |= kPvParameterFlagNonRealTime;
  if (p.Flags() & IParam::kFlagMeta) flags |= kPvParameterFlagMeta;
  return flags;
}

// A list parameter's entries, one a line, in the order of their values.
bool ValueStringsText(const IParam* p, std::string& text) {
  // Only bool and enum parameters have entries. The loop steps from Min to Max by 1, so an enum
  // over 0..3 gives four lines, each ending in '\n'.
  if (!p || (p->Type() != IParam::kTypeBool && p->Type() != IParam::kTypeEnum)) return false;
  text.clear();
  for (double v = p->Min(); v <= p->Max(); v += 1.0) {
    char entry[IParam::kMaxTextLen];
    p->FormatValueText(v, false, true, entry);
    text += entry;
    text += '\n';
  }
  return true;
}

PvStatus WriteText(const std::string& text, void* out, uint32_t* ioSize) {
  // The size counts the terminating zero. With a null out, only the size is reported. If the
  // buffer is too small, the call fails before *ioSize is touched.
  const uint32_t bytes = uint32_t(text.size() + 1);
  if (out) {
    if (*ioSize < bytes) return kPvErrInvalidPropertyValue;
    std::memcpy(out, text.c_str(), bytes);
  }
  *ioSize = bytes;
  return kPvNoErr;
}

// Why the framework refused a call that waits for renders to leave: from inside a render
// it is always refused, whatever else holds.
PvStatus RefusalStatus(const IPlugAU& plug, PvStatus otherwise) {
  return plug.RenderingOnThisThread() ? kPvErrCannotDoInCurrentContext : otherwise;
}

// ---- Selectors ----

PvStatus Initialize(void* self) {
  IPlugAU* plug = Plug(self);
  // When the plug refuses, an unsupported host rate is reported as a format error and anything
  // else as a failed initialisation. Either is replaced by RefusalStatus when the call comes from
  // inside a render.
  if (plug->OnHostInitialize()) return kPvNoErr;
  return RefusalStatus(*plug, plug->SupportsSampleRate(plug->HostSampleRate()) ? kPvErrFailedInitialization
                                                                               : kPvErrFormatNotSupported);
}

PvStatus Uninitialize(void* self) {
  IPlugAU* plug = Plug(self);
  return plug->OnHostUninitialize() ? kPvNoErr : RefusalStatus(*plug, kPvErrInternal);
}

// Size and writability of a property; kPvErrInvalidProperty for one not offered.
PvStatus PropertyInfo(IPlugAU* plug, PvPropertyId id, PvScope scope, PvElement element,
                      uint32_t* size, bool* writable) {
  *writable = false;
  // Editor properties report their own size and writability before any of the cases below.
  if (AUIsEditorProperty(id)) return AUEditorPropertyInfo(*plug, id, size, writable);
  switch (id) {
    case kPvPropertyClassInfo: {
      if (scope != kPvScopeGlobal) return kPvErrInvalidScope;
      // The size is found by serialising the whole state, so an info query costs as much as a get.
      // It is writable because SetProperty restores state from it.
      IByteChunk chunk;
      if (!plug->SerializeState(chunk)) return kPvErrInvalidProperty;
      *size = uint32_t(chunk.Size());
      *writable = true;
      return kPvNoErr;
    }
    case kPvPropertySampleRate: *size = sizeof(double); *writable = true; return kPvNoErr;
    case kPvPropertySampleRateRange:
      // A maximum that is not above zero, or is NaN, means no range is offered. GetProperty
      // applies the same test.
      if (!(plug->Config().maxSampleRate > 0.0)) return kPvErrInvalidProperty;
      *size = sizeof(PvSampleRateRange);
      return kPvNoErr;
    case kPvPropertyParameterList:
      *size = uint32_t(plug->NParams() * sizeof(PvParameterId));
      return kPvNoErr;
    case kPvPropertyParameterInfo:
      // For parameter properties, element is the parameter index.
      if (!plug->GetParam(int(element))) return kPvErrInvalidParameter;
      *size = sizeof(PvParameterInfo);
      return kPvNoErr;
    case kPvPropertyLatency: *size = sizeof(int32_t); return kPvNoErr;
    case kPvPropertyParameterValueStrings: {
      std::string text;
      if (!ValueStringsText(plug->GetParam(int(element)), text)) return kPvErrInvalidProperty;
      *size = uint32_t(text.size() + 1);
      return kPvNoErr;
    }
    case kPvPropertySupportedChannels:
      *size = uint32_t(plug->SupportedChannelPairs().size() * sizeof(PvChannelInfo));
      return kPvNoErr;
    // Fixed while initialised: the process buffers are in use.
    case kPvPropertyMaximumFrames: *size = sizeof(uint32_t); *writable = !plug->IsInitialized(); return kPvNoErr;
    case kPvPropertyChannelConfig: *size = sizeof(PvChannelInfo); *writable = !plug->IsInitialized(); return kPvNoErr;
    case kPvPropertyBypass:
    case kPvPropertyOfflineRender: *size = sizeof(uint32_t); *writable = true; return kPvNoErr;
    case kPvPropertyParameterStringFromValue: *size = sizeof(PvParameterStringFromValue); return kPvNoErr;
    case kPvPropertyParameterValueFromString: *size = sizeof(PvParameterValueFromString); return kPvNoErr;
    case kPvPropertyHostIdentifier: *size = sizeof(PvHostIdentifier); *writable = true; return kPvNoErr;
    case kPvPropertyHasEditor: *size = sizeof(uint32_t); return kPvNoErr;
    // Carries no data: setting it is the idle tick itself.
    case kPvPropertyRunIdle: *size = 0; *writable = true; return kPvNoErr;
    case kPvPropertyPresentPreset: *size = kPresentPresetNameSize; return kPvNoErr;
    case kPvPropertyFactoryPresetByName:
    // Size 0, since the length depends on the name or path the host writes.
    case kPvPropertyPresetFile: *size = 0; *writable = true; return kPvNoErr;
    case kPvPropertyPresetList: *size = uint32_t(plug->PresetListText().size() + 1); return kPvNoErr;
    default: return kPvErrInvalidProperty;
  }
}

PvStatus GetPropertyInfo(void* self, PvPropertyId id, PvScope scope, PvElement element,
                         uint32_t* outSize, uint8_t* outWritable) {
  uint32_t size = 0;
  bool writable = false;
  // Sizes go into locals so that both outputs may be null. They are copied out only on success.
  const PvStatus status = PropertyInfo(Plug(self), id, scope, element, &size, &writable);
  if (status != kPvNoErr) return status;
  if (outSize) *outSize = size;
  if (outWritable) *outWritable = writable ? 1 : 0;
  return kPvNoErr;
}

PvStatus GetProperty(void* self, PvPropertyId id, PvScope scope, PvElement element, void* out,
                     uint32_t* ioSize) {
  IPlugAU* plug = Plug(self);
  // ioSize is required and out is optional. A null out is a size query for every case that checks
  // it, with the byte count returned in *ioSize.
  if (!ioSize) return kPvErrParam;
  if (AUIsEditorProperty(id)) return AUGetEditorProperty(*plug, *Link(plug), id, out, ioSize);
  switch (id) {
    case kPvPropertyClassInfo: {
      if (scope != kPvScopeGlobal) return kPvErrInvalidScope;
      IByteChunk chunk;
      if (!plug->SerializeState(chunk)) return kPvErrInvalidProperty;
      if (out) {
        // A buffer that is too short is refused, and *ioSize keeps the caller's value.
        if (*ioSize < chunk.Size()) return kPvErrInvalidPropertyValue;
        std::memcpy(out, chunk.Data(), chunk.Size());
      }
      *ioSize = uint32_t(chunk.Size());
      return kPvNoErr;
    }
    case kPvPropertySampleRate: return WriteValue(plug->HostSampleRate(), out, ioSize);
    case kPvPropertySampleRateRange:
      if (!(plug->Config().maxSampleRate > 0.0)) return kPvErrInvalidProperty;
      return WriteValue(PvSampleRateRange{plug->Config().minSampleRate, plug->Config().maxSampleRate},
                        out, ioSize);
    case kPvPropertyParameterList: {
      const uint32_t bytes = uint32_t(plug->NParams() * sizeof(PvParameterId));
      if (out) {
        if (*ioSize < bytes) return kPvErrInvalidPropertyValue;
        auto* ids = static_cast<PvParameterId*>(out);
        // Ids are the parameter indices, matching what GetParameter and SetParameter accept.
        for (int i = 0; i < plug->NParams(); ++i) ids[i] = PvParameterId(i);
      }
      *ioSize = bytes;
      return kPvNoErr;
    }
    case kPvPropertyParameterInfo: {
      const IParam* p = plug->GetParam(int(element));
      if (!p) return kPvErrInvalidParameter;
      PvParameterInfo info{};
      CopyText(info.name, sizeof info.name, p->Name());
      CopyText(info.group, sizeof info.group, p->Group());
      CopyText(info.unitName, sizeof info.unitName, p->Label());
      info.unit = uint32_t(p->Unit());
      info.flags = ParameterFlags(*p);
      info.minValue = p->Min();
      info.maxValue = p->Max();
      info.defaultValue = p->GetDefault();
      return WriteValue(info, out, ioSize);
    }
    case kPvPropertyLatency: return WriteValue(int32_t(plug->GetLatency()), out, ioSize);
    case kPvPropertySupportedChannels: {
      const auto& pairs = plug->SupportedChannelPairs();
      const uint32_t bytes = uint32_t(pairs.size() * sizeof(PvChannelInfo));
      if (out) {
        if (*ioSize < bytes) return kPvErrInvalidPropertyValue;
        auto* infos = static_cast<PvChannelInfo*>(out);
        for (size_t i = 0; i < pairs.size(); ++i)
          infos[i] = PvChannelInfo{int16_t(pairs[i].first), int16_t(pairs[i].second)};
      }
      *ioSize = bytes;
      return kPvNoErr;
    }
    case kPvPropertyMaximumFrames: return WriteValue(uint32_t(plug->GetBlockSize()), out, ioSize);
    case kPvPropertyBypass: return WriteValue(uint32_t(plug->GetBypassed()), out, ioSize);
    case kPvPropertyOfflineRender: return WriteValue(uint32_t(plug->GetRenderingOffline()), out, ioSize);
    case kPvPropertyParameterStringFromValue: {
      // The request travels in the out buffer as both input and output, so it must be present and
      // exactly the struct's size. A null value pointer asks for the parameter's current value.
      if (!out || *ioSize != sizeof(PvParameterStringFromValue)) return kPvErrInvalidPropertyValue;
      auto* request = static_cast<PvParameterStringFromValue*>(out);
      const IParam* p = plug->GetParam(int(request->parameter));
      if (!p) return kPvErrInvalidParameter;
      const double value = request->value ? *request->value : p->Value();
      char text[32];
      p->FormatValueText(value, false, true, text);
      // Formatted into 32 bytes, then copied into request->text, truncated to that field's size.
      CopyText(request->text, sizeof request->text, text);
      return kPvNoErr;
    }
    case kPvPropertyParameterValueFromString: {
      if (!out || *ioSize != sizeof(PvParameterValueFromString)) return kPvErrInvalidPropertyValue;
      auto* request = static_cast<PvParameterValueFromString*>(out);
      const IParam* p = plug->GetParam(int(request->parameter));
      if (!p) return kPvErrInvalidParameter;
      if (!request->text) return kPvErrParam;
      request->value = p->ParseValueText(request->text);
      return kPvNoErr;
    }
    case kPvPropertyChannelConfig:
      return WriteValue(PvChannelInfo{int16_t(plug->NInChansConnected()),
                                      int16_t(plug->NOutChansConnected())}, out, ioSize);
    case kPvPropertyHasEditor: return WriteValue(uint32_t(plug->HasUI()), out, ioSize);
    case kPvPropertyPresentPreset: {
      char name[kPresentPresetNameSize];
      CopyText(name, sizeof name, plug->CurrentPresetName());
      // The whole kPresentPresetNameSize array is passed, which is the size PropertyInfo reports.
      return WriteValue(name, out, ioSize);
    }
    case kPvPropertyPresetList: return WriteText(plug->PresetListText(), out, ioSize);
    case kPvPropertyParameterValueStrings: {
      std::string text;
      if (!ValueStringsText(plug->GetParam(int(element)), text)) return kPvErrInvalidProperty;
      return WriteText(text, out, ioSize);
    }
    default: return kPvErrInvalidProperty;
  }
}

// Host version as the host-identifier property gives it: major.minor.patch, with minor
// and patch packed as two four-bit digits.
int HostVersion(const PvHostIdentifier& id) {
  // Example: major 2 with minorAndBugFix 0x31 gives 2*65536 + 3*256 + 1 = 131841.
  return id.majorVersion * 65536 + (id.minorAndBugFix >> 4) * 256 + (id.minorAndBugFix & 0x0f);
}

PvStatus SetProperty(void* self, PvPropertyId id, PvScope scope, PvElement element,
                     const void* data, uint32_t size) {
  (void)element;
  IPlugAU* plug = Plug(self);
  // Editor properties are checked first, so none of the cases below ever sees one.
  if (AUIsEditorProperty(id)) return AUSetEditorProperty(*plug, *Link(plug), id, data, size);
  switch (id) {
    case kPvPropertyClassInfo: {
      if (scope != kPvScopeGlobal) return kPvErrInvalidScope;
      if (!data) return kPvErrParam;
      const IByteChunk chunk(data, size);
      // State is read from offset 0 of a chunk wrapped around the host's bytes; a failed restore
      // is reported as an invalid value.
      return plug->UnserializeState(chunk, 0) ? kPvNoErr : kPvErrInvalidPropertyValue;
    }
    case kPvPropertySampleRate: {
      double rate = 0.0;
      // Zero, negatives, NaN and infinity are refused before the plug sees the rate.
      if (!ReadValue(data, size, &rate) || !(rate > 0.0) || !std::isfinite(rate))
        return kPvErrInvalidPropertyValue;
      return plug->SetSampleRate(rate) ? kPvNoErr : RefusalStatus(*plug, kPvErrFormatNotSupported);
    }
    case kPvPropertyMaximumFrames: {
      uint32_t frames = 0;
      // Accepts 1 to 1048576 frames; 0 and anything larger are invalid values.
      if (!ReadValue(data, size, &frames) || frames == 0 || frames > (1u << 20))
        return kPvErrInvalidPropertyValue;
      // Hosts set it before initialising; the process buffers are in use after.
      if (plug->IsInitialized()) return kPvErrPropertyNotWritable;
      return plug->SetBlockSize(int(frames)) ? kPvNoErr : kPvErrPropertyNotWritable;
    }
    case kPvPropertyBypass: {
      uint32_t on = 0;
      if (!ReadValue(data, size, &on)) return kPvErrInvalidPropertyValue;
      // Any nonzero value turns bypass on.
      plug->SetBypassedFromHost(on != 0);
      return kPvNoErr;
    }
    case kPvPropertyOfflineRender: {
      uint32_t on = 0;
      if (!ReadValue(data, size, &on)) return kPvErrInvalidPropertyValue;
      plug->SetRenderingOfflineFromHost(on != 0);
      return kPvNoErr;
    }
    case kPvPropertyHostIdentifier: {
      PvHostIdentifier host{};
      if (!ReadValue(data, size, &host)) return kPvErrInvalidPropertyValue;
      // A null host name is passed on as an empty string.
      plug->SetHost(host.hostName ? host.hostName : "", HostVersion(host));
      return kPvNoErr;
    }
    case kPvPropertyChannelConfig: {
      PvChannelInfo channels{};
      if (!ReadValue(data, size, &channels)) return kPvErrInvalidPropertyValue;
      // Like MaximumFrames, the layout is fixed once initialised. A pair the plug does not accept
      // is a format error, not a read-only error.
      if (plug->IsInitialized()) return kPvErrPropertyNotWritable;
      return plug->SetChannelConnections(channels.inChannels, channels.outChannels)
                 ? kPvNoErr : kPvErrFormatNotSupported;
    }
    case kPvPropertyRunIdle:
      plug->OnIdle();
      // The editor's own timer (tooltip delay) runs on the same tick.
      if (IGraphics* ui = plug->GetUI()) ui->OnIdle();
      return kPvNoErr;
    case kPvPropertyFactoryPresetByName: {
      const std::string name = TextFromProperty(data, size);
      // TextFromProperty returns empty for null data or an inner zero, so those cases and an empty
      // name are all refused here.
      if (name.empty()) return kPvErrInvalidPropertyValue;
      return plug->RecallFactoryPresetByName(name.c_str()) ? kPvNoErr : kPvErrInvalidPropertyValue;
    }
    case kPvPropertyPresetFile: {
      const std::string path = TextFromProperty(data, size);
      if (path.empty()) return kPvErrInvalidPropertyValue;
      return plug->LoadPresetFileFromHost(path.c_str()) ? kPvNoErr : kPvErrInvalidPropertyValue;
    }
    // These properties exist but are read-only, so they report not-writable rather than the
    // invalid-property status given to unknown ids.
    case kPvPropertyParameterList:
    case kPvPropertyParameterInfo:
    case kPvPropertySampleRateRange:
    case kPvPropertyLatency:
    case kPvPropertySupportedChannels:
    case kPvPropertyParameterStringFromValue:
    case kPvPropertyParameterValueFromString:
    case kPvPropertyHasEditor:
    case kPvPropertyPresentPreset:
    case kPvPropertyPresetList:
    case kPvPropertyParameterValueStrings:
      return kPvErrPropertyNotWritable;
    default: return kPvErrInvalidProperty;
  }
}

PvStatus GetParameter(void* self, PvParameterId id, PvScope scope, PvElement element, double* out) {
  (void)element;
  // Only global scope is served, and element is ignored.
  if (scope != kPvScopeGlobal) return kPvErrInvalidScope;
  const IParam* p = Plug(self)->GetParam(int(id));
  // The id is checked before out, so an unknown parameter is reported even when out is null.
  if (!p) return kPvErrInvalidParameter;
  if (!out) return kPvErrParam;
  *out = p->Value();
  return kPvNoErr;
}

PvStatus SetParameter(void* self, PvParameterId id, PvScope scope, PvElement element, double value,
                      uint32_t offset) {
  (void)element;
  if (scope != kPvScopeGlobal) return kPvErrInvalidScope;
  // An unknown id gets its own status before the set is tried; a refused set becomes an invalid
  // value. offset is passed on as the event's position in frames.
  if (!Plug(self)->GetParam(int(id))) return kPvErrInvalidParameter;
  return Plug(self)->SetParameterFromHost(int(id), value, int(offset)) ? kPvNoErr
                                                                        : kPvErrInvalidPropertyValue;
}

PvStatus Reset(void* self, PvScope scope, PvElement element) {
  (void)scope;
  (void)element;
  // Scope and element are ignored: the whole plug is reset.
  Plug(self)->OnHostReset();
  return kPvNoErr;
}

PvStatus AddPropertyListener(void* self, PvPropertyId id, PvPropertyListenerProc proc, void* user) {
  return Link(Plug(self))->AddListener(id, proc, user);
}

PvStatus RemovePropertyListener(void* self, PvPropertyId id, PvPropertyListenerProc proc) {
  // false means any user data matches; the WithUserData variant passes true with the value that
  // must match.
  return Link(Plug(self))->RemoveListener(id, proc, false, nullptr);
}

PvStatus RemovePropertyListenerWithUserData(void* self, PvPropertyId id, PvPropertyListenerProc proc,
                                            void* user) {
  return Link(Plug(self))->RemoveListener(id, proc, true, user);
}

PvStatus Render(void* self, uint32_t* ioActionFlags, const PvTimeStamp* ts, uint32_t bus,
                uint32_t frames, const PvBufferList* input, PvBufferList* output) {
  IPlugAU* plug = Plug(self);
  // Only output bus 0 renders.
  if (bus != 0) return kPvErrInvalidElement;
  // Holds the block size and channels still for the whole call.
  const IPlugAU::RenderScope scope(*plug);
  // The checks run inside the scope, so the block size and channel counts compared below cannot
  // change before ProcessBuffers uses them.
  if (scope.Overlaps()) return kPvErrCannotDoInCurrentContext;
  if (!scope.Active()) return kPvErrUninitialized;
  // Example: with a block size of 512, a call for 1024 frames is refused.
  if (frames > uint32_t(plug->GetBlockSize())) return kPvErrTooManyFramesToProcess;
  const int nIn = plug->NInChansConnected();
  const int nOut = plug->NOutChansConnected();
  // Both lists must be present, and their buffer counts must equal the connected channel counts
  // exactly.
  if (!input || !output || input->count != uint32_t(nIn) || output->count != uint32_t(nOut))
    return kPvErrFormatNotSupported;
  const float* ins[2] = {nullptr, nullptr};
  float* outs[2] = {nullptr, nullptr};
  for (int c = 0; c < nIn; ++c) {
    // Each buffer must hold frames floats: 512 frames needs 2048 bytes.
    if (!input->buffers[c].data || input->buffers[c].byteSize < frames * sizeof(float))
      return kPvErrParam;
    ins[c] = input->buffers[c].data;
  }
  for (int c = 0; c < nOut; ++c) {
    if (!output->buffers[c].data || output->buffers[c].byteSize < frames * sizeof(float))
      return kPvErrParam;
    outs[c] = output->buffers[c].data;
  }
  // A null flags pointer counts as no flags. The host's flags are combined with the pre- and
  // post-render bits for the notifies.
  const uint32_t flags = ioActionFlags ? *ioActionFlags : 0;
  AUHostLink* link = Link(plug);
  // The notifies bracket the processing and see the same output list, empty before and filled
  // after.
  link->CallRenderNotifies(flags | kPvRenderPreRender, ts, frames, output);
  const bool done = plug->ProcessBuffers(scope, ins, outs, int(frames));
  link->CallRenderNotifies(flags | kPvRenderPostRender, ts, frames, output);
  // A processing failure is reported as too many frames.
  return done ? kPvNoErr : kPvErrTooManyFramesToProcess;
}

PvStatus AddRenderNotify(void* self, PvRenderNotifyProc proc, void* user) {
  return Link(Plug(self))->AddRenderNotify(proc, user);
}

PvStatus RemoveRenderNotify(void* self, PvRenderNotifyProc proc, void* user) {
  return Link(Plug(self))->RemoveRenderNotify(proc, user);
}

PvStatus ScheduleParameters(void* self, const PvParameterEvent* events, uint32_t count) {
  // A null event list is allowed only with a count of zero.
  if (count && !events) return kPvErrParam;
  // Events go through SetParameter one by one, in order. The first failure stops the batch, and
  // earlier events stay applied.
  for (uint32_t i = 0; i < count; ++i) {
    const PvStatus s = SetParameter(self, events[i].parameter, events[i].scope, events[i].element,
                                    events[i].value, events[i].bufferOffset);
    if (s != kPvNoErr) return s;
  }
  return kPvNoErr;
}

// Nothing throws across the component's C boundary: a selector's operation wrapped so
// that an exception becomes a status the host can report.
template <auto Operation>
struct Guarded;

// The specialisation deduces the argument list from the function pointer's type, so Call has
// exactly the selector's signature.
template <class... Args, PvStatus (*Operation)(Args...)>
struct Guarded<Operation> {
  // Out of memory becomes kPvErrMemFull, and any other exception becomes kPvErrInternal.
  static PvStatus Call(Args... args) noexcept {
    try {
      return Operation(args...);
    } catch (const std::bad_alloc&) {
      return kPvErrMemFull;
    } catch (...) {
      return kPvErrInternal;
    }
  }
};

template <auto Operation>
PvMethod AsMethod() { return reinterpret_cast<PvMethod>(&Guarded<Operation>::Call); }

}  // namespace

IPlugAU* AUPlugFromSelf(void* self) {
  // self points at a header of kAUBlockHeaderSize bytes that the IPlugAU directly follows.
  return reinterpret_cast<IPlugAU*>(static_cast<char*>(self) + kAUBlockHeaderSize);
}

void AUAttach(IPlugAU* plug, PvComponentInstance instance) {
  // The plug holds the link as a raw pointer; AUDetach deletes it.
  plug->SetHostLink(new AUHostLink(*plug, instance));
}

void AUDetach(IPlugAU* plug) {
  // The editor's hooks point into the link: the editor goes first.
  AUCloseEditor(*plug, *Link(plug));
  delete static_cast<AUHostLink*>(plug->GetHostLink());
  // Cleared after the delete, so the plug no longer holds a pointer to the freed link.
  plug->SetHostLink(nullptr);
}

PvMethod AUMethodLookup(int16_t selector) {
  // An unknown selector returns nullptr here, whereas Dispatch returns kPvErrBadSelector for the
  // same case.
  switch (selector) {
    case kPvSelectInitialize: return AsMethod<&Initialize>();
    case kPvSelectUninitialize: return AsMethod<&Uninitialize>();
    case kPvSelectGetPropertyInfo: return AsMethod<&GetPropertyInfo>();
    case kPvSelectGetProperty: return AsMethod<&GetProperty>();
    case kPvSelectSetProperty: return AsMethod<&SetProperty>();
    case kPvSelectGetParameter: return AsMethod<&GetParameter>();
    case kPvSelectSetParameter: return AsMethod<&SetParameter>();
    case kPvSelectReset: return AsMethod<&Reset>();
    case kPvSelectAddPropertyListener: return AsMethod<&AddPropertyListener>();
    case kPvSelectRemovePropertyListener: return AsMethod<&RemovePropertyListener>();
    case kPvSelectRender: return AsMethod<&Render>();
    case kPvSelectAddRenderNotify: return AsMethod<&AddRenderNotify>();
    case kPvSelectRemoveRenderNotify: return AsMethod<&RemoveRenderNotify>();
    case kPvSelectScheduleParameters: return AsMethod<&ScheduleParameters>();
    case kPvSelectRemovePropertyListenerWithUserData: return AsMethod<&RemovePropertyListenerWithUserData>();
    default: return nullptr;
  }
}

namespace {

PvStatus Dispatch(PvComponentParameters* params, void* self) {
  if (!params || !self) return kPvErrParam;
  const PvArgument* a = params->args;
  // Strips const from argument pointers so they can serve as output parameters. Each case reads
  // args in the order of its function's parameters.
  auto ptr = [&](int i) { return const_cast<void*>(a[i].p); };
  switch (params->selector) {
    case kPvSelectInitialize: return Initialize(self);
    case kPvSelectUninitialize: return Uninitialize(self);
    case kPvSelectGetPropertyInfo:
      return GetPropertyInfo(self, a[0].u, a[1].u, a[2].u, static_cast<uint32_t*>(ptr(3)),
                             static_cast<uint8_t*>(ptr(4)));
    case kPvSelectGetProperty:
      return GetProperty(self, a[0].u, a[1].u, a[2].u, ptr(3), static_cast<uint32_t*>(ptr(4)));
    case kPvSelectSetProperty: return SetProperty(self, a[0].u, a[1].u, a[2].u, a[3].p, a[4].u);
    case kPvSelectGetParameter:
      return GetParameter(self, a[0].u, a[1].u, a[2].u, static_cast<double*>(ptr(3)));
    case kPvSelectSetParameter: return SetParameter(self, a[0].u, a[1].u, a[2].u, a[3].d, a[4].u);
    case kPvSelectReset: return Reset(self, a[0].u, a[1].u);
    case kPvSelectAddPropertyListener:
      return AddPropertyListener(self, a[0].u, reinterpret_cast<PvPropertyListenerProc>(ptr(1)), ptr(2));
    case kPvSelectRemovePropertyListener:
      return RemovePropertyListener(self, a[0].u, reinterpret_cast<PvPropertyListenerProc>(ptr(1)));
    case kPvSelectRender:
      return Render(self, static_cast<uint32_t*>(ptr(0)), static_cast<const PvTimeStamp*>(a[1].p),
                    a[2].u, a[3].u, static_cast<const PvBufferList*>(a[4].p),
                    static_cast<PvBufferList*>(ptr(5)));
    case kPvSelectAddRenderNotify:
      return AddRenderNotify(self, reinterpret_cast<PvRenderNotifyProc>(ptr(0)), ptr(1));
    case kPvSelectRemoveRenderNotify:
      return RemoveRenderNotify(self, reinterpret_cast<PvRenderNotifyProc>(ptr(0)), ptr(1));
    case kPvSelectScheduleParameters:
      return ScheduleParameters(self, static_cast<const PvParameterEvent*>(a[0].p), a[1].u);
    case kPvSelectRemovePropertyListenerWithUserData:
      return RemovePropertyListenerWithUserData(
          self, a[0].u, reinterpret_cast<PvPropertyListenerProc>(ptr(1)), ptr(2));
    default: return kPvErrBadSelector;
  }
}

}  // namespace

PvStatus AUDispatch(PvComponentParameters* params, void* self) {
  // The whole dispatch is guarded once, so the selector functions it calls directly need no
  // wrapper of their own.
  return Guarded<&Dispatch>::Call(params, self);
}
