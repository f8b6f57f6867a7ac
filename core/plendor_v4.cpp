#include "core/plendor_v4.h"

#include "core/host_identification.h"
#include "core/param_table.h"
#include "core/plugin_config.h"
#include "editor/editor_control_indices.h"

PlendorV4::PlendorV4(const InstanceInfo& info)
    : IPlugAU(MakePluginConfig(), info), mEditorIndices(std::make_unique<EditorControlIndices>()) {
  mLatencyOwner = this;
  mEditorScale = 1.0;
  mResizePending = false;

  mPathsOwner = this;
  CreateFolders();
  SetupPresetTables();

  if (ReadIniInt("", "HasUI", 1) == 0) SetHasUI(false);

  mCachedSampleRate = GetSampleRate();
  mComputedLatency = GetLatency();
  mCachedBlockSize = GetBlockSize();
  mCachedInChannels = NInChansConnected();
  mFrameRate = 60.0;
  mEditorWidth = kEditorBaseWidth;
  mEditorHeight = kEditorBaseHeight;
  mAboutRequested = false;
  mUpdateCheckNowRequested = false;

  InitDsp();
  DefineParams();
  CMUndoRedo::Attach(this, kUndoCapacity);
  LoadDefaultPreset(*this, PresetFolder());

  mEditorScale = GetParam(kGuiScale)->Value();
  mEditorWidth = GetParam(kGuiWidth)->Int();
  mEditorHeight = GetParam(kGuiHeight)->Int();
  InitPlugControls();
}

PlendorV4::~PlendorV4() = default;

void PlendorV4::DefineParams() {
  for (int i = 0; i < kNumParams; ++i) {
    double defaultValue;
    switch (i) {
      case kGuiScale: defaultValue = mEditorScale; break;
      case kGuiWidth: defaultValue = mEditorWidth; break;
      case kGuiHeight: defaultValue = mEditorHeight; break;
      case kResetSpectrum:
      case kHiResAnalyzer:
      case kLevmatchLiteGain: defaultValue = 0.0; break;
      default: defaultValue = ParamTableDefault(i); break;
    }
    InitHostParam(*GetParam(i), i, defaultValue);
  }
  MakeFactoryPresets();
  mFirstEditorOnlyIndex = kFixedGuiScale;
  auto fixedScale = std::make_unique<IParam>();
  InitFixedGuiScaleParam(*fixedScale);
  mEditorOnlyParams.push_back(std::move(fixedScale));
}

IParam* PlendorV4::GetEditorOnlyParam(int index) {
  const int i = index - mFirstEditorOnlyIndex;
  return i >= 0 && i < int(mEditorOnlyParams.size()) ? mEditorOnlyParams[size_t(i)].get() : nullptr;
}

void PlendorV4::EditorOpened() {
  SendCurrentParamValuesFromDelegate();
  mEditorOpen = true;
}

void PlendorV4::EditorClosed() { mEditorOpen = false; }

void PlendorV4::GestureBegin() {}

void PlendorV4::GestureEnd() { MarkGestureEnded(); }

void PlendorV4::ResetAudio() {
  const double rate = GetSampleRate();
  const int block = GetBlockSize();
  const bool rebuilt = rate != mCachedSampleRate || block != mCachedBlockSize;
  // A host may reset while its audio thread renders: the stages and the FIR engine for the
  // new rate are built first, and the block waits only for the swap.
  if (rebuilt) StageRebuild(rate, block);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (rebuilt) {
      mCachedSampleRate = rate;
      mCachedBlockSize = block;
      try {
        ResetDsp();
      } catch (...) {
        // A half-built engine is rebuilt by the next reset: the framework's block size is
        // never 0.
        mCachedBlockSize = 0;
        throw;
      }
      mPendingLatency = mComputedLatency;
    }
    mCachedInChannels = NInChansConnected();
  }
  if (rebuilt) ReleaseRebuild();
  // The host hears of it once the lock is released: a host may call back in.
  if (rebuilt) {
    UpdateSpectrumSettings();
    if (mComputedLatency != GetLatency()) ReportLatency(mComputedLatency);
  }
}

void PlendorV4::BypassChanged(bool bypassed) {
  // The display reads the host's bypass flag itself.
  (void)bypassed;
  UpdateSpectrumSettings();
}

int PlendorV4::IdentifyHostName(const char* name) { return IdentifyHost(name); }
