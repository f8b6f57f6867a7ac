// The one place where the plug-in reacts to a change: host automation, the framework's
// replays, the editor's controls and commands.
#include <algorithm>
#include <cmath>

#include "core/host_identification.h"
#include "core/plendor_v4.h"
#include "core/plugin_config.h"
#include "core/round_to.h"
#include "core/ui_command.h"
#include "engine/eq_band_type.h"
#include "platform/graphics/igraphics.h"

namespace {

// Editor changes that are not recorded for undo: the solo switches and the display range.
bool ExcludedFromUndo(int index) {
  if (index >= kFilter_Active && index < kFScale && (index - kFilter_Active) % FILTER_PARAM == 7) return true;
  switch (index) {
    case kFScale: case kFOffset: case kGScale: case kEQScale: case kLargeScope: case kGOffset: return true;
    default: return false;
  }
}

// Hosts that take a new latency only at once, from the handler.
bool TakesLatencyFromHandler(int hostId) {
  switch (hostId) {
    case kHostFLStudio: case kHostLogic: case kHostGarageBand: case kHostStudioOne: case kHostWaveform:
    case kHostSadie:
      return true;
    default:
      return false;
  }
}

}  // namespace

void PlendorV4::SetParamFromUi(int index, bool normalized, double value) {
  IParam* p = GetParam(index);
  if (!p) return;
  if (normalized ? p->GetNormalized() == value : p->Value() == value) return;
  const double v = p->Constrain(normalized ? p->FromNormalized(value) : value);
  SetParameterFromPlugin(index, v);
}

void PlendorV4::HandleParamChange(int index, int source, int sampleOffset) {
  (void)sampleOffset;
  switch (source) {
    case kFromInitialize:
    case kFromStateRestore:
      break;
    case kFromHost: {
      const IParam* p = GetParam(index);
      if (!p || (p->Flags() & IParam::kFlagCannotAutomate)) return;
      break;
    }
    case kFromEditor:
      if (index >= 0 && index < kNumParams && !ExcludedFromUndo(index)) RecordChange(index, -1);
      break;
    default:
      return;
  }

  bool redesign = false, display = false, resetMarker = false, modeChange = false;
  int redesignBand = -1, displayBand = -1;

  if (index >= kFilter_Active && index < kFScale) {
    HandleBandParamChange(index, source == kFromEditor, redesignBand, redesign, display, displayBand);
  } else if (index >= 0 && index <= kLastCommand) {
    const IParam* p = index < kNumParams ? GetParam(index) : nullptr;
    const double v = p ? p->Value() : 0.0;
    const int iv = int(v);
    switch (index) {
      case kGuiScale: case kGuiWidth: case kGuiHeight: {
        const double scale = GetParam(kGuiScale)->Value();
        const int width = GetParam(kGuiWidth)->Int(), height = GetParam(kGuiHeight)->Int();
        if (scale != mCache.guiScale || width != mCache.guiWidth || height != mCache.guiHeight) {
          mCache.guiScale = mEditorScale = scale;
          mCache.guiWidth = mEditorWidth = width;
          mCache.guiHeight = mEditorHeight = height;
          mResizePending = true;
        }
        break;
      }
      case kToggleTooltips:
        if (mCache.toggleTooltips != iv) {
          mCache.toggleTooltips = iv;
          if (GraphicsExist() && GetUI()) GetUI()->EnableTooltips(iv > 0);
        }
        break;
      case kos_mode:
        if (mCache.osMode != iv) {
          mCache.osMode = iv;
          modeChange = true;
          resetMarker = true;
          HandleModeChange(redesign, display);
        }
        break;
      case kFilterMode:
        if (mCache.filterMode != iv) {
          mCache.filterMode = iv;
          modeChange = true;
          HandleModeChange(redesign, display);
        }
        break;
      case kFilterBypass: mCache.filterBypass = iv; UpdateSpectrumSettings(); break;
      case kHold: mCache.hold = iv; break;
      case kPhase: mCache.phase = iv; break;
      case kOutputGain: mCache.outputGain = v; break;
      case kAnalyzerMode: mCache.analyzerMode = iv; break;
      case kOutputLGain: mCache.outputLGain = v; break;
      case kOutputRGain: mCache.outputRGain = v; break;
      case kMainMeterMode: {
        mCache.mainMeterMode = iv;
        std::lock_guard<std::mutex> lock(mMutex);
        mMeterA.SetMode(iv, mCachedSampleRate, 100);
        mMeterB.SetMode(iv, mCachedSampleRate, 100);
        break;
      }
      case kMainMeterChannelMode: {
        {
          std::lock_guard<std::mutex> lock(mMutex);
          mCache.mainMeterChannelMode = iv;
          mMeterA.SetMode(mCache.mainMeterMode, mCachedSampleRate, 100);
          mMeterB.SetMode(mCache.mainMeterMode, mCachedSampleRate, 100);
        }
        UpdateEditorLayout();
        break;
      }
      case kLevmatchLiteMode:
        if (mCache.levmatchMode != iv) {
          mCache.levmatchMode = iv;
          std::lock_guard<std::mutex> lock(mMutex);
          mMatcher.Setup(iv, ComputeLatency(), mCachedSampleRate, kLoudnessRangeDb);
        }
        break;
      case kAnalyzerSlope: mCache.analyzerSlope = v; UpdateSpectrumSettings(); break;
      case kLinkEQ: mCache.linkEQ = iv; UpdateEditorLayout(); break;
      case kLargeScope:
        if (mCache.largeScope != iv) { mCache.largeScope = iv; UpdateEditorLayout(); }
        break;
      case kDualGainMode:
        if (mCache.dualGainMode != iv) { mCache.dualGainMode = iv; UpdateEditorLayout(); }
        break;
      case kPreFilterSpectrum: mCache.preFilterSpectrum = iv; UpdateSpectrumSettings(); break;
      case kPostFilterSpectrum: mCache.postFilterSpectrum = iv; UpdateSpectrumSettings(); break;
      case kShowReference: mCache.showReference = iv; UpdateSpectrumSettings(); break;
      case kRefAGV: mCache.refAGV = RoundTo(v, 10.0); UpdateSpectrumSettings(); break;
      case kShowAnalyzerGrid: mCache.showAnalyzerGrid = iv; UpdateSpectrumSettings(); break;
      case kShowAddEQCurves: mCache.showAddEQCurves = iv; UpdateSpectrumSettings(); break;
      case kEQCheatSheet: mCache.eqCheatSheet = iv; UpdateSpectrumSettings(); break;
      case kShowCurveAll: case kShowCurveLeft: case kShowCurveRight: case kShowCurveMid: case kShowCurveSide:
        mCache.showCurve[index - kShowCurveAll] = iv;
        UpdateSpectrumSettings();
        break;
      case kSpectrumCurveType: mCache.spectrumCurveType = iv; UpdateSpectrumSettings(); break;
      case kShowOnlySelectedCurve: mCache.showOnlySelectedCurve = iv; UpdateSpectrumSettings(); break;
      case kShowMax: mCache.showMax = iv; UpdateSpectrumSettings(); break;
      case kSpectrogramModeInplace: mCache.spectrogramModeInplace = iv; UpdateSpectrumSettings(); break;
      case kShowEQInfo: mCache.showEQInfo = iv; UpdateSpectrumSettings(); break;
      case kShowSpectrogram: mCache.showSpectrogram = iv; UpdateSpectrumSettings(); break;
      case kSpectrogramColorSet: mCache.spectrogramColorSet = iv; UpdateSpectrumSettings(); break;
      case kSpectrogramColorInverted: mCache.spectrogramColorInverted = iv; UpdateSpectrumSettings(); break;
      case kAnalyzerUpdateSpeed: mCache.analyzerUpdateSpeed = iv; UpdateSpectrumSettings(); break;
      case kShowFilterResponse: mCache.showFilterResponse = iv; UpdateSpectrumSettings(); break;
      case kCurrentFilterNr: mCache.currentFilterNr = iv; UpdateSpectrumSettings(); break;
      case kAnalyzerResolution:
        if (mCache.analyzerResolution != iv) { mCache.analyzerResolution = iv; UpdateSpectrumSettings(); }
        break;
      case kResetSpectrum:
        if (iv == 1 && GraphicsExist()) ResetDisplayAnalyser();
        break;
      case kLevmatchLiteGain: {
        std::lock_guard<std::mutex> lock(mMutex);
        mMatcher.SetManualGain(v);
        break;
      }

      case kCmdShowAbout:
        if (GraphicsExist() && !mAboutRequested) mAboutRequested = true;
        break;
      case kCmdCheckUpdateNow:
        if (GraphicsExist() && !mUpdateCheckNowRequested) mUpdateCheckNowRequested = true;
        break;
      case kCmdDumpPresetSource: DumpPresetSource(); break;
      case kCmdLoadPresetFile: if (GraphicsExist()) LoadPresetFromMenu(); break;
      case kCmdSavePresetFile: if (GraphicsExist()) SavePresetFromMenu(); break;
      case kCmdSaveDefaultPreset: if (GraphicsExist()) SaveDefaultPreset(); break;
      case kCmdRescanUserPresets: RescanUserPresets(); break;
      case kCmdClearUndo: ClearUndo(); break;
      case kCmdResetMeters:
      case kCmdResetMeters2:
        if (GraphicsExist()) {
          std::lock_guard<std::mutex> lock(mMutex);
          mMeterA.Reset();
          mMeterB.Reset();
        }
        break;
      case kCmdSaveReference: SaveReferenceFromMenu(); break;
      case kCmdLoadReference: LoadReferenceFromMenu(); break;
      case kCmdDisplayEvent:
        if (GraphicsExist()) {
          const BandActionResult r = PerformDisplayEvent();
          if (r.redesign) {
            redesign = true;
            redesignBand = r.band;
          }
          if (r.display) {
            display = true;
            displayBand = r.band;
          }
        }
        break;
      case kCmdResetAnalyzerView:
        for (int i : {int(kFScale), int(kFOffset), int(kGScale), int(kEQScale), int(kGOffset)})
          SetParamFromUi(i, false, GetParam(i)->GetDefault());
        break;
      case kCmdGuiResized: TakeGuiSizeFromEditor(); break;
      case kCmdResetGuiSize:
        if (GraphicsExist()) SetGuiSize(kEditorBaseWidth, kEditorBaseHeight);
        break;
      case kCmdGuiRescaled: TakeGuiScaleFromEditor(); break;
      case kCmdResetGuiScale:
        if (GraphicsExist()) SetGuiScale(1.0);
        break;
      case kCmdMinGuiScale:
        if (GraphicsExist()) SetGuiScale(GetParam(kGuiScale)->Min());
        break;
      case kCmdLevmatchApply: ApplyLevmatchGain(); break;
      case kCmdUndo: Undo(); break;
      case kCmdRedo: Redo(); break;
      case kFixedGuiScale: {
        const IParam* fixed = GetEditorOnlyParam(kFixedGuiScale);
        SetGuiScale(FixedGuiScaleFactor(fixed ? fixed->Int() : -1));
        break;
      }
      default:
        break;
    }
  }

  if (redesign) {
    // The impulses, their engine and the delays' new room are made before the lock is
    // taken (nothing there is the audio thread's); under it the mode, the engine built
    // for it, the oversampling factor and the bands switch together, between two blocks.
    const bool firStaged = mCache.filterMode > 0 && StageFirImpulses(modeChange, modeChange, mCachedSampleRate);
    const int factor = OversamplingFactor(mCache.osMode);
    if (modeChange) PrepareDelays(LatencyAt(factor));
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (firStaged) CommitFirImpulses();
      else if (mCache.filterMode == 0) mEngineFilterMode = 0;
      if (modeChange) {
        mMatcher.Setup(mCache.levmatchMode, ComputeLatency(), mCachedSampleRate, kLoudnessRangeDb);
        mOversampler.SelectFactor(factor);
        mComputedLatency = ComputeLatency();
        SetMeterDelays();
      }
      for (int b = 0; b < kNumBands; ++b)
        if (redesignBand < 0 || b == redesignBand) SetupProcessingBand(b, factor);
      if (resetMarker) {
        for (int b = 0; b < kNumBands; ++b) {
          mBandsL[b].ResetState();
          mBandsR[b].ResetState();
          mFades[b].Reset(mCachedSampleRate * factor, kBandFadeSeconds);
        }
      }
      mComputedLatency = ComputeLatency();
    }
    mFir.ReleaseRetired();
  }

  if (display) {
    for (int b = 0; b < kNumBands; ++b) {
      if (displayBand >= 0 && b != displayBand) continue;
      SetupDesignBand(b);
      SyncCurveVisibility(b);
    }
  }

  mMeterRefresh = true;
  mLedRefresh = true;
  mPendingLatency = mComputedLatency;
  if (TakesLatencyFromHandler(GetHost()) && mComputedLatency != GetLatency()) ReportLatency(mComputedLatency);
}

void PlendorV4::OnParamReplayBegin(int source) {
  (void)source;
  ++mReplayDepth;
}

void PlendorV4::OnParamReplayEnd(int source) {
  (void)source;
  if (mReplayDepth > 0 && --mReplayDepth == 0) FinishDeferredFirBuild();
}

void PlendorV4::FinishDeferredFirBuild() {
  const DeferredFirBuild deferred = mDeferredFir;
  mDeferredFir = DeferredFirBuild{};
  if (!deferred.pending || mCache.filterMode <= 0) return;
  if (!StageFirImpulses(deferred.reset, deferred.reset, mCachedSampleRate)) return;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    CommitFirImpulses();
    mComputedLatency = ComputeLatency();
  }
  mFir.ReleaseRetired();
}

void PlendorV4::HandleBandParamChange(int index, bool fromEditor, int& redesignBand, bool& redesign,
                                      bool& display, int& displayBand) {
  const int b = (index - kFilter_Active) / FILTER_PARAM;
  const int k = (index - kFilter_Active) % FILTER_PARAM;
  const double v = GetParam(index)->Value();
  const int iv = int(v);
  auto afterValueChange = [&]() {
    const int active = fromEditor ? AutoActivateBand(index, b) : int(mCache.bandActive[b]);
    if (active) {
      redesign = true;
      redesignBand = b;
      display = true;
      displayBand = b;
    } else {
      display = true;
      displayBand = -1;
    }
  };
  switch (k) {
    case 0:  // Active
      if (mCache.bandActive[b] == iv) return;
      mCache.bandActive[b] = iv;
      redesign = display = true;
      UpdateBandControlStates();
      break;
    case 1: case 2: case 3: {  // Type, routing, slope: a change redesigns an active band
      const int nv = k == 1 ? int(ToEqBandType(iv)) : iv;
      if (k == 1) {
        if (mCache.bandType[b] == nv) return;
        mCache.bandType[b] = nv;
      } else if (k == 2) {
        if (mCache.bandSource[b] == nv) return;
        mCache.bandSource[b] = nv;
      } else {
        if (mCache.bandSlope[b] == nv) return;
        mCache.bandSlope[b] = nv;
      }
      if (mCache.bandActive[b]) redesign = true;
      display = true;
      UpdateBandControlStates();
      break;
    }
    case 4: case 5: case 6: {  // Gain, frequency, Q
      double& cached = k == 4 ? mCache.bandGain[b] : k == 5 ? mCache.bandFreq[b] : mCache.bandQ[b];
      const double nv = RoundTo(v, k == 4 ? 100.0 : 1000.0);
      if (cached == nv) return;
      cached = nv;
      afterValueChange();
      break;
    }
    case 7: {  // Solo
      if (mCache.bandSolo[b] == iv) return;
      mCache.bandSolo[b] = iv;
      if (iv == 1) {
        for (int o = 0; o < kNumBands; ++o) {
          if (o == b) continue;
          mCache.bandSolo[o] = 0;
          const int soloIndex = BandParamIndex(kFilter_Solo, o);
          if (GetParam(soloIndex)->Value() != 0.0) SetParamFromUi(soloIndex, false, 0.0);
        }
      }
      if (mCache.filterMode > 0) redesign = true;
      break;
    }
  }
}

int PlendorV4::AutoActivateBand(int changedIndex, int b) {
  const int activeIndex = BandParamIndex(kFilter_Active, b);
  // A value the history sets back is not the user turning the band's control; nor is one
  // that a recall, a restored state or the host replays (the caller sends only the editor's).
  if (GraphicsExist() && !IsApplying() && (changedIndex == -1 || changedIndex == LastTouchedParamIdx()) &&
      !mCache.bandActive[b]) {
    mCache.bandActive[b] = 1;
    if (GetParam(activeIndex)->Value() != 1.0) SetParamFromUi(activeIndex, false, 1.0);
    RecordChange(activeIndex, -1);
  }
  return mCache.bandActive[b];
}

void PlendorV4::HandleModeChange(bool& redesign, bool& display) {
  // The FIR's shape for the new mode and factor; the redesign tail builds and switches.
  const int factor = OversamplingFactor(mCache.osMode);
  if (mCache.filterMode >= 1 && mCache.filterMode <= 6) {
    mFir.SetLength(FirLength(mCache.filterMode, factor));
    mFir.SetMaxBlockSize(std::max(1, mCachedBlockSize) * factor);
  }
  redesign = display = true;
  UpdateBandControlStates();
}

void PlendorV4::ApplyLevmatchGain() {
  // The engine changes under the lock; the parameters, which tell the host, after it.
  double gain = 0.0;
  bool wasMatching = false;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    wasMatching = mCache.levmatchMode != 0;
    if (wasMatching) {
      gain = mMatcher.MatchedDifference();
      mMatcher.SetManualGain(gain);
      mCache.levmatchMode = 0;
      mMatcher.Setup(0, ComputeLatency(), mCachedSampleRate, kLoudnessRangeDb);
    } else {
      mMatcher.SetManualGain(0.0);
    }
  }
  SetParamFromUi(kLevmatchLiteGain, false, gain);
  RecordChange(kLevmatchLiteGain, -1);
  if (wasMatching) {
    if (GetParam(kLevmatchLiteMode)->Value() != 0.0) SetParamFromUi(kLevmatchLiteMode, false, 0.0);
    RecordChange(kLevmatchLiteMode, -1);
  }
}

void PlendorV4::SetGuiScale(double scale) {
  mEditorScale = scale;
  mCache.guiScale = scale;
  SetParamFromUi(kGuiScale, false, scale);
  mResizePending = true;
}
