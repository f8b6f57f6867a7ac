// The audio thread's work for one host block.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/host_identification.h"
#include "core/plendor_v4.h"
#include "engine/db_gain.h"
#include "engine/meter_feed.h"

namespace {

// The analyser's one value of a channel pair.
double ReduceForAnalyser(int mode, double a, double b) {
  switch (mode) {
    case 1: return a;
    case 2: return b;
    case 4: return (a - b) / 2.0;
    default: return (a + b) / 2.0;  // "All" and "Mid"
  }
}

}  // namespace

bool PlendorV4::BypassTarget() const { return mCache.filterBypass > 0 || GetBypassed(); }

void PlendorV4::ProcessAudio(double** inputs, double** outputs, int frames) {
  // Before the lock: the host's listener may wait for its main thread, which may be
  // waiting for this lock to change a parameter.
  if (GetHost() == kHostProTools && mPendingLatency != GetLatency()) ReportLatency(mPendingLatency);

  std::lock_guard<std::mutex> lock(mMutex);

  if (mAudioAfresh && frames > 0) {
    SettleToSettings();
    mAudioAfresh = false;
  }

  // A block larger than the engine was set up for runs in pieces that fit its buffers.
  const int piece = std::max(1, mInputWork.Length());
  const int nIn = std::min(NInChansConnected(), 4);
  const int nOut = std::min(NOutChansConnected(), 4);
  double* in[4] = {};
  double* out[4] = {};
  for (int offset = 0; offset < frames; offset += piece) {
    for (int c = 0; c < nIn; ++c) in[c] = inputs[c] + offset;
    for (int c = 0; c < nOut; ++c) out[c] = outputs[c] + offset;
    ProcessPiece(in, out, std::min(piece, frames - offset));
  }
}

void PlendorV4::ProcessPiece(double** inputs, double** outputs, int frames) {
  const int nIn = NInChansConnected();
  const int nOut = NOutChansConnected();
  double** in = mInputWork.Get();
  double** work = mOutputWork.Get();

  // A host's NaN or infinity would stay in every filter, delay and meter it reached.
  CopyFiniteChannelBuffers(inputs, in, frames, std::min(nIn, 4));

  // The road writes the host's outputs (the input is a copy by now); a mono instance's
  // second output and the meters' feeds are work buffers.
  double* out[2] = {outputs[0], nOut >= 2 ? outputs[1] : work[1]};
  const MeterBank meters{mMeterA, mMeterB, mOverA, mOverB};
  const int meterMode = mCache.mainMeterChannelMode;
  double* meterL = work[2];
  double* meterR = work[3];
  if (nIn >= 2 && mInMeterDelayL.Length() == 0 && mInMeterDelayR.Length() == 0) {
    FeedInputMetersBlock(meters, meterMode, in[0], in[1], frames);
  } else {
    mInMeterDelayL.Process(in[0], meterL, frames);
    if (nIn >= 2) {
      mInMeterDelayR.Process(in[1], meterR, frames);
    } else {
      std::fill(meterR, meterR + frames, 0.0);
      mInMeterDelayR.Process(meterR, meterR, frames);
    }
    FeedInputMetersBlock(meters, meterMode, meterL, meterR, frames);
  }

  double* coreIn[2] = {in[0], nIn == 2 && nOut == 2 ? in[1] : in[0]};
  const int factor = mOversampler.CurrentFactor();
  if (factor <= 1) {
    ProcessEq(coreIn, out, frames, nIn, nOut);
  } else {
    int n = 0;
    for (int c = 0; c < nIn && c < 2; ++c) n = mOversampler.Upsample(c, coreIn[c], frames);
    double** up = mOversampler.UpsampledChannels();
    double* upIn[2] = {up[0], nIn == 2 && nOut == 2 ? up[1] : up[0]};
    ProcessEq(upIn, mOversampler.ProcessingChannels(), n, nIn, nOut);
    int m = 0;
    for (int c = 0; c < nOut && c < 2; ++c) m = mOversampler.Downsample(c, mOversampler.ProcessingChannels()[c], n);
    // The stages return a whole block. Were they ever to return less, it would be the
    // block's end, behind silence, so that the latency holds.
    m = std::clamp(m, 0, frames);
    ClearChannelBuffers(out, frames - m, 2);
    CopyChannelBuffers(mOversampler.DownsampledChannels(), out, m, std::min(nOut, 2), frames - m);
  }

  if (mCache.phase != 0) {
    for (int c = 0; c < std::min(nOut, 2); ++c)
      for (int i = 0; i < frames; ++i) out[c][i] = -out[c][i];
  }

  if (mMatcher.Mode() == 0) {
    // Switched off, the matcher's gain is the manual one, the same for the whole block.
    const double g = mManualGain(mMatcher.ManualGain());
    if (g != 1.0) {
      for (int c = 0; c < std::min(nOut, 2); ++c)
        for (int i = 0; i < frames; ++i) out[c][i] *= g;
    }
  } else {
    for (int i = 0; i < frames; ++i) {
      const double inR = nIn >= 2 ? in[1][i] : 0.0;
      const double outR = nOut >= 2 ? out[1][i] : 0.0;
      const double g = mMatcher.ComputeGain(true, in[0][i], inR, out[0][i], outR);
      out[0][i] *= g;
      if (nOut >= 2) out[1][i] *= g;
    }
  }

  const bool feedOn = mCache.hold != 1 && mCache.filterBypass <= 0 && !GetBypassed() &&
                      !GetRenderingOffline() && GraphicsExist() && mEditorOpen;
  if (feedOn) {
    for (int i = 0; i < frames; ++i) {
      const double inB = nIn >= 2 ? in[1][i] : in[0][i];
      const double outB = nOut >= 2 ? out[1][i] : out[0][i];
      FeedAnalyser(in[0][i], inB, out[0][i], outB);
    }
  } else {
    mFrameQueue.RequestDiscard();
  }

  const bool listening = mCache.listenActive;
  const double gain = listening ? 1.0 : mOutputGain(mCache.outputGain);
  const double gainL = listening ? 1.0 : mOutputLGain(mCache.outputLGain);
  const double gainR = listening ? 1.0 : mOutputRGain(mCache.outputRGain);
  const int dual = mCache.dualGainMode;
  if (dual == 0 || dual == 1) {
    const double gl = dual == 0 ? gain : gainL;
    const double gr = dual == 0 ? gain : gainR;
    if (gl != 1.0)
      for (int i = 0; i < frames; ++i) out[0][i] *= gl;
    if (nOut >= 2 && gr != 1.0)
      for (int i = 0; i < frames; ++i) out[1][i] *= gr;
  }

  if (nOut < 2) std::fill(meterR, meterR + frames, 0.0);
  FeedOutputMetersBlock(meters, meterMode, out[0], nOut >= 2 ? out[1] : meterR, frames);

  if (mEditorOpen) CountMeterRefresh(frames);
}

void PlendorV4::FeedAnalyser(double preA, double preB, double postA, double postB) {
  if (mFillCount >= kSpectrumFrameSamples) {
    mFillFrame.controlTag = kCtrlTagSpectrum;
    mFillFrame.channelCount = 3;
    mFillFrame.channelOffset = 0;
    mFillFrame.size1 = kSpectrumFrameSamples;
    mFillFrame.size2 = kSpectrumFrameSamples;
    mFillFrame.sampleRate = float(mCachedSampleRate);
    mFillFrame.flag = 0;
    mFrameQueue.Push(mFillFrame);
    mFillCount = 0;
  }
  const int mode = mCache.analyserMode;
  const double pre = mAnalyserDelay.Step(ReduceForAnalyser(mode, preA, preB));
  const double post = ReduceForAnalyser(mode, postA, postB);
  mFillFrame.samples[0][mFillCount] = float(pre);
  mFillFrame.samples[2][mFillCount] = float(post);
  ++mFillCount;
}

void PlendorV4::CountMeterRefresh(int frames) {
  mMeterRefreshCounter += frames;
  if (mMeterRefreshCounter >= mMeterRefreshPeriod) {
    mMeterRefreshCounter %= mMeterRefreshPeriod;
    mMeterRefresh = true;
  }
  mLedRefreshCounter += frames;
  if (mLedRefreshCounter >= mLedRefreshPeriod) {
    mLedRefreshCounter %= mLedRefreshPeriod;
    mLedRefresh = true;
  }
}

void PlendorV4::ProcessEq(double** in, double** out, int frames, int inputChannels, int outputChannels) {
  if (mEngineFilterMode == 0) ProcessEqZeroLatency(in, out, frames, outputChannels);
  else ProcessEqFir(in, out, frames, inputChannels, outputChannels);
}

bool PlendorV4::BandOn(int b, bool anySolo) const { return mSwitches.TakesPart(b, anySolo); }

void PlendorV4::StepBandFade(int b, bool anySolo) { mFades[b].Step(BandOn(b, anySolo) ? 1.0 : 0.0); }

bool PlendorV4::BandsAreSettled(bool anySolo) const {
  for (int b = 0; b < kNumBands; ++b) {
    if (mFades[b].mode != (BandOn(b, anySolo) ? BandFade::kOn : BandFade::kOff)) return false;
  }
  return true;
}

// One pass over a block, every band at a settled fade: the bands of `first` routing run
// on `a` through `bankA` and those of `second` on `b` through `bankB`, in band order. Band
// after band over the whole block gives what sample after sample gives, bit for bit; runs
// of bands that are only sections go through the SIMD cascade together.
void PlendorV4::RunPassAsBlock(EqBand* bankA, EqBand* bankB, int routeA, int routeB, int routeBoth,
                               const bool* on, const int* routing, double* a, double* b, int frames) {
  BiquadSection* chainA[SectionCascade::kMaxSectionsPerChannel];
  BiquadSection* chainB[SectionCascade::kMaxSectionsPerChannel];
  int countA = 0, countB = 0;
  auto flush = [&] {
    if (countA + countB == 0) return;
    mCascade.SetChains(chainA, countA, chainB, countB);
    mCascade.Process(a, b, frames);
    countA = countB = 0;
  };
  BiquadSection* sections[EqBand::kMaxSections + 2];
  for (int j = 0; j < kNumBands; ++j) {
    if (!on[j]) continue;
    const bool toA = routing[j] == routeA || routing[j] == routeBoth;
    const bool toB = routing[j] == routeB || routing[j] == routeBoth;
    if (!toA && !toB) continue;
    const int nA = toA ? bankA[j].SectionChain(sections) : 0;
    if (nA >= 0 && toA) {
      for (int k = 0; k < nA; ++k) chainA[countA++] = sections[k];
    }
    const int nB = toB ? bankB[j].SectionChain(sections) : 0;
    if (nB >= 0 && toB) {
      for (int k = 0; k < nB; ++k) chainB[countB++] = sections[k];
    }
    if (nA >= 0 && nB >= 0) continue;
    // A band that is not only sections runs on its own, after what came before it.
    flush();
    if (nA < 0 && nB < 0) {
      EqBand::ProcessStereoBlock(bankA[j], bankB[j], a, b, frames);
    } else if (nA < 0) {
      for (int i = 0; i < frames; ++i) a[i] = bankA[j].ProcessSample(a[i]);
    } else {
      for (int i = 0; i < frames; ++i) b[i] = bankB[j].ProcessSample(b[i]);
    }
  }
  flush();
}

void PlendorV4::RunBandsAsBlock(double** in, double** out, int frames, bool anySolo, const int* routing) {
  bool on[kNumBands];
  bool leftRight = false, midSide = false;
  for (int j = 0; j < kNumBands; ++j) {
    on[j] = BandOn(j, anySolo);
    leftRight = leftRight || (on[j] && routing[j] >= 0 && routing[j] <= 2);
    midSide = midSide || (on[j] && (routing[j] == 3 || routing[j] == 4));
    // The road steps every fade twice a sample; a settled fade that reached its target
    // exactly stays there, so only one still converging needs the steps.
    BandFade& f = mFades[j];
    const double target = on[j] ? 1.0 : 0.0;
    if (f.state != target)
      for (int i = 0; i < 2 * frames; ++i) f.Step(target);
  }
  double* L = out[0];
  double* R = out[1];
  // A pass with no band is not run; the conversions around the second one still are
  // (they round), in one pass over the block when nothing runs between them.
  const double* l = in[0];
  const double* r = in[1];
  if (leftRight) {
    std::copy(in[0], in[0] + frames, L);
    std::copy(in[1], in[1] + frames, R);
    RunPassAsBlock(mBandsL, mBandsR, 1, 2, 0, on, routing, L, R, frames);
    l = L;
    r = R;
  }
  if (midSide) {
    for (int i = 0; i < frames; ++i) {
      const double m = (l[i] + r[i]) / 2.0, s = (l[i] - r[i]) / 2.0;
      L[i] = m;
      R[i] = s;
    }
    RunPassAsBlock(mBandsL, mBandsR, 3, 4, -1, on, routing, L, R, frames);
    for (int i = 0; i < frames; ++i) {
      const double m = L[i], s = R[i];
      L[i] = m + s;
      R[i] = m - s;
    }
  } else {
    for (int i = 0; i < frames; ++i) {
      const double m = (l[i] + r[i]) / 2.0, s = (l[i] - r[i]) / 2.0;
      L[i] = m + s;
      R[i] = m - s;
    }
  }
  if (mBypass.state != 0.0)
    for (int i = 0; i < frames; ++i) mBypass.Step(0.0);
}

void PlendorV4::ProcessEqZeroLatency(double** in, double** out, int frames, int outputChannels) {
  const double target = BypassTarget() ? 1.0 : 0.0;
  const bool listening = mCache.listenActive;
  const bool anySolo = mSwitches.AnySolo();
  const int* routing = mSwitches.routing;
  const bool stereoOut = outputChannels >= 2;
  if (!listening && target == 0.0 && mBypass.ProcessedOnly() && BandsAreSettled(anySolo)) {
    RunBandsAsBlock(in, out, frames, anySolo, routing);
    return;
  }

  for (int i = 0; i < frames; ++i) {
    const double inL = in[0][i];
    const double inR = in[1][i];
    mBypass.Step(target);
    const bool fading = mBypass.Fading();
    if (target == 1.0 && !fading) {
      out[0][i] = inL;
      if (stereoOut) out[1][i] = inR;
      continue;
    }

    double pL, pR;
    if (listening) {
      pL = mListen.ProcessLeft(inL);
      pR = mListen.ProcessRight(inR);
    } else {
      double L = inL, R = inR;
      for (int b = 0; b < kNumBands; ++b) {
        StepBandFade(b, anySolo);
        const BandFade& f = mFades[b];
        if (f.mode == BandFade::kOff) continue;
        const int r = routing[b];
        if (r > 2) continue;
        const double c = f.current;
        if (r == 0 || r == 1) {
          const double y = mBandsL[b].ProcessSample(L);
          L = f.mode == BandFade::kOn ? y : y * c + (1.0 - c) * L;
        }
        if (r == 0 || r == 2) {
          const double y = mBandsR[b].ProcessSample(R);
          R = f.mode == BandFade::kOn ? y : y * c + (1.0 - c) * R;
        }
      }
      double M = (L + R) / 2.0, S = (L - R) / 2.0;
      for (int b = 0; b < kNumBands; ++b) {
        StepBandFade(b, anySolo);
        const BandFade& f = mFades[b];
        if (f.mode == BandFade::kOff) continue;
        const int r = routing[b];
        const double c = f.current;
        if (r == 3) {
          const double y = mBandsL[b].ProcessSample(M);
          M = f.mode == BandFade::kOn ? y : y * c + (1.0 - c) * M;
        } else if (r == 4) {
          const double y = mBandsR[b].ProcessSample(S);
          S = f.mode == BandFade::kOn ? y : y * c + (1.0 - c) * S;
        }
      }
      pL = M + S;
      pR = M - S;
    }
    if (fading) {
      out[0][i] = mBypass.Mix(inL, pL);
      if (stereoOut) out[1][i] = mBypass.Mix(inR, pR);
    } else {
      out[0][i] = pL;
      if (stereoOut) out[1][i] = pR;
    }
  }
}

void PlendorV4::ProcessEqFir(double** in, double** out, int frames, int inputChannels, int outputChannels) {
  const double target = BypassTarget() ? 1.0 : 0.0;
  const bool listening = mCache.listenActive;
  const bool stereoOut = outputChannels >= 2;
  // The dry pair is read after the convolution, which may write its output over it: the
  // road always hands it distinct buffers (the host's outputs or the oversampler's).
  double* dryL = in[0];
  double* dryR = in[1];
  assert(out[0] != dryL && out[0] != dryR && out[1] != dryL && out[1] != dryR);
  mFir.Process(in, std::min(inputChannels, 2), out, std::min(outputChannels, 2), frames);
  if (target == 0.0 && mBypass.state == 0.0 && !listening) {
    // Nothing but the convolution is heard; the dry delays only move on.
    mDryDelayL.Process(dryL, nullptr, frames);
    mDryDelayR.Process(dryR, nullptr, frames);
    return;
  }
  for (int i = 0; i < frames; ++i) {
    mBypass.Step(target);
    const bool fading = mBypass.Fading();
    const double dl = mDryDelayL.Step(dryL[i]);
    const double dr = mDryDelayR.Step(dryR[i]);
    if (target == 1.0 && !fading) {
      out[0][i] = dl;
      if (stereoOut) out[1][i] = dr;
      continue;
    }
    double pL = out[0][i], pR = stereoOut ? out[1][i] : out[0][i];
    if (listening) {
      pL = mListen.ProcessLeft(dl);
      pR = mListen.ProcessRight(dr);
    }
    if (fading) {
      out[0][i] = mBypass.Mix(dl, pL);
      if (stereoOut) out[1][i] = mBypass.Mix(dr, pR);
    } else {
      out[0][i] = pL;
      if (stereoOut) out[1][i] = pR;
    }
  }
}
