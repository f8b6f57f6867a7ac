/*
 * Drives one plug-in instance through its function table. The constructor loads the library, asks
 * its factory for the interface and opens it with this object as the instance. Every other call
 * looks up its selector with Method and hands the plug-in's status straight back. SetUpToRender
 * chains property calls before Initialize, and the render calls build stereo buffer lists.
 * StartRendering runs Render on a thread that alone writes mTally until StopRendering joins it.
 */
#include "tests/support/hosted_component.h"

#include <dlfcn.h>

#include <chrono>
#include <cmath>

namespace testsupport {

namespace {

// A fixed noise, the same for every block and instance.
void FillNoise(float* data, uint32_t frames, uint32_t seed) {
  for (uint32_t i = 0; i < frames; ++i) {
    // One linear congruential step per sample. seed >> 8 keeps the top 24 bits (0 to 16777215),
    // and subtracting 2^23 and then dividing by 2^24 maps them into [-0.5, 0.5), so 0 gives -0.5.
    seed = seed * 1664525u + 1013904223u;
    data[i] = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 24);
  }
}

}  // namespace

HostedComponent::HostedComponent(const char* libraryPath, bool unload) {
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; without
  // RTLD_NODELETE, the last dlclose may unmap the code.
  mLibrary = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL | (unload ? 0 : RTLD_NODELETE));
  // Each early return leaves mOpenStatus at its default failure, which SetUpToRender and the
  // destructor test.
  if (!mLibrary) return;
  auto factory = reinterpret_cast<PvFactoryProc>(dlsym(mLibrary, "PlendorV4_Factory"));
  if (!factory) return;
  const PvComponentDescription description{0x61756678u, 0x51563532u, 0x5156524eu};
  mInterface = static_cast<PvPlugInInterface*>(factory(&description));
  if (!mInterface) return;
  mOpenStatus = mInterface->Open(mInterface, reinterpret_cast<PvComponentInstance>(this));
}

HostedComponent::~HostedComponent() {
  // The audio thread is stopped before Close so that no render runs into a closed instance, and
  // dlclose comes last because the interface's code lives in the library.
  StopRendering();
  if (mOpenStatus == kPvNoErr) mInterface->Close(mInterface);
  if (mLibrary) dlclose(mLibrary);
}

PvStatus HostedComponent::Initialize() {
  return Method<PvInitializeProc>(kPvSelectInitialize)(mInterface);
}

PvStatus HostedComponent::Uninitialize() {
  return Method<PvUninitializeProc>(kPvSelectUninitialize)(mInterface);
}

PvStatus HostedComponent::Reset() { return Method<PvResetProc>(kPvSelectReset)(mInterface, kPvScopeGlobal, 0); }

PvStatus HostedComponent::GetProperty(PvPropertyId id, void* data, uint32_t* size) const {
  return Method<PvGetPropertyProc>(kPvSelectGetProperty)(mInterface, id, kPvScopeGlobal, 0, data, size);
}

PvStatus HostedComponent::SetProperty(PvPropertyId id, const void* data, uint32_t size) {
  return Method<PvSetPropertyProc>(kPvSelectSetProperty)(mInterface, id, kPvScopeGlobal, 0, data, size);
}

PvStatus HostedComponent::GetPropertyInfo(PvPropertyId id, uint32_t* size, bool* writable) const {
  // The plug-in reports writability as a byte; the bool is filled only when the caller asked for
  // it.
  uint8_t w = 0;
  const PvStatus status =
      Method<PvGetPropertyInfoProc>(kPvSelectGetPropertyInfo)(mInterface, id, kPvScopeGlobal, 0, size, &w);
  if (writable) *writable = w != 0;
  return status;
}

PvStatus HostedComponent::SetHostName(const char* name) {
  const PvHostIdentifier host{name, 1, 0, 0, 0};
  return SetProperty(kPvPropertyHostIdentifier, &host, sizeof host);
}

PvStatus HostedComponent::AddPropertyListener(PvPropertyId id, PvPropertyListenerProc proc, void* userData) {
  return Method<PvAddPropertyListenerProc>(kPvSelectAddPropertyListener)(mInterface, id, proc, userData);
}

PvStatus HostedComponent::RemovePropertyListener(PvPropertyId id, PvPropertyListenerProc proc, void* userData) {
  return Method<PvRemovePropertyListenerWithUserDataProc>(kPvSelectRemovePropertyListenerWithUserData)(
      mInterface, id, proc, userData);
}

PvStatus HostedComponent::AddRenderNotify(PvRenderNotifyProc proc, void* userData) {
  return Method<PvAddRenderNotifyProc>(kPvSelectAddRenderNotify)(mInterface, proc, userData);
}

PvStatus HostedComponent::RemoveRenderNotify(PvRenderNotifyProc proc, void* userData) {
  return Method<PvRemoveRenderNotifyProc>(kPvSelectRemoveRenderNotify)(mInterface, proc, userData);
}

PvStatus HostedComponent::SetUpToRender(uint32_t frames, double rate) {
  // The steps run in the order channels, maximum frames, sample rate, Initialize; the first
  // failure skips the rest and is returned.
  if (mOpenStatus != kPvNoErr) return mOpenStatus;
  PvStatus status = SetChannels(2);
  if (status == kPvNoErr) status = SetMaximumFrames(frames);
  if (status == kPvNoErr) status = SetSampleRate(rate);
  return status == kPvNoErr ? Initialize() : status;
}

PvStatus HostedComponent::SetSampleRate(double rate) {
  return SetProperty(kPvPropertySampleRate, &rate, sizeof rate);
}

double HostedComponent::SampleRate() const {
  double rate = 0.0;
  uint32_t size = sizeof rate;
  // -1.0 marks a failed read; MaximumFrames below returns 0 instead.
  return GetProperty(kPvPropertySampleRate, &rate, &size) == kPvNoErr ? rate : -1.0;
}

PvStatus HostedComponent::SetMaximumFrames(uint32_t frames) {
  return SetProperty(kPvPropertyMaximumFrames, &frames, sizeof frames);
}

uint32_t HostedComponent::MaximumFrames() const {
  uint32_t frames = 0;
  uint32_t size = sizeof frames;
  return GetProperty(kPvPropertyMaximumFrames, &frames, &size) == kPvNoErr ? frames : 0;
}

PvStatus HostedComponent::SetChannels(int channels) {
  // Both fields of the channel record get the same count.
  const PvChannelInfo info{int16_t(channels), int16_t(channels)};
  return SetProperty(kPvPropertyChannelConfig, &info, sizeof info);
}

PvStatus HostedComponent::SetParameter(uint32_t index, double value) {
  return Method<PvSetParameterProc>(kPvSelectSetParameter)(mInterface, index, kPvScopeGlobal, 0, value, 0);
}

PvStatus HostedComponent::Render(uint32_t frames, float* left, float* right) {
  // Seeds 1 and 2 give the two channels different noise, yet every block, starting again from its
  // seed, matches the last.
  FillNoise(left, frames, 1);
  FillNoise(right, frames, 2);
  // The byte size of one mono buffer: 512 frames make 2048 bytes.
  const uint32_t bytes = uint32_t(frames * sizeof(float));
  const PvBufferList input{2, {{1, bytes, left}, {1, bytes, right}}};
  PvBufferList output = input;  // in place, as hosts often render
  uint32_t flags = 0;
  const PvTimeStamp time{0.0};
  return Method<PvRenderProc>(kPvSelectRender)(mInterface, &flags, &time, 0, frames, &input, &output);
}

PvStatus HostedComponent::RenderBlock(uint32_t frames, const float* const in[2], float* const out[2]) {
  const uint32_t bytes = uint32_t(frames * sizeof(float));
  // The host's buffers are not const; the plug-in only reads the input's.
  const PvBufferList input{2, {{1, bytes, const_cast<float*>(in[0])}, {1, bytes, const_cast<float*>(in[1])}}};
  PvBufferList output{2, {{1, bytes, out[0]}, {1, bytes, out[1]}}};
  uint32_t flags = 0;
  const PvTimeStamp time{0.0};
  return Method<PvRenderProc>(kPvSelectRender)(mInterface, &flags, &time, 0, frames, &input, &output);
}

PvStatus HostedComponent::RenderOnce(uint32_t frames, std::vector<float>* left) {
  std::vector<float> l(frames), r(frames);
  const PvStatus status = Render(frames, l.data(), r.data());
  // The left channel is copied out only when asked for; both vectors are made afresh on every
  // call.
  if (left) *left = l;
  return status;
}

void HostedComponent::StartRendering(uint32_t frames) {
  // Any earlier audio thread is joined first, so at most one renders, and the tally is cleared
  // before the new thread can touch it.
  StopRendering();
  mTally = RenderTally{};
  mRunning.store(true);
  mAudio = std::thread([this, frames] {
    // The buffers are made once, before the loop, so every block reuses them.
    std::vector<float> left(frames), right(frames);
    while (mRunning.load(std::memory_order_relaxed)) {
      switch (Render(frames, left.data(), right.data())) {
        case kPvNoErr: {
          ++mTally.done;
          bool finite = true;
          // A single non-finite sample in either channel counts the block once.
          for (uint32_t i = 0; i < frames; ++i) finite = finite && std::isfinite(left[i]) && std::isfinite(right[i]);
          if (!finite) ++mTally.notFinite;
          break;
        }
        case kPvErrUninitialized: ++mTally.uninitialised; break;
        case kPvErrTooManyFramesToProcess: ++mTally.tooLarge; break;
        default: ++mTally.other; break;
      }
      // A host's audio thread waits for the device between blocks.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
}

RenderTally HostedComponent::StopRendering() {
  mRunning.store(false);
  // After the join the tally is complete; with no thread running, a second call returns the same
  // tally.
  if (mAudio.joinable()) mAudio.join();
  return mTally;
}

}  // namespace testsupport
