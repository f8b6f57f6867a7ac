// The plug-in's engine: set-up once at construction, rebuilt on every sample-rate or
// block-size change, and its latency.
#include <algorithm>
#include <cmath>

#include "core/plendor_v4.h"
#include "core/reference_load_state.h"
#include "engine/ballistic_coefficient.h"

namespace {

constexpr int kMaxDelaySamples = 131072;
// The input meters and the analyser are allocated at this size; SetMeterDelays and PrepareDelays
// cut their lengths to it.
constexpr int kMeterDelayCapacity = 2 * kMaxDelaySamples;
constexpr int kMaxOversamplingFactor = 4;
// The dry path of the FIR modes waits for the longest of them: LinearPhase Max at the
// largest factor, three impulse lengths.
const int kDryDelayCapacity = 3 * FirLength(6, kMaxOversamplingFactor);
constexpr int kInitialFirLength = 2048;
constexpr double kBypassFadeSeconds = 0.05;
constexpr double kOverReleaseSeconds = 0.1;
constexpr double kOverHoldSeconds = 3.0;

}  // namespace

// Allocates every delay at its largest capacity once, so that later resets only set lengths;
// everything else is built through ResetDsp.
void PlendorV4::InitDsp() {
  mReferenceLoadState = kReferenceLoadIdle;
  mReferenceLoadTicks = 0;
  mReferencePath.clear();
  // Taken as frames per second, so a frame rate of 30 gives 33.3 ms; ResetDsp turns this into the
  // meter refresh period.
  mFrameTimeMs = 1000.0 / mFrameRate;
  for (int b = 0; b < kNumBands; ++b) {
    for (EqBand* band : {&mBandsL[b], &mBandsR[b], &mDesignL[b], &mDesignR[b]}) band->ResetState();
  }
  mListen.gainDb = 0.0;
  mListen.width = 0.5;
  mListen.centre = 10.0;
  mListen.ClearStages();
  mListen.listening = false;
  mCache.listenActive = false;
  mReference = ReferenceSpectrum{};
  mFir.SetLength(kInitialFirLength);
  for (DelayLine* d : {&mDryDelayL, &mDryDelayR}) d->Allocate(kDryDelayCapacity);
  for (DelayLine* d : {&mInMeterDelayL, &mInMeterDelayR, &mAnalyserDelay}) d->Allocate(kMeterDelayCapacity);
  mMatcher.ReserveDelay(kMaxDelaySamples);
  ResetDsp();
}

void PlendorV4::SetupProcessingBand(int b, int factor) {
  // Processing bands are designed at the oversampled rate: 48 kHz at factor 4 designs at 192 kHz.
  const double rate = mCachedSampleRate * factor;
  for (EqBand* band : {&mBandsL[b], &mBandsR[b]})
    band->Setup(mCache.bandType[b], mCache.bandSlope[b], factor > 1, false, mCache.bandFreq[b],
                mCache.bandGain[b], mCache.bandQ[b], rate);
}

void PlendorV4::CommitBandSwitches() {
  for (int b = 0; b < kNumBands; ++b) {
    mSwitches.active[b] = mCache.bandActive[b];
    mSwitches.solo[b] = mCache.bandSolo[b];
    mSwitches.routing[b] = mCache.bandRouting[b];
  }
}

// True only when every band's active, solo and routing switches equal the cached values, that is
// after CommitBandSwitches with no later change.
bool PlendorV4::BandSwitchesCommitted() const {
  for (int b = 0; b < kNumBands; ++b) {
    if (mSwitches.active[b] != mCache.bandActive[b] || mSwitches.solo[b] != mCache.bandSolo[b] ||
        mSwitches.routing[b] != mCache.bandRouting[b])
      return false;
  }
  return true;
}

void PlendorV4::SetupDesignBand(int b) {
  // Design bands feed the FIR build and are always set up at twice the host rate, whatever the
  // oversampling mode.
  for (EqBand* band : {&mDesignL[b], &mDesignR[b]})
    band->Setup(mCache.bandType[b], mCache.bandSlope[b], true, false, mCache.bandFreq[b], mCache.bandGain[b],
                mCache.bandQ[b], 2.0 * mCachedSampleRate);
}

void PlendorV4::ResetDsp() {
  const double fs = mCachedSampleRate;
  const int block = std::max(1, mCachedBlockSize);

  mInputWork.Make(block, 4);
  mOutputWork.Make(block, 4);

  mMeterRefresh = false;
  mLedRefresh = false;
  // One refresh per frame, counted in samples and at least 1: 33.3 ms at 48 kHz gives 1600.
  mMeterRefreshPeriod = mLedRefreshPeriod = std::max(1, int(mFrameTimeMs * 0.001 * fs));
  mMeterRefreshCounter = mLedRefreshCounter = 0;

  const int k = OversamplingFactor(mCache.osMode);
  CommitBandSwitches();
  for (int b = 0; b < kNumBands; ++b) {
    SetupProcessingBand(b, k);
    mBandsL[b].ResetState();
    mBandsR[b].ResetState();
    SetupDesignBand(b);
    mFades[b].Reset(fs * k, kBandFadeSeconds);
  }
  mListen.Setup(fs * k);

  mMeterA.SetMode(mCache.mainMeterMode, fs, 100);
  mMeterB.SetMode(mCache.mainMeterMode, fs, 100);
  for (PeakHoldEnvelope* over : {&mOverA, &mOverB}) {
    // The hold is counted at the host rate: 3 s at 48 kHz holds a peak for 144000 samples.
    over->Setup(0.0, BallisticCoefficient(kOverReleaseSeconds, fs), int(kOverHoldSeconds * fs));
    over->Clear();
  }
  mMatcher.Setup(mCache.levmatchMode, 0, fs, kLoudnessRangeDb);

  mBypass.Reset(k * fs, kBypassFadeSeconds);

  mFir.SetMaxBlockSize(block * k);
  // A FIR staged by StageRebuild is committed as it is. Otherwise an active FIR mode is built and
  // committed here at once, and the set it replaces is released.
  if (mStagedRebuild.fir) {
    CommitFirImpulses();
  } else if (mCache.filterMode > 0 && StageFirImpulses(true, true, fs)) {
    CommitFirImpulses();
    mFir.ReleaseRetired();
  }
  mStagedRebuild.fir = false;
  // With no FIR mode, the engine mode drops to 0 even though no commit happened.
  if (mCache.filterMode == 0) mEngineFilterMode = 0;
  // The dry path waits for the FIR latency, cut to the delay's capacity; with no FIR mode it waits
  // for nothing.
  const int firLatency = mCache.filterMode > 0 ? mFir.Latency() : 0;
  for (DelayLine* d : {&mDryDelayL, &mDryDelayR})
    if (d->Length() != firLatency) d->SetLength(std::min(firLatency, d->Capacity()));

  // An oversampler built ahead by StageRebuild is swapped in instead of being built here.
  if (mStagedRebuild.oversampler) {
    mOversampler.Swap(mNextOversampler);
    mStagedRebuild.oversampler = false;
  } else {
    mOversampler.Build(k, kMaxOversamplingFactor, block, 2, 2, fs, 2);
  }

  // This comes after the oversampler is in place, because the latency reads its current factor;
  // the meter delays then follow that latency.
  mComputedLatency = ComputeLatency();
  SetMeterDelays();
  InitReferenceSpectrum(mReference, fs);
}

void PlendorV4::ClearAudioHistory() {
  std::lock_guard<std::mutex> lock(mMutex);
  for (int b = 0; b < kNumBands; ++b) {
    mBandsL[b].ClearHistory();
    mBandsR[b].ClearHistory();
  }
  // The host may still set parameters, restore a state or bypass before its first block:
  // that block settles to what they are then.
  mAudioAfresh = true;
  mListen.ClearHistory();
  mFir.ClearHistory();
  mOversampler.ClearHistory();
  // The meters' and the analyser's input delays too: audio that is never played is
  // never metered or shown.
  for (DelayLine* d : {&mDryDelayL, &mDryDelayR, &mInMeterDelayL, &mInMeterDelayR, &mAnalyserDelay})
    d->ClearHistory();
  mMatcher.ClearHistory();
}

// Jumps the band smoothing, the band fades and the bypass fade to their targets instead of
// ramping. A band's fade settles at 1 only when BandOn holds for it, given the solo state.
void PlendorV4::SettleToSettings() {
  const bool anySolo = mSwitches.AnySolo();
  for (int b = 0; b < kNumBands; ++b) {
    mBandsL[b].SettleSmoothing();
    mBandsR[b].SettleSmoothing();
    mFades[b].Settle(BandOn(b, anySolo) ? 1.0 : 0.0);
  }
  mBypass.Settle(BypassTarget() ? 1.0 : 0.0);
}

void PlendorV4::StageRebuild(double rate, int block) {
  block = std::max(1, block);
  const int k = OversamplingFactor(mCache.osMode);
  mNextOversampler.Build(k, kMaxOversamplingFactor, block, 2, 2, rate, 2);
  mStagedRebuild.oversampler = true;
  // During a replay the FIR is left alone, and mStagedRebuild.fir keeps whatever value it had.
  if (mCache.filterMode > 0 && mReplayDepth == 0) {
    mFir.SetMaxBlockSize(block * k);
    mStagedRebuild.fir = StageFirImpulses(true, true, rate);
  }
}

void PlendorV4::ReleaseRebuild() {
  // Frees the spare oversampler and the FIR's retired set.
  mNextOversampler.Free();
  mFir.ReleaseRetired();
}

void PlendorV4::SetMeterDelays() {
  for (DelayLine* d : {&mInMeterDelayL, &mInMeterDelayR, &mAnalyserDelay})
    if (d->Length() != mComputedLatency) d->SetLength(std::min(mComputedLatency, d->Capacity()));
}

// Clears the room ahead of the meters' and dry delays' next lengths, so that the SetLength calls
// in SetMeterDelays and SetDryDelays find it silent already.
void PlendorV4::PrepareDelays(int latency) {
  for (DelayLine* d : {&mInMeterDelayL, &mInMeterDelayR, &mAnalyserDelay}) d->PrepareLength(latency);
  for (DelayLine* d : {&mDryDelayL, &mDryDelayR}) d->PrepareLength(mFir.Latency());
}

int PlendorV4::ComputeLatency() const { return LatencyAt(mOversampler.CurrentFactor()); }

int PlendorV4::LatencyAt(int factor) const {
  // The oversampler's own delay (0 for no factor), then the FIR's, counted at the host rate.
  const int a = mOversampler.Latency(factor);
  const int k = OversamplingFactor(mCache.osMode);
  if (mCache.filterMode == 0) return a;
  // The FIR latency is in oversampled samples: 4096 at factor 4 adds 1024 host samples to the
  // oversampler's own delay.
  return a + mFir.Latency() / k;
}

void PlendorV4::BuildFirImpulses(double hostRate) {
  FirBandSettings bands[kNumBands];
  for (int b = 0; b < kNumBands; ++b) {
    bands[b].active = mCache.bandActive[b] != 0;
    bands[b].type = mCache.bandType[b];
    bands[b].routing = mCache.bandRouting[b];
    bands[b].slope = mCache.bandSlope[b];
    bands[b].gain = mCache.bandGain[b];
    bands[b].frequency = mCache.bandFreq[b];
    bands[b].q = mCache.bandQ[b];
    bands[b].solo = mCache.bandSolo[b] != 0;
  }
  mFir.Build(mDesignL, mDesignR, bands, kNumBands, hostRate, OversamplingFactor(mCache.osMode),
             mCache.filterMode);
}

// Returns true only when impulses were built and staged now. During a replay it marks the build
// pending, keeps any reset request and sets the latency ahead, then returns false.
bool PlendorV4::StageFirImpulses(bool reset, bool force, double hostRate) {
  if (mReplayDepth > 0) {
    // Building costs up to tens of milliseconds at 4x; a replay would do it for every band
    // parameter. The end of the replay builds once from the last values.
    mDeferredFir.pending = true;
    mDeferredFir.reset = mDeferredFir.reset || reset;
    mFir.SetLatencyAhead(mCache.filterMode, force);
    return false;
  }
  BuildFirImpulses(hostRate);
  mFir.Stage(mCache.filterMode, reset, force, std::max(1, mCachedInChannels));
  // The dry delays clear the room for the new latency before the commit that sets it.
  for (DelayLine* d : {&mDryDelayL, &mDryDelayR}) d->PrepareLength(mFir.Latency());
  return true;
}

void PlendorV4::CommitFirImpulses() {
  // The dry delays follow the FIR only when Commit reports true; the engine mode records the
  // cached mode either way.
  if (mFir.Commit()) SetDryDelays();
  mEngineFilterMode = mCache.filterMode;
}

void PlendorV4::SetDryDelays() {
  for (DelayLine* d : {&mDryDelayL, &mDryDelayR})
    if (d->Length() != mFir.Latency()) d->SetLength(std::min(mFir.Latency(), d->Capacity()));
}
