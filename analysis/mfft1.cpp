/*
 * Takes samples in two ways. AnalyseBlock frames the selected signal directly every N samples and
 * turns each frame's magnitudes into band means with per-band statistics. FeedHistory and
 * FeedThroughDelay write every input into a ring of its own, and AnalyseHistory or AnalyseWithHop
 * later read the selected signal back from the rings to update per-bin average and smoothed
 * spectra, which MapBands turns into bands. Both ways share mFrames[0] as the sliding frame,
 * mFrameCount and the band arrays. Init sizes everything from N, inputs, resolution and sample
 * rate, while the time constant and delay are set apart from it.
 */
#include "analysis/mfft1.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "analysis/band_routines.h"
#include "engine/fft.h"
#include "engine/window.h"

namespace {

constexpr double kWindowLift = 3.548133892335754;  // +11 dB
constexpr double kDefaultExponent = -0.22675736961451248;  // -1/4.41
// Capacity of each delay line, allocated once by the constructor; the delay parameter is clamped
// to it.
constexpr int kDelayCapacity = 65536;
constexpr int kMaxHalfSize = 1 << 24;
constexpr int kFirstBandIndex = 80;   // 10 Hz
constexpr int kLastBandIndex = 347;   // 21800 Hz, shown as 22050 Hz
constexpr double kTopBandHz = 22050.0;
constexpr double kShortestTime = 0.001;
constexpr double kHoldFromTime = 9.998;
// Only the history path restarts the frame count at this limit.
constexpr int64_t kFrameCountLimit = 2147483645;
constexpr int kMaxHistory = 1 << 30;

int ToInt(double v) {
  return v > static_cast<double>(INT_MIN) - 1.0 && v < static_cast<double>(INT_MAX) + 1.0
             ? static_cast<int>(v)
             : 0;
}

// Nominal step of a resolution index: 8, 8, 4, 2, 1 for 1..5; 8 otherwise.
int StepForResolution(int resolution) {
  static constexpr int kStep[6] = {8, 8, 8, 4, 2, 1};
  return resolution >= 0 && resolution <= 5 ? kStep[resolution] : 8;
}

}  // namespace

// With the default exponent both coefficients are 10^(-1/4.41), about 0.59, until a time constant
// is set.
CMFFT1::CMFFT1()
    : mReleaseCoeff(std::pow(10.0, kDefaultExponent)),
      mAttackCoeff(std::pow(10.0, kDefaultExponent)) {
  for (DelayLine* d : {&mDelayA, &mDelayB}) {
    d->Allocate(kDelayCapacity);
    d->SetLength(0);
  }
  // Init reads the band frequencies from mNominal, so the table is copied before it.
  mNominal = kNominalFrequencies;
  Init();
}

void CMFFT1::SetNumInputs(int n) {
  mNumInputs = n;
  Init();
}

void CMFFT1::SetNumOutputs(int n) { mNumOutputs = n; }

void CMFFT1::SetSampleRate(double fs) {
  mSampleRate = fs;
  Init();
}

void CMFFT1::Init() {
  const int n = mHalfSize;
  const int inputs = std::max(0, static_cast<int>(mNumInputs));
  mFrameSize = 2 * n;
  mFill = 0;
  mFftBuffer.assign(mFrameSize + 2, 0.0);
  for (auto* a : {&mMagnitude, &mSmoothedBins, &mAverageBins, &mBandMeans, &mZeroBinsA,
                  &mZeroBinsB}) {
    a->assign(n, 0.0);
  }
  // The block analysis needs the first frame even without inputs.
  mFrames.assign(std::max(1, inputs), std::vector<double>(mFrameSize, 0.0));
  mFrameCount = 1;

  double* w = MakeWindow(static_cast<unsigned>(mFrameSize), kWindow_FlatTop, true);
  mWindow.assign(w, w + mFrameSize);
  delete[] w;
  for (double& v : mWindow) v *= kWindowLift;

  const double length = 2.0 * mSampleRate;
  // Two seconds per input, for example 96000 samples at 48 kHz; a rate giving under 1 sample, or
  // 2^30 or more, gives length 0, and the history path then does nothing.
  mHistoryLength = length >= 1.0 && length < kMaxHistory ? static_cast<int>(length) : 0;
  // One ring per input and none without inputs, while mFrames keeps at least one frame.
  mHistory.assign(inputs, std::vector<double>(mHistoryLength, 0.0));
  mHistoryWrite = mHistoryRead = mHistoryPending = 0;
  mSampleScratch.assign(inputs, 0.0);

  mBandsPerOctave = BandsPerOctaveForResolution(mResolution);
  const int step = StepForResolution(mResolution);
  mBandFreqs.clear();
  // Every step-th nominal frequency from index 80 to 347: step 8 gives indices 80, 88 … 344, which
  // is 34 bands, and step 1 gives 268; the last is then shown as 22050 Hz.
  for (int i = kFirstBandIndex; i <= kLastBandIndex; i += step) mBandFreqs.push_back(mNominal[i]);
  mNumBands = static_cast<int>(mBandFreqs.size());
  mBandFreqs.back() = kTopBandHz;
  mBandAverage.assign(mNumBands, 0.0);
  mBandSmoothed.assign(mNumBands, 0.0);
  mZeroBands.assign(mNumBands, 0.0);
  mBandFreqsOut = mBandFreqs;
  mNewData = 0;
}

// Unlike Init this keeps buffers and sizes, but it also clears frames and sample history; the
// delay lines are not touched.
void CMFFT1::Clear() {
  for (auto& f : mFrames) std::fill(f.begin(), f.end(), 0.0);
  for (auto* a : {&mMagnitude, &mSmoothedBins, &mAverageBins, &mBandMeans, &mBandAverage,
                  &mBandSmoothed}) {
    std::fill(a->begin(), a->end(), 0.0);
  }
  for (auto& h : mHistory) std::fill(h.begin(), h.end(), 0.0);
  mHistoryWrite = mHistoryRead = mHistoryPending = 0;
  mFill = 0;
  mFrameCount = 1;
  mNewData = 0;
  mBandFreqsOut = mBandFreqs;
}

void CMFFT1::SetTimeConstant(double seconds) {
  mHold = false;
  mTimeFloored = false;
  // The negated comparison floors NaN to 1 ms as well.
  if (!(seconds >= kShortestTime)) {
    seconds = kShortestTime;
    mTimeFloored = true;
  }
  mTimeConstant = seconds;
  // With N 4096, fs 44100 and 1 s, release is 10^(-0.093) ≈ 0.81 and attack, with a tenth of the
  // time, is 10^(-0.93) ≈ 0.12. N and fs are read only here, so later changes to either do not
  // recompute these.
  mReleaseCoeff = std::pow(10.0, -mHalfSize / (seconds * mSampleRate));
  mAttackTime = seconds / 10.0;
  mAttackCoeff = std::pow(10.0, -mHalfSize / (mAttackTime * mSampleRate));
  // Above 9.998 s the history smoothing becomes a maximum hold.
  if (seconds > kHoldFromTime) {
    mHold = true;
    mReleaseCoeff = 1.0;
    mAttackCoeff = 0.0;
  }
}

void CMFFT1::SetParam(int code, double value) {
  switch (code) {
    case kMfft1Param_HalfSize: {
      const int n = ToInt(value);
      if (n < 2 || n > kMaxHalfSize || (n & (n - 1)) != 0) return;
      mHalfSize = n;
      Init();
      return;
    }
    case kMfft1Param_Resolution:
      mResolution = ToInt(value);
      Init();
      return;
    case kMfft1Param_BandMode:
      mBandMode = ToInt(value);
      Init();
      return;
    case kMfft1Param_ChannelSelect:
      mChannelSelect = ToInt(value);
      return;
    case kMfft1Param_Clear:
      Clear();
      return;
    case kMfft1Param_TimeConstant:
      SetTimeConstant(value);
      return;
    case kMfft1Param_Delay: {
      // Negative values become 0 and both lines are capped at their capacity.
      const int delay = std::max(0, ToInt(value));
      mDelayA.SetLength(std::min(delay, mDelayA.Capacity()));
      mDelayB.SetLength(std::min(delay, mDelayB.Capacity()));
      return;
    }
    default:
      return;
  }
}

double CMFFT1::GetParam(int code) const {
  switch (code) {
    case kMfft1Param_HalfSize: return mHalfSize;
    case kMfft1Param_Resolution: return mResolution;
    case kMfft1Param_BandMode: return mBandMode;
    default: return 0.0;
  }
}

double CMFFT1::GetInfo(int code) const {
  switch (code) {
    case kMfft1Info_Resolution: return mResolution;
    case kMfft1Info_HalfSize: return mHalfSize;
    case kMfft1Info_NewData: return mNewData;
    case kMfft1Info_NumBands: return mNumBands;
    default: return 0.0;
  }
}

const double* CMFFT1::GetBuffer(int code) const {
  switch (code) {
    case kMfft1Buffer_Magnitude: return mMagnitude.data();
    case kMfft1Buffer_ZeroBinsA: return mZeroBinsA.data();
    case kMfft1Buffer_ZeroBinsB: return mZeroBinsB.data();
    case kMfft1Buffer_BandFreqs: return mBandFreqsOut.data();
    case kMfft1Buffer_BandAverage: return mBandAverage.data();
    case kMfft1Buffer_BandSmoothed: return mBandSmoothed.data();
    case kMfft1Buffer_ZeroBands: return mZeroBands.data();
    case kMfft1Buffer_SmoothedBins: return mSmoothedBins.data();
    case kMfft1Buffer_AverageBins: return mAverageBins.data();
    default: return nullptr;
  }
}

bool CMFFT1::GetName(char* out) const {
  std::memcpy(out, "CMFFT1", 7);
  return true;
}

void CMFFT1::Process(double** inputs, double** outputs, int frames) {
  if (frames <= 0) return;
  if (outputs != nullptr && outputs != inputs) {
    const int copies = std::min(mNumInputs, mNumOutputs);
    for (int c = 0; c < copies; ++c) {
      if (outputs[c] != inputs[c]) std::copy(inputs[c], inputs[c] + frames, outputs[c]);
    }
  }
  AnalyseBlock(inputs, frames);
}

// Select -1 sums all inputs; any other value outside 0 to inputs - 1 gives silence.
double CMFFT1::SelectedSample(double** inputs, int k) const {
  if (mChannelSelect == -1) {
    double sum = 0.0;
    for (int c = 0; c < mNumInputs; ++c) sum += inputs[c][k];
    return sum;
  }
  return mChannelSelect >= 0 && mChannelSelect < mNumInputs ? inputs[mChannelSelect][k] : 0.0;
}

// Same rule as SelectedSample, applied over the rings when the history is read, not when it is
// written.
double CMFFT1::SelectedHistorySample(int position) const {
  const int rings = static_cast<int>(mHistory.size());
  if (mChannelSelect == -1) {
    double sum = 0.0;
    for (int c = 0; c < rings; ++c) sum += mHistory[c][position];
    return sum;
  }
  return mChannelSelect >= 0 && mChannelSelect < rings ? mHistory[mChannelSelect][position] : 0.0;
}

void CMFFT1::MagnitudeOfFrame(const double* frame, double* out) {
  double* buf = mFftBuffer.data();
  for (int j = 0; j < mFrameSize; ++j) buf[j] = frame[j] * mWindow[j];
  buf[mFrameSize] = 0.0;
  buf[mFrameSize + 1] = 0.0;
  // Always the direct transform, without a plan; out must hold N values.
  RealFft(buf, mFrameSize, +1);
  for (int i = 0; i < mHalfSize; ++i) {
    const double re = buf[2 * i], im = buf[2 * i + 1];
    out[i] = std::sqrt(re * re + im * im);
  }
}

void CMFFT1::CountFrame(bool restartAtLimit) {
  ++mFrameCount;
  if (restartAtLimit && mFrameCount > kFrameCountLimit) mFrameCount = 1;
  mNewData = 1;
}

void CMFFT1::AnalyseBlock(double** inputs, int frames) {
  const int n = mHalfSize;
  double* frame = mFrames[0].data();
  for (int k = 0; k < frames; ++k) {
    // mFill carries over between calls, so a frame completes every N samples regardless of block
    // size.
    frame[n + mFill] = SelectedSample(inputs, k);
    if (++mFill < n) continue;
    mFill = 0;
    MagnitudeOfFrame(frame, mMagnitude.data());
    // The newer half slides down right after the transform, before the band update, so the next
    // frame overlaps this one by N.
    std::copy(frame + n, frame + mFrameSize, frame);
    AverageBinsToBands(mMagnitude.data(), n, mBandFreqs.data(), mNumBands, mBandMeans.data(),
                       mSampleRate);
    // With N 4096, fs 44100 and a 1 s time constant, x ≈ 0.81.
    const double x = std::pow(10.0, -n / (mSampleRate * mTimeConstant));
    // mFrameCount is shared with the history analysis, so feeding both ways changes each other's
    // averaging weight.
    const double f = static_cast<double>(mFrameCount);
    for (int b = 0; b < mNumBands; ++b) {
      const double band = mBandMeans[b];
      if (mBandMode == 2) {
        // A running mean: with f 1 the mean is the band itself, with f 2 it is half old plus half
        // new.
        mBandAverage[b] = (mBandAverage[b] * (f - 1.0) + band) / f;
        mBandSmoothed[b] = (mBandSmoothed[b] - band) * x + band;
      } else if (mBandMode == 3) {
        // Mode 3 keeps the maximum; other modes leave the band arrays untouched.
        mBandAverage[b] = std::max(mBandAverage[b], band);
      }
    }
    CountFrame(false);
  }
}

void CMFFT1::WriteHistory(const double* values, int count) {
  if (mHistoryLength == 0 || mHistoryPending == mHistoryLength) return;  // full: dropped
  for (int c = 0; c < count; ++c) mHistory[c][mHistoryWrite] = values[c];
  mHistoryWrite = mHistoryWrite + 1 < mHistoryLength ? mHistoryWrite + 1 : 0;
  ++mHistoryPending;
}

// Sample k of every ring's input into v, as mid and side when asked.
void CMFFT1::LoadSample(double** inputs, int k, int rings, bool midSide, double* v) {
  for (int c = 0; c < rings; ++c) v[c] = inputs[c][k];
  if (midSide) {
    const double l = v[0], r = v[1];
    v[0] = (l + r) / 2.0;
    v[1] = (l - r) / 2.0;
  }
}

void CMFFT1::FeedHistory(double** inputs, int frames, bool midSide) {
  const int rings = static_cast<int>(mHistory.size());
  double* v = mSampleScratch.data();
  // Mid and side need two rings; with fewer, the samples go in unchanged.
  const bool ms = midSide && rings >= 2;
  for (int k = 0; k < frames; ++k) {
    LoadSample(inputs, k, rings, ms, v);
    WriteHistory(v, rings);
  }
  AnalyseHistory();
}

// Writes the history without analysing it; AnalyseHistory or AnalyseAtDisplayRate consumes it
// later.
void CMFFT1::FeedThroughDelay(double** inputs, int frames, bool midSide) {
  const int rings = static_cast<int>(mHistory.size());
  double* v = mSampleScratch.data();
  const bool ms = midSide && rings >= 2;
  for (int k = 0; k < frames; ++k) {
    LoadSample(inputs, k, rings, ms, v);
    // The delays act after the mid/side step and only on rings 0 and 1; further rings go in
    // undelayed.
    if (rings >= 1) v[0] = mDelayA.Step(v[0]);
    if (rings >= 2) v[1] = mDelayB.Step(v[1]);
    WriteHistory(v, rings);
  }
}

void CMFFT1::AnalyseHistoryFrame(double riseCoeff, double fallCoeff) {
  MagnitudeOfFrame(mFrames[0].data(), mMagnitude.data());
  const double f = static_cast<double>(mFrameCount);
  for (int i = 0; i < mHalfSize; ++i) {
    const double m = mMagnitude[i];
    mAverageBins[i] = (mAverageBins[i] * (f - 1.0) + m) / f;
    const double s = mSmoothedBins[i];
    if (mHold) {
      mSmoothedBins[i] = std::max(s, m);
    } else {
      // The rise coefficient applies when the bin grows: s 0, m 1 and rise 0.12 give 0.88.
      const double c = m > s ? riseCoeff : fallCoeff;
      mSmoothedBins[i] = (s - m) * c + m;
    }
  }
  CountFrame(true);
}

void CMFFT1::AnalyseHistory() {
  const int n = mHalfSize;
  // Needs more than N samples pending: with N 4096, exactly 4096 waits, while 10000 analyses two
  // frames and leaves 1808.
  if (mHistoryLength == 0 || mHistoryPending <= n) return;
  double* frame = mFrames[0].data();
  for (int frames = mHistoryPending / n; frames > 0; --frames) {
    for (int i = 0; i < n; ++i) {
      frame[n + i] = SelectedHistorySample(mHistoryRead);
      mHistoryRead = mHistoryRead + 1 < mHistoryLength ? mHistoryRead + 1 : 0;
    }
    mHistoryPending -= n;
    AnalyseHistoryFrame(mAttackCoeff, mReleaseCoeff);
    std::copy(frame + n, frame + mFrameSize, frame);
  }
}

void CMFFT1::AnalyseWithHop(double hop) {
  // The frame slides by N / 8 samples whatever hop is; hop only sets the coefficients.
  const int step = std::max(1, mHalfSize / 8);
  if (mHistoryLength == 0 || mHistoryPending <= step) return;
  const double perStep = hop / 8.0;
  // At fs 48000, as from AnalyseAtDisplayRate, with 1 s: hop 800, perStep 100, rise 10^(-100/240)
  // ≈ 0.38, fall 10^(-100/480) ≈ 0.62.
  const double rise = std::pow(10.0, -perStep / (mTimeConstant / 200.0 * mSampleRate));
  const double fall = std::pow(10.0, -perStep / (mTimeConstant / 100.0 * mSampleRate));
  double* frame = mFrames[0].data();
  // New samples go into the last step slots, so each frame reuses 2N - step samples of the one
  // before.
  const int tail = mFrameSize - step;
  for (int frames = mHistoryPending / step; frames > 0; --frames) {
    for (int i = 0; i < step; ++i) {
      frame[tail + i] = SelectedHistorySample(mHistoryRead);
      mHistoryRead = mHistoryRead + 1 < mHistoryLength ? mHistoryRead + 1 : 0;
    }
    mHistoryPending -= step;
    AnalyseHistoryFrame(rise, fall);
    std::copy(frame + step, frame + mFrameSize, frame);
  }
}

void CMFFT1::AnalyseAtDisplayRate() {
  // MapBands then overwrites the band average and smoothed arrays that AnalyseBlock also writes in
  // modes 2 and 3.
  AnalyseWithHop(mSampleRate / 60.0);
  MapBands();
}

void CMFFT1::MapBands() {
  AverageBinsToBands(mSmoothedBins.data(), mHalfSize, mBandFreqs.data(), mNumBands,
                     mBandSmoothed.data(), mSampleRate);
  AverageBinsToBands(mAverageBins.data(), mHalfSize, mBandFreqs.data(), mNumBands,
                     mBandAverage.data(), mSampleRate);
}

double CMFFT1::QueryNominalTable(int row, int col, int type, double a, double b) const {
  return ::QueryNominalTable(mNominal.data(), row, col, type, a, b);
}

int CMFFT1::CountLogBands(double ratio, int bands, double low, double high) {
  return ::CountLogBands(ratio, bands, low, high);
}

void CMFFT1::MakeLogBands(double* out, double ratio, int bands, double low, double high) {
  ::MakeLogBands(out, ratio, bands, low, high);
}

void CMFFT1::FitLogLinearRange(const double* values, int first, int last, double* lowOut,
                               double* highOut, double binWidth) {
  ::FitLogLinearRange(values, first, last, lowOut, highOut, binWidth);
}

double CMFFT1::MeanOfRange(const double* values, int first, int last) {
  return ::MeanOfRange(values, first, last);
}

void CMFFT1::FitBinsToBands(const double* bins, int numBins, const double* bandFreqs,
                            int numBands, double* out, double sampleRate) {
  ::FitBinsToBands(bins, numBins, bandFreqs, numBands, out, sampleRate, false);
}

// The trailing false is the flag that CMFFT's wrappers pass as true.
void CMFFT1::AverageBinsToBands(const double* bins, int numBins, const double* bandFreqs,
                                int numBands, double* out, double sampleRate) {
  ::AverageBinsToBands(bins, numBins, bandFreqs, numBands, out, sampleRate, false);
}

void CMFFT1::PickBinsByFrequency(const double* src, int count, const double* bandFreqs,
                                 int numBands, double* dst, double sampleRate) {
  ::PickBinsByFrequency(src, count, bandFreqs, numBands, dst, sampleRate);
}
