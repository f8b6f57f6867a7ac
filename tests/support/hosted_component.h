// One plug-in instance as a demanding host holds it: the library loaded with dlopen, the
// interface record from its factory, and every selector's status handed back as it is
// (nothing throws), so that a test can check each refusal. An audio thread of its own
// renders blocks while the test's thread calls in, as a host's audio and main threads do.
//
// Threads: the calls below come from one thread (the host's main thread), but for
// RenderOnce, which a test may also call on an audio thread of its own, and the calls a
// test makes from inside a render (from its render notifications and listeners). The
// audio thread started by StartRendering renders alone. Destroying the object stops it
// first.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/component/component_abi.h"

namespace testsupport {

// What the audio thread saw, block by block.
struct RenderTally {
  long done = 0;           // kPvNoErr
  long uninitialised = 0;  // kPvErrUninitialized
  long tooLarge = 0;       // kPvErrTooManyFramesToProcess
  long other = 0;          // any other status
  long notFinite = 0;      // blocks done whose output held a value that is not finite
};

class HostedComponent {
 public:
  // The library stays mapped after the instance closes, as most hosts keep plug-ins
  // loaded; with `unload`, its dlclose unmaps it once no other handle holds it, as a host
  // that scans plug-ins does.
  explicit HostedComponent(const char* libraryPath, bool unload = false);
  ~HostedComponent();
  HostedComponent(const HostedComponent&) = delete;
  HostedComponent& operator=(const HostedComponent&) = delete;

  // The status of the factory and Open; the other calls need it to be kPvNoErr.
  PvStatus OpenStatus() const { return mOpenStatus; }

  PvStatus Initialize();
  PvStatus Uninitialize();
  PvStatus Reset();
  PvStatus SetSampleRate(double rate);
  double SampleRate() const;
  PvStatus SetMaximumFrames(uint32_t frames);
  uint32_t MaximumFrames() const;
  PvStatus SetChannels(int channels);
  PvStatus SetParameter(uint32_t index, double value);
  PvStatus GetProperty(PvPropertyId id, void* data, uint32_t* size) const;
  PvStatus SetProperty(PvPropertyId id, const void* data, uint32_t size);
  PvStatus GetPropertyInfo(PvPropertyId id, uint32_t* size, bool* writable) const;
  // What a host does before its first render: stereo, blocks of up to `frames` at `rate`,
  // initialised. The first status that is not kPvNoErr (from the factory and Open too).
  PvStatus SetUpToRender(uint32_t frames, double rate);
  // The host-identifier property: the name the plug-in identifies its host by.
  PvStatus SetHostName(const char* name);
  PvStatus AddPropertyListener(PvPropertyId id, PvPropertyListenerProc proc, void* userData);
  PvStatus RemovePropertyListener(PvPropertyId id, PvPropertyListenerProc proc, void* userData);
  PvStatus AddRenderNotify(PvRenderNotifyProc proc, void* userData);
  PvStatus RemoveRenderNotify(PvRenderNotifyProc proc, void* userData);
  // One stereo block of a fixed noise, rendered in place on the calling thread; `left`
  // gets the left channel when given.
  PvStatus RenderOnce(uint32_t frames, std::vector<float>* left = nullptr);
  // One stereo block of the given input, rendered on the calling thread into `out`.
  PvStatus RenderBlock(uint32_t frames, const float* const in[2], float* const out[2]);

  // The audio thread: renders stereo blocks of `frames` back to back until stopped.
  void StartRendering(uint32_t frames);
  RenderTally StopRendering();

 private:
  template <class Proc>
  Proc Method(int16_t selector) const {
    return reinterpret_cast<Proc>(mInterface->Lookup(selector));
  }
  PvStatus Render(uint32_t frames, float* left, float* right);

  void* mLibrary = nullptr;
  PvPlugInInterface* mInterface = nullptr;
  PvStatus mOpenStatus = kPvErrFailedInitialization;
  std::thread mAudio;
  std::atomic<bool> mRunning{false};
  RenderTally mTally;
};

}  // namespace testsupport
