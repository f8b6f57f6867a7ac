// The plug-in framework's base class: what every plug-in object derives from.
//
// It holds the parameters, the preset slots, the processor's sample rate, block size,
// channel counts and latency, the host's bypass and offline-render flags, the host's
// identity and the editor hooks, and turns the component layer's calls into calls of
// the plug-in's virtual operations:
//   - initialise: replays every parameter through HandleParamChange(i, kFromInitialize),
//     then starts the audio afresh: ResetAudio(), then ClearAudioHistory();
//   - the host's reset (on a stop or a jump of its play position) and a sample rate set
//     while initialised start the audio afresh too: nothing heard before them is heard
//     after them;
//   - a restored state or recalled preset: ReadState, then every parameter replayed with
//     kFromStateRestore, then every parameter's value sent to the editor's controls and
//     the whole editor redrawn (ReadState sets values and the preset name unseen);
//   - every replay is bracketed by OnParamReplayBegin and OnParamReplayEnd (same source),
//     so that work only the last parameter needs can be done once, at the end;
//   - a host parameter change: the value is set and sent to the controls, then
//     HandleParamChange(i, kFromHost);
//   - bypass and offline changes: ResetAudio() alone, so that the audio plays on (bypass
//     first calls BypassChanged, only when the value changes);
//   - render: float buffers to and from double per-channel arrays, then ProcessAudio.
//
// Sample rates outside the configuration's range are refused: initialising with one
// fails, and one set while initialised is not taken. The processor's rate, the one the
// plug-in reads, is only ever one in range: a rate the host sets while uninitialised is
// the host's until initialising takes it. The block size and the channels are fixed
// while initialised.
//
// Threads: everything runs on the host's main thread except ProcessBuffers (audio
// thread), which may overlap any other call but construction, destruction and another
// render: one render at a time, and a render that arrives while another is in flight (on
// another thread, or from inside it) is refused at once and does nothing. The
// framework takes no lock: the plug-in guards its own engine. A render runs only while
// initialised; initialising, uninitialising and a sample-rate change while initialised
// wait (without a lock) for a render in flight to leave, and a render that arrives
// meanwhile does nothing and reports it. Called from inside a render (from a host's
// callback the render makes), they would wait for that very render: they are refused at
// once, with nothing changed. The other fields the audio thread reads (bypass, offline,
// latency, graphics-exists) are relaxed atomics. ProcessBuffers never allocates; its
// buffers are made by OnHostInitialize.
//
// An exception from the plug-in's operations (memory running out) passes through; the
// framework is then uninitialised, and initialising again runs the replay, ResetAudio and
// ClearAudioHistory once more.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/plug/byte_chunk.h"
#include "platform/graphics/editor_delegate.h"
#include "platform/plug/iparam.h"
#include "platform/plug/plug_config.h"

class IGraphics;

// Where a parameter change comes from (the second argument of HandleParamChange).
enum ParamChangeSource {
  kFromInitialize = 0,
  kFromHost = 1,
  kFromStateRestore = 2,
  kFromEditor = 3,
};

enum { kHostNotIdentified = -1, kHostUnknown = 0 };

// What the framework needs of the host side; the component layer implements it.
class IPlugHostLink {
 public:
  virtual ~IPlugHostLink() = default;
  virtual void ParameterChanged(int paramIdx) = 0;  // a change the plug-in made itself
  virtual bool HasLatencyListener() const = 0;
  virtual void LatencyChanged() = 0;
  virtual void PresetChanged() {}  // the current preset was replaced (a preset loaded)
  // A change made by hand in the editor begins or ends (the host's gesture notices).
  virtual void BeginParamGesture(int paramIdx) { (void)paramIdx; }
  virtual void EndParamGesture(int paramIdx) { (void)paramIdx; }
};

class IPlugAU : public IGEditorDelegate {
 public:
  IPlugAU(const IPlugConfig& config, const InstanceInfo& info);
  ~IPlugAU() override;
  IPlugAU(const IPlugAU&) = delete;
  IPlugAU& operator=(const IPlugAU&) = delete;

  // ---- The plug-in's operations ----
  virtual void EditorOpened() {}
  virtual void EditorClosed() {}
  virtual void HandleParamChange(int paramIdx, int source, int sampleOffset) {
    (void)paramIdx; (void)source; (void)sampleOffset;
  }
  virtual void GestureBegin() {}
  virtual void GestureEnd() {}
  virtual bool WriteState(IByteChunk& chunk) { (void)chunk; return false; }
  // Returns the position after the state, or a negative value when it cannot be read.
  virtual int ReadState(const IByteChunk& chunk, int startPos) { (void)chunk; (void)startPos; return -1; }
  virtual void IdleTick() {}
  virtual void OnParamReplayBegin(int source) { (void)source; }
  virtual void OnParamReplayEnd(int source) { (void)source; }
  virtual void ResetAudio() {}
  // Forgets the audio in flight: the plug-in then sounds as one that has only ever had
  // silence at its input. Its settings and what is built for them stay.
  virtual void ClearAudioHistory() {}
  virtual void BypassChanged(bool bypassed) { (void)bypassed; }
  virtual void ProcessAudio(double** inputs, double** outputs, int nFrames) {
    (void)inputs; (void)outputs; (void)nFrames;
  }
  // Maps a host application's name to the plug-in's host id (kHostUnknown if none).
  virtual int IdentifyHostName(const char* name) { (void)name; return kHostUnknown; }
  // Presets a host asks for by name or by file, since it sees a single preset slot:
  // recalls the built-in preset of that name as the plug-in's preset browser does, or
  // loads a preset file as the editor's load command does. False (and nothing changed)
  // for an unknown name or a refused file.
  virtual bool RecallFactoryPresetByName(const char* name) { (void)name; return false; }
  virtual bool LoadPresetFileFromHost(const char* path) { (void)path; return false; }
  // The presets a host can offer: one line each, "factory\tNAME" for the built-in ones in
  // order, then "folder\tNAME" for the files a fresh rescan of the user's folder accepts.
  virtual std::string PresetListText() { return std::string(); }

  // ---- Configuration ----
  const IPlugConfig& Config() const { return mConfig; }
  const InstanceInfo& GetInstanceInfo() const { return mInstanceInfo; }
  const std::vector<std::pair<int, int>>& SupportedChannelPairs() const { return mChannelPairs; }

  // ---- Parameters ----
  int NParams() const final { return int(mParams.size()); }
  IParam* GetParam(int idx) { return idx >= 0 && idx < NParams() ? mParams[size_t(idx)].get() : nullptr; }
  const IParam* GetParam(int idx) const final {
    return idx >= 0 && idx < NParams() ? mParams[size_t(idx)].get() : nullptr;
  }
  // Sets a parameter as the editor does: from a normalised value (or, when that is the
  // normalised form of the value being typed, that value itself), tells the host and the
  // controls bound to it, and calls HandleParamChange(idx, kFromEditor) when asked.
  void SetParameterFromUI(int idx, double normalizedValue, bool callHandler);
  // Sends a parameter's normalised value to the controls bound to it (none without an editor).
  void SendParameterValueFromDelegate(int idx, double normalizedValue);
  // Sends every parameter's value to the controls: constrained to its step and range,
  // normalised, as an editor that opens afresh gets it.
  void SendCurrentParamValuesFromDelegate();
  // Sets a value the plug-in decided itself, tells the host and the controls; never calls
  // the handler.
  void SetParameterFromPlugin(int idx, double value);
  // The parameter of the control the pointer last operated in the editor, or -1.
  int LastTouchedParamIdx() const { return mLastTouchedParam; }
  void SetLastTouchedParamIdx(int idx) { mLastTouchedParam = idx; }

  // ---- Preset slots ----
  struct IPreset {
    bool initialized = false;
    std::string name;
    IByteChunk chunk;
  };
  int NPresets() const { return int(mPresets.size()); }
  IPreset* GetPreset(int idx) { return idx >= 0 && idx < NPresets() ? &mPresets[size_t(idx)] : nullptr; }
  const IPreset* GetPreset(int idx) const {
    return idx >= 0 && idx < NPresets() ? &mPresets[size_t(idx)] : nullptr;
  }
  void PruneUninitializedPresets();
  // Reads the slot's data with ReadState and replays every parameter (kFromStateRestore).
  bool RestorePreset(int idx);
  // The current preset's name: slot 0's (this framework keeps the host on one slot).
  const char* CurrentPresetName() const { return mPresets.empty() ? "" : mPresets[0].name.c_str(); }

  // ---- State as the host stores it ----
  bool SerializeState(IByteChunk& chunk) { return WriteState(chunk); }
  // ReadState, the replay, then the values to the controls and the editor redrawn whole;
  // returns false (and replays nothing) when ReadState fails (a result below 1).
  bool UnserializeState(const IByteChunk& chunk, int startPos);

  // ---- Host ----
  int GetHost() const { return mHostId; }
  const std::string& GetHostName() const { return mHostName; }
  int GetHostVersion() const { return mHostVersion; }
  int GetAPI() const { return 2; }
  // The name of the plug-in interface this build serves (the component layer's).
  const char* GetAPIStr() const { return "AU"; }
  // Identifies the host once: ignored while a host id is already set.
  void SetHost(const char* name, int version);

  // ---- Processor ----
  // The rate the processor runs at (always one SupportsSampleRate accepts).
  double GetSampleRate() const { return mSampleRate; }
  // The rate the host set last: the processor's, or one that initialising takes or refuses.
  double HostSampleRate() const { return mHostSampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  int NInChansConnected() const { return mInChannels; }
  int NOutChansConnected() const { return mOutChannels; }
  int GetLatency() const { return mLatency.load(std::memory_order_relaxed); }
  // Records the latency, which the host reads when it asks, and tells the host's latency
  // listeners (a host with none learns it when it asks).
  void SetLatency(int samples);
  bool GetBypassed() const { return mBypassed.load(std::memory_order_relaxed); }
  bool GetRenderingOffline() const { return mOffline.load(std::memory_order_relaxed); }
  bool IsInitialized() const { return mInitialized.load(); }
  // Whether the processor runs at this rate (the configuration's range).
  bool SupportsSampleRate(double sampleRate) const;

  // The audio thread's pass: while it lives, an initialised plug-in stays initialised,
  // with its block size, channels and process buffers, and its thread is known to be
  // inside the render. One pass at a time: Overlaps() when another render held the pass
  // (taking it is one atomic exchange, so a refusal never waits). Active() is false when
  // it overlaps or the plug-in was not initialised; nothing may then be processed.
  class RenderScope {
   public:
    explicit RenderScope(IPlugAU& plug);
    ~RenderScope();
    RenderScope(const RenderScope&) = delete;
    RenderScope& operator=(const RenderScope&) = delete;
    bool Overlaps() const { return !mHeld; }
    bool Active() const { return mActive; }

   private:
    IPlugAU& mPlug;
    bool mHeld;
    bool mActive;
  };
  // Whether the calling thread is inside a render of this plug-in.
  bool RenderingOnThisThread() const;

  // ---- Editor delegate ----
  bool HasUI() const { return mHasUI.load(std::memory_order_relaxed); }
  void SetHasUI(bool hasUI) { mHasUI.store(hasUI, std::memory_order_relaxed); }
  IGraphics* GetUI() const { return mGraphics.get(); }
  bool GraphicsExist() const { return mGraphicsExist.load(std::memory_order_relaxed); }
  std::function<IGraphics*()> mMakeGraphicsFunc;
  std::function<void(IGraphics*)> mLayoutFunc;
  // The host opens and closes the editor window: make-graphics, the screen's scale, the
  // size limits of the configuration, the layout callback, then EditorOpened.
  bool OpenEditor(float screenScale = 1.f);
  void CloseEditor();

  // ---- IGEditorDelegate: the editor's side ----
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  void SendCommandFromUI(int code) override;
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;
  void GestureBeginFromUI() override { GestureBegin(); }
  void GestureEndFromUI() override { GestureEnd(); }
  void SetLastTouchedParamFromUI(int paramIdx) override { SetLastTouchedParamIdx(paramIdx); }
  void BeginTypedValueFromUI(int paramIdx, double value) override { mTyped = {paramIdx, value}; }
  void EndTypedValueFromUI() override { mTyped = TypedValue{}; }
  void LayoutUI(IGraphics* graphics) override;

  // ---- Called by the component layer ----
  void SetHostLink(IPlugHostLink* link) { mHostLink = link; }
  IPlugHostLink* GetHostLink() const { return mHostLink; }
  // Tells the host that the current preset was replaced.
  void NotifyHostPresetChanged() { if (mHostLink) mHostLink->PresetChanged(); }
  // False (and nothing changed) for a rate that is not a positive number, or one out of
  // range while initialised, or one set while initialised from inside a render. While
  // uninitialised it sets the host's rate only; while initialised it takes the rate and
  // starts the audio afresh, as initialising does.
  bool SetSampleRate(double sampleRate);
  // False while initialised.
  bool SetBlockSize(int maxFrames);
  bool SetChannelConnections(int inChannels, int outChannels);
  // Takes the host's sample rate; false (and nothing changed) when it is out of range, or
  // from inside a render.
  bool OnHostInitialize();
  // False (and nothing changed) from inside a render.
  bool OnHostUninitialize();
  void OnHostReset() { StartAudioAfresh(); }
  void SetBypassedFromHost(bool bypassed);
  void SetRenderingOfflineFromHost(bool offline);
  // Sets the value (constrained to the parameter) and calls the handler with kFromHost.
  bool SetParameterFromHost(int idx, double value, int sampleOffset);
  // Audio thread. False when the block is larger than the block size, the plug-in is not
  // initialised or another render is in flight; the output is then left untouched. The
  // second form runs within a scope the caller holds (and checked active).
  bool ProcessBuffers(const float* const* inputs, float* const* outputs, int nFrames);
  bool ProcessBuffers(const RenderScope& scope, const float* const* inputs, float* const* outputs,
                      int nFrames);
  void OnIdle() { IdleTick(); }

 private:
  void ReplayAllParams(int source);
  void AllocateProcessBuffers();
  // Marks the plug-in uninitialised and waits until no render is in flight. False, with
  // nothing changed, from inside a render: it would wait for itself.
  bool StopRendering();
  // ResetAudio(), then ClearAudioHistory().
  void StartAudioAfresh();

  IPlugConfig mConfig;
  InstanceInfo mInstanceInfo;
  std::vector<std::pair<int, int>> mChannelPairs;
  std::vector<std::unique_ptr<IParam>> mParams;
  std::vector<IPreset> mPresets;

  int mHostId = kHostNotIdentified;
  int mHostVersion = 0;
  std::string mHostName;

  double mSampleRate = 44100.0;
  double mHostSampleRate = 44100.0;
  int mBlockSize = 1024;
  int mInChannels = 2;
  int mOutChannels = 2;
  std::atomic<int> mLatency{0};
  std::atomic<bool> mBypassed{false};
  std::atomic<bool> mOffline{false};
  // Seen by the audio thread: written with sequential consistency, so that a render
  // either sees the plug-in uninitialised or is seen in flight (RenderScope).
  std::atomic<bool> mInitialized{false};
  // The thread whose render is in flight (none: no render).
  std::atomic<std::thread::id> mRenderThread{};

  std::atomic<bool> mHasUI{false};
  std::unique_ptr<IGraphics> mGraphics;
  std::atomic<bool> mGraphicsExist{false};

  IPlugHostLink* mHostLink = nullptr;
  int mLastTouchedParam = -1;
  // The value the user is typing into a parameter's field (param -1: none).
  struct TypedValue {
    int param = -1;
    double value = 0.0;
  } mTyped;

  // Double-precision copies of the host's float buffers, one array per channel.
  std::vector<double> mProcessStorage;
  std::vector<double*> mInputPtrs;
  std::vector<double*> mOutputPtrs;
};
