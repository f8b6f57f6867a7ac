// The one place where the plug-in reacts to a change: host automation, the framework's
// replays, the editor's controls and commands.
#include <algorithm>
#include <cmath>

#include "core/host_identification.h"
#include "core/plendor_v4.h"
#include "core/plugin_config.h"
#include "core/ui_command.h"
#include "platform/graphics/igraphics.h"

namespace {

// Editor changes that are not recorded for undo: the solo switches and the display range.
bool ExcludedFromUndo(int index) {
  const bool band = index >= kFilter_Active && index < kFScale;
  // The offset inside a band block picks the field: index 28 is 15 past kFilter_Active, 15 % 8 =
  // 7, the solo offset, so the second band's solo is excluded.
  if (band && (index - kFilter_Active) % FILTER_PARAM == kFilter_Solo - kFilter_Active) return true;
  switch (index) {
    // Every other index, band or global, is recorded for undo.
    case kFScale: case kFOffset: case kGScale: case kEQScale: case kLargeScope: case kGOffset: return true;
    default: return false;
  }
}

// Hosts that take a new latency only at once, from the handler.
bool TakesLatencyFromHandler(int hostId) {
  // Only the listed host ids get ReportLatency straight from HandleParamChange; for any other host
  // the handler only updates mPendingLatency.
  switch (hostId) {
    case kHostFLStudio: case kHostLogic: case kHostGarageBand: case kHostStudioOne: case kHostWaveform:
    case kHostSadie:
      return true;
    default:
      return false;
  }
}

// What follows the cache when one of these parameters changes; the others need more.
// The selected band is shown twice: by the display and by the band strip's frames.
enum class Refresh { kNothing, kDisplaySettings, kSelectedBand, kEditorLayout };

// One row per parameter whose change is answered by caching the value and a refresh, with no new
// filter design.
struct CachedParam {
  int index;
  bool onlyWhenChanged;  // the refresh is skipped when the cache already held the value
  Refresh refresh;
};

// FindCachedParam scans in order and returns the first match, so a duplicate index would be
// shadowed by its first row.
constexpr CachedParam kCachedParams[] = {
    {kFilterBypass, false, Refresh::kDisplaySettings},
    {kHold, false, Refresh::kNothing},
    {kPhase, false, Refresh::kNothing},
    {kOutputGain, false, Refresh::kNothing},
    {kOutputLGain, false, Refresh::kNothing},
    {kOutputRGain, false, Refresh::kNothing},
    {kAnalyzerMode, false, Refresh::kNothing},
    {kAnalyzerSlope, false, Refresh::kDisplaySettings},
    {kLinkEQ, false, Refresh::kEditorLayout},
    {kLargeScope, true, Refresh::kEditorLayout},
    {kDualGainMode, true, Refresh::kEditorLayout},
    {kPreFilterSpectrum, false, Refresh::kDisplaySettings},
    {kPostFilterSpectrum, false, Refresh::kDisplaySettings},
    {kShowReference, false, Refresh::kDisplaySettings},
    {kRefAGV, false, Refresh::kDisplaySettings},
    {kShowAnalyzerGrid, false, Refresh::kDisplaySettings},
    {kShowAddEQCurves, false, Refresh::kDisplaySettings},
    {kEQCheatSheet, false, Refresh::kDisplaySettings},
    {kShowCurveAll, false, Refresh::kDisplaySettings},
    {kShowCurveLeft, false, Refresh::kDisplaySettings},
    {kShowCurveRight, false, Refresh::kDisplaySettings},
    {kShowCurveMid, false, Refresh::kDisplaySettings},
    {kShowCurveSide, false, Refresh::kDisplaySettings},
    {kSpectrumCurveType, false, Refresh::kDisplaySettings},
    {kShowOnlySelectedCurve, false, Refresh::kDisplaySettings},
    {kShowMax, false, Refresh::kDisplaySettings},
    {kSpectrogramModeInplace, false, Refresh::kDisplaySettings},
    {kShowEQInfo, false, Refresh::kDisplaySettings},
    {kShowSpectrogram, false, Refresh::kDisplaySettings},
    {kSpectrogramColorSet, false, Refresh::kDisplaySettings},
    {kSpectrogramColorInverted, false, Refresh::kDisplaySettings},
    {kAnalyzerUpdateSpeed, false, Refresh::kDisplaySettings},
    {kShowFilterResponse, false, Refresh::kDisplaySettings},
    {kCurrentFilterNr, false, Refresh::kSelectedBand},
    {kAnalyzerResolution, true, Refresh::kDisplaySettings},
};

const CachedParam* FindCachedParam(int index) {
  for (const CachedParam& row : kCachedParams)
    if (row.index == index) return &row;
  // nullptr means the index is not a cached row and the caller goes on to its switch.
  return nullptr;
}

}  // namespace

// Sets a parameter as the plug-in, in either unit: normalized takes the 0..1 value, otherwise the
// plain value.
void PlendorV4::SetParamFromUi(int index, bool normalized, double value) {
  IParam* p = GetParam(index);
  if (!p) return;
  // Exact comparison in the unit given; an equal value returns before anything reaches the host,
  // so repeating a value is a no-op.
  if (normalized ? p->GetNormalized() == value : p->Value() == value) return;
  // Converted to the plain value and clamped to the parameter's range before it is sent, so a
  // plain value above the maximum goes out as the maximum.
  const double v = p->Constrain(normalized ? p->FromNormalized(value) : value);
  SetParameterFromPlugin(index, v);
}

void PlendorV4::HandleParamChange(int index, int source, int sampleOffset) {
  (void)sampleOffset;
  // The source decides whether the change is taken: initialisation and state restores pass
  // unchecked, host changes to non-automatable parameters are dropped, editor changes are recorded
  // for undo first, and any other source is ignored.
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
      // Only real parameter indexes reach the undo history; commands above kNumParams never do.
      if (index >= 0 && index < kNumParams && !ExcludedFromUndo(index)) RecordChange(index, -1);
      break;
    default:
      return;
  }

  ChangeEffects effects;
  // The band test must come first because the band range lies inside 0..kNumParams; an index past
  // kLastCommand matches no branch and leaves effects at its defaults.
  if (index >= kFilter_Active && index < kFScale) effects = HandleBandParamChange(index, source == kFromEditor);
  else if (index >= 0 && index < kNumParams) effects = HandleGlobalParamChange(index);
  else if (index >= kNumParams && index <= kLastCommand) effects = HandleCommand(index);

  // A redesign commits the band switches itself under the lock, so the standalone commit below is
  // needed only when nothing was redesigned.
  if (effects.redesign) {
    RedesignBands(effects);
  } else if (!BandSwitchesCommitted()) {
    // A switch that needs no new design (a solo, a band left off): the road takes it alone.
    std::lock_guard<std::mutex> lock(mMutex);
    CommitBandSwitches();
  }
  // displayBand picks one band or, when negative, every band, as RefreshDesignBands reads it.
  if (effects.display) RefreshDesignBands(effects.displayBand);
  if (effects.display || effects.redraw) RedrawDisplay();

  // These flags are raised after every accepted change, including ones that matched no handler.
  mMeterRefresh = true;
  mLedRefresh = true;
  // The latency is staged in any case; the listed hosts get it now, and only when it differs from
  // GetLatency().
  mPendingLatency = mComputedLatency;
  if (TakesLatencyFromHandler(GetHost()) && mComputedLatency != GetLatency()) ReportLatency(mComputedLatency);
}

PlendorV4::ChangeEffects PlendorV4::HandleGlobalParamChange(int index) {
  const double v = GetParam(index)->Value();
  const int iv = int(v);
  if (const CachedParam* row = FindCachedParam(index)) {
    // Store runs first in the condition, so the cache is updated for every row; onlyWhenChanged
    // only decides whether an unchanged value still triggers the refresh.
    if (mCache.Store(index, v) || !row->onlyWhenChanged) {
      // kSelectedBand refreshes the spectrum settings and also the band frames, the two places the
      // selected band is shown.
      if (row->refresh == Refresh::kDisplaySettings || row->refresh == Refresh::kSelectedBand)
        UpdateSpectrumSettings();
      if (row->refresh == Refresh::kSelectedBand) UpdateBandFrames();
      else if (row->refresh == Refresh::kEditorLayout) UpdateEditorLayout();
    }
    return {};
  }
  switch (index) {
    case kGuiScale: case kGuiWidth: case kGuiHeight: {
      // The three change the editor together.
      bool changed = false;
      // changed stands on the right of ||, so Store runs for all three even after one reports a
      // change; a change to any of them copies all three cached values to the editor fields.
      for (int i : {kGuiScale, kGuiWidth, kGuiHeight}) changed = mCache.Store(i, GetParam(i)->Value()) || changed;
      if (changed) {
        mEditorScale = mCache.guiScale;
        mEditorWidth = mCache.guiWidth;
        mEditorHeight = mCache.guiHeight;
        mResizePending = true;
      }
      break;
    }
    case kToggleTooltips:
      // Tooltips switch only on a real change and only while an editor exists; any value above
      // zero means on.
      if (mCache.Store(index, v) && GraphicsExist() && GetUI()) GetUI()->EnableTooltips(iv > 0);
      break;
    case kos_mode:
      // kos_mode passes true so the bands' state is reset, kFilterMode passes false; an unchanged
      // value returns empty effects.
      if (mCache.Store(index, v)) return HandleModeChange(true);
      break;
    case kFilterMode:
      if (mCache.Store(index, v)) return HandleModeChange(false);
      break;
    case kMainMeterMode: {
      // Cached outside the lock; both meters then take the new mode at the cached sample rate.
      mCache.Store(index, v);
      std::lock_guard<std::mutex> lock(mMutex);
      mMeterA.SetMode(iv, mCachedSampleRate, 100);
      mMeterB.SetMode(iv, mCachedSampleRate, 100);
      break;
    }
    case kMainMeterChannelMode: {
      {
        // The audio thread reads this field under the lock.
        std::lock_guard<std::mutex> lock(mMutex);
        mCache.Store(index, v);
        // Both meters are re-set with the cached main meter mode, not with this parameter's value.
        mMeterA.SetMode(mCache.mainMeterMode, mCachedSampleRate, 100);
        mMeterB.SetMode(mCache.mainMeterMode, mCachedSampleRate, 100);
      }
      // The layout is updated after the lock is released.
      UpdateEditorLayout();
      break;
    }
    case kLevmatchLiteMode:
      if (mCache.Store(index, v)) {
        std::lock_guard<std::mutex> lock(mMutex);
        // The matcher is rebuilt only on a real change, with the current latency.
        mMatcher.Setup(iv, ComputeLatency(), mCachedSampleRate, kLoudnessRangeDb);
      }
      break;
    case kResetSpectrum:
      // Acts only on the value 1 and only while an editor exists.
      if (iv == 1 && GraphicsExist()) ResetDisplayAnalyser();
      break;
    case kLevmatchLiteGain: {
      std::lock_guard<std::mutex> lock(mMutex);
      // No cache and no change check: every value goes to the matcher.
      mMatcher.SetManualGain(v);
      break;
    }
    default:
      break;
  }
  return {};
}

PlendorV4::ChangeEffects PlendorV4::HandleCommand(int command) {
  // Commands set a request flag, run a menu action or reset state; only kCmdLoadReference and
  // kCmdDisplayEvent return non-empty effects.
  switch (command) {
    case kCmdShowAbout:
      // The flag is only raised; a repeat while it is set does nothing here.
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
    // Both commands reset both meters, under the lock and only while an editor exists.
    case kCmdResetMeters:
    case kCmdResetMeters2:
      if (GraphicsExist()) {
        std::lock_guard<std::mutex> lock(mMutex);
        mMeterA.Reset();
        mMeterB.Reset();
      }
      break;
    case kCmdSaveReference: SaveReferenceFromMenu(); break;
    case kCmdLoadReference: {
      ChangeEffects effects;
      // The display is redrawn only when LoadReferenceFromMenu returns true.
      effects.redraw = LoadReferenceFromMenu();
      return effects;
    }
    case kCmdDisplayEvent:
      if (GraphicsExist()) {
        const BandActionResult r = PerformDisplayEvent();
        ChangeEffects effects;
        effects.redesign = r.redesign;
        effects.display = r.display;
        // The event's single band drives both the redesign and the display refresh.
        effects.redesignBand = effects.displayBand = r.band;
        return effects;
      }
      break;
    case kCmdResetAnalyzerView:
      // The display range goes back to its defaults through SetParamFromUi, which skips any value
      // already at its default; kLargeScope is not among them.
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
      // -1 is passed when the editor-only parameter is not found.
      SetGuiScale(FixedGuiScaleFactor(fixed ? fixed->Int() : -1));
      break;
    }
    default:
      break;
  }
  return {};
}

void PlendorV4::RedesignBands(const ChangeEffects& effects) {
  // The impulses, their engine and the delays' new room are made before the lock is
  // taken (nothing there is the audio thread's); under it the mode, the engine built
  // for it, the oversampling factor and the bands switch together, between two blocks.
  const bool modeChange = effects.modeChange;
  // Impulses are staged only for filter modes above zero, outside the lock; modeChange is passed
  // for both flags.
  const bool firStaged = mCache.filterMode > 0 && StageFirImpulses(modeChange, modeChange, mCachedSampleRate);
  const int factor = OversamplingFactor(mCache.osMode);
  // Delays are prepared for the new factor's latency only on a mode change.
  if (modeChange) PrepareDelays(LatencyAt(factor));
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Filter mode zero drops the engine to mode 0 without impulses; a FIR mode whose staging
    // failed leaves the engine mode as it was.
    if (firStaged) CommitFirImpulses();
    else if (mCache.filterMode == 0) mEngineFilterMode = 0;
    if (modeChange) {
      mMatcher.Setup(mCache.levmatchMode, ComputeLatency(), mCachedSampleRate, kLoudnessRangeDb);
      mOversampler.SelectFactor(factor);
      // Computed before SetMeterDelays, and again at the end once the bands are set up.
      mComputedLatency = ComputeLatency();
      SetMeterDelays();
    }
    for (int b = 0; b < kNumBands; ++b)
      if (effects.redesignBand < 0 || b == effects.redesignBand) SetupProcessingBand(b, factor);
    CommitBandSwitches();
    if (effects.resetBands) {
      for (int b = 0; b < kNumBands; ++b) {
        mBandsL[b].ResetState();
        mBandsR[b].ResetState();
        // Fades restart at the oversampled rate, e.g. 48000 Hz at factor 4 gives 192000.
        mFades[b].Reset(mCachedSampleRate * factor, kBandFadeSeconds);
      }
    }
    mComputedLatency = ComputeLatency();
  }
  // Retired impulses are released after mMutex is dropped, so the freeing never holds the audio
  // thread's lock.
  mFir.ReleaseRetired();
}

void PlendorV4::RefreshDesignBands(int band) {
  for (int b = 0; b < kNumBands; ++b) {
    // A negative band refreshes every band.
    if (band >= 0 && b != band) continue;
    SetupDesignBand(b);
    SyncCurveVisibility(b);
  }
}

void PlendorV4::OnParamReplayBegin(int source) {
  (void)source;
  // Replays may nest; only the outermost end finishes the deferred build.
  ++mReplayDepth;
}

void PlendorV4::OnParamReplayEnd(int source) {
  (void)source;
  // The guard keeps an unmatched end from driving the depth below zero.
  if (mReplayDepth > 0 && --mReplayDepth == 0) FinishDeferredFirBuild();
}

void PlendorV4::FinishDeferredFirBuild() {
  const DeferredFirBuild deferred = mDeferredFir;
  // Cleared before the checks, so a pending request is dropped rather than kept when the mode is
  // zero latency or staging fails.
  mDeferredFir = DeferredFirBuild{};
  if (!deferred.pending || mCache.filterMode <= 0) return;
  if (!StageFirImpulses(deferred.reset, deferred.reset, mCachedSampleRate)) return;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Commit and latency update happen together under the lock.
    CommitFirImpulses();
    mComputedLatency = ComputeLatency();
  }
  mFir.ReleaseRetired();
}

bool PlendorV4::StoreParamInCache(int index) {
  const IParam* p = GetParam(index);
  // False for an unknown index or when the cache already held the value.
  return p && mCache.Store(index, p->Value());
}

PlendorV4::ChangeEffects PlendorV4::HandleBandParamChange(int index, bool fromEditor) {
  ChangeEffects effects;
  // An unchanged value gives no effects at all.
  if (!StoreParamInCache(index)) return effects;
  // The display draws every band from the cache, on or off (its handle), and its sum
  // follows the solo switches: any band field it holds changes the picture.
  effects.redraw = true;
  // Example: index 42 is 29 past kFilter_Active, so b = 29 / 8 = 3 and the field is 13 + 29 % 8 =
  // 18, kFilter_Freq.
  const int b = (index - kFilter_Active) / FILTER_PARAM;
  switch (kFilter_Active + (index - kFilter_Active) % FILTER_PARAM) {
    case kFilter_Active:
      // Switching a band on or off always needs a redesign and a display refresh, and the band
      // controls' states are updated.
      effects.redesign = effects.display = true;
      UpdateBandControlStates();
      break;
    case kFilter_Type: case kFilter_Source: case kFilter_Slope:
      // Shape fields redesign only an active band but are always redisplayed.
      effects.redesign = mCache.bandActive[b] != 0;
      effects.display = true;
      UpdateBandControlStates();
      break;
    case kFilter_Gain: case kFilter_Freq: case kFilter_Q: {
      // An active band alone is redesigned; a band left off still changes the display's sum.
      const int active = fromEditor ? AutoActivateBand(index, b) : int(mCache.bandActive[b]);
      effects.redesign = active != 0;
      effects.display = true;
      if (active) effects.redesignBand = effects.displayBand = b;
      break;
    }
    default: {  // Solo: one band at a time
      // Turning one solo on clears every other band's solo in the cache and in its parameter;
      // turning one off touches nothing else.
      if (mCache.bandSolo[b] == 1) {
        for (int o = 0; o < kNumBands; ++o) {
          if (o == b) continue;
          mCache.bandSolo[o] = 0;
          const int soloIndex = BandParamIndex(kFilter_Solo, o);
          // The cache is cleared regardless; the parameter is set only when it is not already
          // zero.
          if (GetParam(soloIndex)->Value() != 0.0) SetParamFromUi(soloIndex, false, 0.0);
        }
      }
      // Solo needs a new design only in FIR modes; in zero-latency mode the band-switch commit in
      // HandleParamChange takes it.
      effects.redesign = mCache.filterMode > 0;
      break;
    }
  }
  return effects;
}

// Returns the band's cached active state after possibly switching it on.
int PlendorV4::AutoActivateBand(int changedIndex, int b) {
  const int activeIndex = BandParamIndex(kFilter_Active, b);
  // A value the history sets back is not the user turning the band's control; nor is one
  // that a recall, a restored state or the host replays (the caller sends only the editor's).
  if (GraphicsExist() && !IsApplying() && (changedIndex == -1 || changedIndex == LastTouchedParamIdx()) &&
      !mCache.bandActive[b]) {
    // The cache is set first, the parameter only if it differs, and the activation is recorded for
    // undo.
    mCache.bandActive[b] = 1;
    if (GetParam(activeIndex)->Value() != 1.0) SetParamFromUi(activeIndex, false, 1.0);
    RecordChange(activeIndex, -1);
  }
  return mCache.bandActive[b];
}

PlendorV4::ChangeEffects PlendorV4::HandleModeChange(bool resetBands) {
  // The FIR's shape for the new mode and factor; the redesign tail builds and switches.
  const int factor = OversamplingFactor(mCache.osMode);
  // Only modes 1..6 have an FIR; mode 0 leaves its length and block size untouched.
  if (mCache.filterMode >= 1 && mCache.filterMode <= 6) {
    mFir.SetLength(FirLength(mCache.filterMode, factor));
    // The block size is at least 1 before scaling, e.g. 512 samples at factor 2 gives 1024.
    mFir.SetMaxBlockSize(std::max(1, mCachedBlockSize) * factor);
  }
  UpdateBandControlStates();
  ChangeEffects effects;
  effects.redesign = effects.display = effects.modeChange = true;
  // Only the oversampling change resets the bands' state and fades.
  effects.resetBands = resetBands;
  return effects;
}

void PlendorV4::ApplyLevmatchGain() {
  // The engine changes under the lock; the parameters, which tell the host, after it.
  double gain = 0.0;
  bool wasMatching = false;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    wasMatching = mCache.levmatchMode != 0;
    if (wasMatching) {
      // The matched difference becomes the manual gain, and matching is switched off in cache and
      // engine.
      gain = mMatcher.MatchedDifference();
      mMatcher.SetManualGain(gain);
      mCache.levmatchMode = 0;
      mMatcher.Setup(0, ComputeLatency(), mCachedSampleRate, kLoudnessRangeDb);
    } else {
      mMatcher.SetManualGain(0.0);
    }
  }
  SetParamFromUi(kLevmatchLiteGain, false, gain);
  // Each parameter set here is recorded for undo; the mode only when matching was on.
  RecordChange(kLevmatchLiteGain, -1);
  if (wasMatching) {
    if (GetParam(kLevmatchLiteMode)->Value() != 0.0) SetParamFromUi(kLevmatchLiteMode, false, 0.0);
    RecordChange(kLevmatchLiteMode, -1);
  }
}

void PlendorV4::SetGuiScale(double scale) {
  // Editor field and cache take the scale directly; should the value come back through
  // HandleGlobalParamChange, its Store finds the cache unchanged and raises no resize, so the flag
  // is raised here.
  mEditorScale = scale;
  mCache.guiScale = scale;
  SetParamFromUi(kGuiScale, false, scale);
  mResizePending = true;
}
