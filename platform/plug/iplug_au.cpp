/*
 * Turns the host's and the editor's calls into calls of the plug-in's virtual operations, in a
 * fixed order. Initialising sets up the buffers, replays the parameters, then starts the audio
 * afresh. A restored state is read, replayed and pushed to the editor. Parameter edits are
 * constrained and then reported to the host link and the editor's controls. Rendering and
 * reconfiguration coordinate through two atomics and no lock: mInitialized, and mRenderThread, the
 * id of the thread inside a render. StopRendering clears the first and spins until the second is
 * empty. RenderScope claims the second, then checks the first.
 */
#include "platform/plug/iplug_au.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/graphics/igraphics.h"

namespace {

// "1-1 2-2" -> {(1,1), (2,2)}
std::vector<std::pair<int, int>> ParseChannelIO(const char* text) {
  std::vector<std::pair<int, int>> pairs;
  const char* p = text ? text : "";
  // Parsing stops at the first malformed pair and keeps the pairs read before it; only spaces
  // separate pairs.
  while (*p) {
    char* end = nullptr;
    const long in = std::strtol(p, &end, 10);
    if (end == p || *end != '-') break;
    p = end + 1;
    const long out = std::strtol(p, &end, 10);
    if (end == p) break;
    pairs.emplace_back(int(in), int(out));
    p = end;
    while (*p == ' ') ++p;
  }
  return pairs;
}

// Read and written by the audio thread without a lock.
static_assert(std::atomic<std::thread::id>::is_always_lock_free);

}  // namespace

IPlugAU::IPlugAU(const IPlugConfig& config, const InstanceInfo& info)
    : mConfig(config), mInstanceInfo(info), mChannelPairs(ParseChannelIO(config.channelIOStr)) {
  // A negative count in the configuration gives no parameters or preset slots rather than a huge
  // allocation.
  mParams.reserve(size_t(std::max(0, config.nParams)));
  for (int i = 0; i < config.nParams; ++i) mParams.push_back(std::make_unique<IParam>());
  mPresets.resize(size_t(std::max(0, config.nPresets)));
  mLatency.store(config.latency, std::memory_order_relaxed);
  mHasUI.store(config.plugHasUI, std::memory_order_relaxed);
  // The last listed pair becomes the starting channel layout; with no valid pair the 2-in/2-out
  // defaults stay.
  if (!mChannelPairs.empty()) {
    mInChannels = mChannelPairs.back().first;
    mOutChannels = mChannelPairs.back().second;
  }
}

IPlugAU::~IPlugAU() = default;

void IPlugAU::SetParameterFromUI(int idx, double normalizedValue, bool callHandler) {
  IParam* param = GetParam(idx);
  if (!param) return;
  // When the editor is committing a typed number, the exact typed value is stored instead of the
  // value recovered from its normalised form.
  const bool typed = idx == mTyped.param && normalizedValue == param->ToNormalized(mTyped.value);
  param->Set(param->Constrain(typed ? mTyped.value : param->FromNormalized(normalizedValue)));
  if (mHostLink) mHostLink->ParameterChanged(idx);
  // The value sent back is the stored, constrained one, so a control snaps to the step even when
  // it was dragged between steps.
  SendParameterValueFromDelegate(idx, param->ToNormalized(param->Value()));
  if (callHandler) HandleParamChange(idx, kFromEditor, 0);
}

void IPlugAU::SetParameterFromPlugin(int idx, double value) {
  IParam* param = GetParam(idx);
  if (!param) return;
  // The value is stored unconstrained, so the normalised form is clamped before it reaches the
  // controls.
  param->Set(value);
  if (mHostLink) mHostLink->ParameterChanged(idx);
  SendParameterValueFromDelegate(idx, std::clamp(param->ToNormalized(value), 0.0, 1.0));
}

void IPlugAU::SendParameterValueFromDelegate(int idx, double normalizedValue) {
  if (mGraphics) mGraphics->SendParameterValueFromDelegate(idx, normalizedValue, true);
}

void IPlugAU::SendCurrentParamValuesFromDelegate() {
  if (!mGraphics) return;
  for (int i = 0; i < NParams(); ++i) {
    const IParam* param = GetParam(i);
    // Each value is constrained before it is normalised, because SetParameterFromPlugin can store
    // values off the step or out of range.
    SendParameterValueFromDelegate(i, std::clamp(param->ToNormalized(param->Constrain(param->Value())), 0.0, 1.0));
  }
}

void IPlugAU::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
  SetParameterFromUI(paramIdx, normalizedValue, true);
}

void IPlugAU::SendCommandFromUI(int code) {
  // Negative codes are ignored; the others reach the handler as a change from the editor with
  // sample offset -1.
  if (code >= 0) HandleParamChange(code, kFromEditor, -1);
}

void IPlugAU::BeginInformHostOfParamChangeFromUI(int paramIdx) {
  if (mHostLink) mHostLink->BeginParamGesture(paramIdx);
}

void IPlugAU::EndInformHostOfParamChangeFromUI(int paramIdx) {
  if (mHostLink) mHostLink->EndParamGesture(paramIdx);
}

void IPlugAU::LayoutUI(IGraphics* graphics) {
  if (mLayoutFunc) mLayoutFunc(graphics);
}

void IPlugAU::PruneUninitializedPresets() {
  // The remaining slots keep their order but shift down, so any stored slot index can change.
  mPresets.erase(std::remove_if(mPresets.begin(), mPresets.end(),
                                [](const IPreset& p) { return !p.initialized; }),
                 mPresets.end());
}

bool IPlugAU::RestorePreset(int idx) {
  IPreset* preset = GetPreset(idx);
  if (!preset || !preset->initialized) return false;
  return UnserializeState(preset->chunk, 0);
}

bool IPlugAU::UnserializeState(const IByteChunk& chunk, int startPos) {
  // Both a negative result and 0 count as failure, so a state that reads nothing is refused before
  // any replay.
  if (ReadState(chunk, startPos) < 1) return false;
  ReplayAllParams(kFromStateRestore);
  if (mGraphics) {
    SendCurrentParamValuesFromDelegate();
    mGraphics->SetAllControlsDirty();
  }
  return true;
}

void IPlugAU::SetHost(const char* name, int version) {
  // A host identified once, including by OnHostInitialize's fallback, keeps its identity.
  if (mHostId != kHostNotIdentified) return;
  mHostName = name ? name : "";
  mHostVersion = version;
  mHostId = IdentifyHostName(name);
}

void IPlugAU::SetLatency(int samples) {
  mLatency.store(samples, std::memory_order_relaxed);
  if (mHostLink && mHostLink->HasLatencyListener()) mHostLink->LatencyChanged();
}

bool IPlugAU::OpenEditor(float screenScale) {
  // Refused while an editor already exists, so a second open never replaces the live graphics.
  if (!HasUI() || mGraphics || !mMakeGraphicsFunc) return false;
  mGraphics.reset(mMakeGraphicsFunc());
  if (!mGraphics) return false;
  // Set before the layout and EditorOpened, so code they run already sees the editor as existing.
  mGraphicsExist.store(true, std::memory_order_relaxed);
  mGraphics->SetScreenScale(screenScale);
  // Size limits apply only when all four are positive; otherwise the graphics keep their own.
  if (mConfig.plugMinWidth > 0 && mConfig.plugMaxWidth > 0 && mConfig.plugMinHeight > 0 &&
      mConfig.plugMaxHeight > 0)
    mGraphics->SetSizeConstraints(mConfig.plugMinWidth, mConfig.plugMaxWidth, mConfig.plugMinHeight,
                                  mConfig.plugMaxHeight);
  LayoutUI(mGraphics.get());
  EditorOpened();
  return true;
}

void IPlugAU::CloseEditor() {
  if (!mGraphics) return;
  // EditorClosed runs while the graphics still exist, so the plug-in can still read GetUI() there.
  EditorClosed();
  mGraphicsExist.store(false, std::memory_order_relaxed);
  mGraphics.reset();
}

bool IPlugAU::SupportsSampleRate(double sampleRate) const {
  if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return false;
  // A bound of zero or less means no bound on that side. For example, with a maximum of 96000, a
  // rate of 192000 is refused.
  if (mConfig.minSampleRate > 0.0 && sampleRate < mConfig.minSampleRate) return false;
  return !(mConfig.maxSampleRate > 0.0 && sampleRate > mConfig.maxSampleRate);
}

bool IPlugAU::SetSampleRate(double sampleRate) {
  if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return false;
  if (!IsInitialized()) {
    // Checked when the host initialises, so that the refusal reaches it there; until
    // then nothing is built for it.
    mHostSampleRate = sampleRate;
    return true;
  }
  if (!SupportsSampleRate(sampleRate)) return false;
  // The engine is rebuilt with no render in flight; a failure leaves it uninitialised.
  if (!StopRendering()) return false;
  // Both rates change only after the render has stopped, so a render never sees the new rate
  // before the rebuild.
  mHostSampleRate = mSampleRate = sampleRate;
  StartAudioAfresh();
  mInitialized.store(true);
  return true;
}

bool IPlugAU::SetBlockSize(int maxFrames) {
  if (maxFrames <= 0 || IsInitialized()) return false;
  mBlockSize = maxFrames;
  return true;
}

bool IPlugAU::SetChannelConnections(int inChannels, int outChannels) {
  if (IsInitialized()) return false;
  // Only a pair listed in the configuration's channel string is accepted.
  const auto match = std::find(mChannelPairs.begin(), mChannelPairs.end(),
                               std::make_pair(inChannels, outChannels));
  if (match == mChannelPairs.end()) return false;
  mInChannels = inChannels;
  mOutChannels = outChannels;
  return true;
}

bool IPlugAU::OnHostInitialize() {
  if (!SupportsSampleRate(mHostSampleRate)) return false;
  // Again while initialised too, every step below with no render in flight: the replay,
  // ResetAudio (which rebuilds only for a new rate or block size), ClearAudioHistory.
  if (!StopRendering()) return false;
  mSampleRate = mHostSampleRate;
  if (mHostId == kHostNotIdentified) {
    // A host that never named itself is known by its program's name (on macOS: its
    // bundle identifier); there is no version to read.
    SetHost(program_invocation_short_name, 0);
  }
  // The buffers are sized here from the current block size and channels, which stay fixed until
  // the next uninitialise.
  AllocateProcessBuffers();
  ReplayAllParams(kFromInitialize);
  StartAudioAfresh();
  // Renders start only now, with everything above in place.
  mInitialized.store(true);
  return true;
}

bool IPlugAU::OnHostUninitialize() { return StopRendering(); }

void IPlugAU::StartAudioAfresh() {
  ResetAudio();
  ClearAudioHistory();
}

bool IPlugAU::StopRendering() {
  if (RenderingOnThisThread()) return false;
  // This store comes before the load of mRenderThread below. A render that takes the pass
  // afterwards therefore reads uninitialised in RenderScope and does nothing.
  mInitialized.store(false);
  // A render takes one block at most; it never waits for this thread.
  while (mRenderThread.load() != std::thread::id()) std::this_thread::yield();
  return true;
}

bool IPlugAU::RenderingOnThisThread() const {
  // Only a thread itself puts its id there and takes it away.
  return mRenderThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

IPlugAU::RenderScope::RenderScope(IPlugAU& plug) : mPlug(plug) {
  std::thread::id none;
  // Only an empty slot is claimed, so a nested or concurrent render leaves mHeld false and never
  // waits.
  mHeld = mPlug.mRenderThread.compare_exchange_strong(none, std::this_thread::get_id());
  // The flag is read after the pass is taken. Either StopRendering then sees this thread and
  // waits, or this render sees the plug-in uninitialised.
  mActive = mHeld && mPlug.mInitialized.load();
}

IPlugAU::RenderScope::~RenderScope() {
  // Only the scope that claimed the pass clears it, so a refused render never releases another
  // render's pass.
  if (mHeld) mPlug.mRenderThread.store(std::thread::id());
}

void IPlugAU::SetBypassedFromHost(bool bypassed) {
  // A repeat of the current state neither calls BypassChanged nor resets the audio.
  if (bypassed == GetBypassed()) return;
  mBypassed.store(bypassed, std::memory_order_relaxed);
  BypassChanged(bypassed);
  ResetAudio();
}

void IPlugAU::SetRenderingOfflineFromHost(bool offline) {
  if (offline == GetRenderingOffline()) return;
  mOffline.store(offline, std::memory_order_relaxed);
  ResetAudio();
}

bool IPlugAU::SetParameterFromHost(int idx, double value, int sampleOffset) {
  IParam* param = GetParam(idx);
  // Non-finite values are refused; the host link is not told, since the change came from the host.
  if (!param || !std::isfinite(value)) return false;
  param->Set(param->Constrain(value));
  SendParameterValueFromDelegate(idx, param->ToNormalized(param->Value()));
  HandleParamChange(idx, kFromHost, sampleOffset);
  return true;
}

bool IPlugAU::ProcessBuffers(const float* const* inputs, float* const* outputs, int nFrames) {
  const RenderScope scope(*this);
  return ProcessBuffers(scope, inputs, outputs, nFrames);
}

bool IPlugAU::ProcessBuffers(const RenderScope& scope, const float* const* inputs, float* const* outputs,
                             int nFrames) {
  // Process buffers hold mBlockSize frames per channel, so a larger block would overrun them.
  if (!scope.Active() || nFrames < 0 || nFrames > mBlockSize) return false;
  const int channels = std::max(mInChannels, mOutChannels);
  for (int c = 0; c < channels; ++c) {
    double* in = mInputPtrs[size_t(c)];
    if (c < mInChannels && inputs && inputs[c]) {
      for (int i = 0; i < nFrames; ++i) in[i] = inputs[c][i];
    } else {
      std::fill(in, in + nFrames, 0.0);
    }
  }
  ProcessAudio(mInputPtrs.data(), mOutputPtrs.data(), nFrames);
  for (int c = 0; c < mOutChannels; ++c) {
    // A null output array or channel is skipped; that host buffer is left untouched.
    if (!outputs || !outputs[c]) continue;
    const double* out = mOutputPtrs[size_t(c)];
    for (int i = 0; i < nFrames; ++i) outputs[c][i] = float(out[i]);
  }
  return true;
}

void IPlugAU::ReplayAllParams(int source) {
  OnParamReplayBegin(source);
  for (int i = 0; i < NParams(); ++i) HandleParamChange(i, source, 0);
  OnParamReplayEnd(source);
}

void IPlugAU::AllocateProcessBuffers() {
  const size_t channels = size_t(std::max(mInChannels, mOutChannels));
  const size_t frames = size_t(mBlockSize);
  // One block holds the inputs and then the outputs. For example, 2 channels of 1024 frames gives
  // 4096 doubles: input c starts at c x 1024 and output c at (2 + c) x 1024.
  mProcessStorage.assign(2 * channels * frames, 0.0);
  mInputPtrs.resize(channels);
  mOutputPtrs.resize(channels);
  for (size_t c = 0; c < channels; ++c) {
    mInputPtrs[c] = mProcessStorage.data() + c * frames;
    mOutputPtrs[c] = mProcessStorage.data() + (channels + c) * frames;
  }
}
