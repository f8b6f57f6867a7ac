/*
 * Sums the inputs per sample into the newer half of a 2N-sample accumulator. Once N samples are
 * in, ProcessFrame windows the whole accumulator, transforms it, keeps N bin magnitudes, updates
 * the running statistics and slides the newer half down. Process and FeedOffline both go through
 * Feed, and only Process then maps bins to log bands through MapBands. Init rebuilds buffers, FFT
 * plan and band table, ClearResults zeros only statistics and band values, and the static members
 * forward to the band routines.
 */
#include "analysis/mfft.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/band_routines.h"
#include "engine/fft.h"
#include "engine/window.h"

namespace {

constexpr double kWindowLift = 2.51188643150958;  // +8 dB
constexpr double kLog10Of2 = 0.30102999566398125;
constexpr double kDecadesToTopBand = 3.31135115757134;
constexpr double kTopLogBandHz = 22000.0;
// When a bin is not exceeded, its decaying peak falls to a quarter each frame, about 12 dB.
constexpr double kPeakDecayFactor = 0.25;
constexpr int kMaxHalfSize = 1 << 24;
constexpr double kNominalLowHz = 10.0;
constexpr double kNominalHighHz = 22050.0;

// A parameter value as an int; out-of-range and NaN values become 0.
int ToInt(double v) {
  // Both bounds are strict and NaN fails each comparison; the cast truncates toward zero, so 3.9
  // gives 3 and -0.5 gives 0.
  return v > static_cast<double>(INT_MIN) - 1.0 && v < static_cast<double>(INT_MAX) + 1.0
             ? static_cast<int>(v)
             : 0;
}

// A power of two has a single set bit, so n & (n - 1) is 0: 4096 passes, while 3000 and 1 fail.
bool ValidHalfSize(int n) { return n >= 2 && n <= kMaxHalfSize && (n & (n - 1)) == 0; }

}  // namespace

CMFFT::CMFFT() { Init(); }

CMFFT::~CMFFT() { FreeBuffers(); }

void CMFFT::SetNumInputs(int n) {
  mNumInputs = n;
  Init();
}

void CMFFT::SetNumOutputs(int n) { mNumOutputs = n; }

void CMFFT::SetSampleRate(double fs) {
  mSampleRate = fs;
  Init();
}

void CMFFT::FreeBuffers() {
  mFftPlan.Release();
  mFftBuffer = {};
  mWindow = {};
  mAccumulators = {};
  mNumAccumulators = 0;
  mLogBands = {};
  mNumLogBands = 0;
  mMagnitude = {};
  mMaxHold = {};
  mPeakDecay = {};
  mAverage = {};
  mSmoothed = {};
  mSum = {};
  mBandValuesA = {};
  mBandValuesB = {};
  mBandFreqsOut = {};
  mPieceInputs = {};
}

void CMFFT::Init() {
  FreeBuffers();
  const int n = mHalfSize;
  mFrameSize = 2 * n;
  mFill = 0;
  mFftBuffer.assign(mFrameSize + 2, 0.0);
  // The plan is bound to this buffer's storage, so it must be prepared after the assign above;
  // FreeBuffers releases it before the next Init replaces the buffer.
  mFftPlan.Prepare(mFftBuffer.data(), mFrameSize);
  for (auto* s : {&mMagnitude, &mMaxHold, &mPeakDecay, &mAverage, &mSmoothed, &mSum}) {
    s->assign(n, 0.0);
  }
  mFrameCount = 1;

  double* w = MakeWindow(static_cast<unsigned>(mFrameSize), kWindow_BlackmanHarris4, true);
  mWindow.assign(w, w + mFrameSize);
  delete[] w;
  for (double& v : mWindow) v *= kWindowLift;

  // Every input gets an accumulator; even without inputs the mono sum needs the first.
  mNumAccumulators = std::max(1, static_cast<int>(mNumInputs));
  // Each accumulator is 2N long: the first half holds the previous N samples and the second half
  // is filled by Feed.
  mAccumulators.assign(mNumAccumulators, std::vector<double>(mFrameSize, 0.0));
  mPieceInputs.assign(std::max(0, static_cast<int>(mNumInputs)), nullptr);

  mBandsPerOctave = BandsPerOctaveForResolution(mResolution);
  const int d = mBandsPerOctave;
  const double x = kLog10Of2 / d;
  // d * x is log10 2 whatever d is, so e is the constant over log10 2, which truncates to 11
  // octaves; with 3 bands per octave the table has 34 entries.
  const int e = static_cast<int>(kDecadesToTopBand / (d * x));
  mNumLogBands = e * d + 1;
  mLogBands.resize(mNumLogBands);
  // Entry i is 10 x 2^(i / d) Hz, so bands start at 10 Hz and step by 2^(1/d); the last computed
  // entry, 20480 Hz, is then replaced by 22 kHz.
  for (int i = 0; i < mNumLogBands; ++i) mLogBands[i] = std::pow(10.0, i * x + 1.0);
  mLogBands[mNumLogBands - 1] = kTopLogBandHz;
  mBandValuesA.assign(mNumLogBands, 0.0);
  mBandValuesB.assign(mNumLogBands, 0.0);
  mBandFreqsOut = mLogBands;
  mFrameReady = 0;
}

// The accumulators and mFill are kept, so the next frame still contains samples from before the
// reset.
void CMFFT::ClearResults() {
  for (auto* s : {&mMagnitude, &mMaxHold, &mPeakDecay, &mAverage, &mSmoothed, &mSum}) {
    std::fill(s->begin(), s->end(), 0.0);
  }
  std::fill(mBandValuesA.begin(), mBandValuesA.end(), 0.0);
  std::fill(mBandValuesB.begin(), mBandValuesB.end(), 0.0);
  mBandFreqsOut = mLogBands;
  mFrameCount = 1;
  mFrameReady = 0;
}

void CMFFT::SetParam(int code, double value) {
  switch (code) {
    // An invalid size leaves N and every buffer untouched; a valid one, even the current N,
    // rebuilds through Init.
    case kMfftParam_HalfSize: {
      const int n = ToInt(value);
      if (!ValidHalfSize(n)) return;
      mHalfSize = n;
      Init();
      return;
    }
    // Resolution and band mode are stored unchecked; every call, changed value or not, rebuilds
    // through Init and discards results and sample history.
    case kMfftParam_Resolution:
      mResolution = ToInt(value);
      Init();
      return;
    case kMfftParam_BandMode:
      mBandMode = ToInt(value);
      Init();
      return;
    case kMfftParam_Reset:
      ClearResults();
      return;
    default:
      return;
  }
}

double CMFFT::GetParam(int code) const {
  switch (code) {
    case kMfftParam_HalfSize: return mHalfSize;
    case kMfftParam_Resolution: return mResolution;
    case kMfftParam_BandMode: return mBandMode;
    default: return 0.0;
  }
}

double CMFFT::GetInfo(int code) const {
  switch (code) {
    case kMfftInfo_Resolution: return mResolution;
    case kMfftInfo_HalfSize: return mHalfSize;
    case kMfftInfo_FrameReady: return mFrameReady;
    case kMfftInfo_NumBands: return mNumLogBands;
    default: return 0.0;
  }
}

// Pointers are into vectors that Init reassigns, so a pointer taken before a call that runs Init
// must be fetched again after it.
const double* CMFFT::GetBuffer(int code) const {
  switch (code) {
    case kMfftBuffer_Average:
    case 8: return mAverage.data();
    case kMfftBuffer_MaxHold: return mMaxHold.data();
    case kMfftBuffer_BandFreqs: return mBandFreqsOut.data();
    case kMfftBuffer_BandsA: return mBandValuesA.data();
    case kMfftBuffer_BandsB: return mBandValuesB.data();
    default: return nullptr;
  }
}

bool CMFFT::GetName(char* out) const {
  std::memcpy(out, "MFFT", 5);
  return true;
}

void CMFFT::Process(double** inputs, double** outputs, int frames) {
  if (frames <= 0) return;
  // Only channels present on both sides are passed through; a channel whose output already is its
  // input is not copied.
  const int copies = std::min(mNumInputs, mNumOutputs);
  if (outputs != nullptr && outputs != inputs) {
    for (int c = 0; c < copies; ++c) {
      if (outputs[c] != inputs[c]) std::copy(inputs[c], inputs[c] + frames, outputs[c]);
    }
  }
  Feed(inputs, frames, true);
}

void CMFFT::FeedOffline(double** inputs, double** outputs, int frames) {
  if (frames <= 0) return;
  if (outputs != nullptr && outputs != inputs) {
    const int copies = std::min(mNumInputs, mNumOutputs);
    for (int c = 0; c < copies; ++c) {
      if (outputs[c] != inputs[c]) std::copy(inputs[c], inputs[c] + frames, outputs[c]);
    }
  }
  Feed(inputs, frames, false);
}

int64_t CMFFT::FeedOfflineUntil(double** inputs, int64_t frames, int64_t minTotal,
                                int maxPiece) {
  // With no frames or no piece size it returns 0 at once, which also keeps the do-while below from
  // repeating an empty pass forever.
  if (frames <= 0 || maxPiece <= 0) return 0;
  const int channels = static_cast<int>(mPieceInputs.size());
  int64_t total = 0;
  // Whole passes are repeated, so the total is a multiple of frames: frames 1000, minTotal 2500
  // and maxPiece 400 feed pieces of 400, 400 and 200 three times and return 3000.
  do {
    for (int64_t done = 0; done < frames;) {
      const int piece = static_cast<int>(std::min<int64_t>(frames - done, maxPiece));
      for (int c = 0; c < channels; ++c) mPieceInputs[c] = inputs[c] + done;
      FeedOffline(mPieceInputs.data(), nullptr, piece);
      done += piece;
    }
    total += frames;
  } while (total < minTotal);
  return total;
}

void CMFFT::Feed(double** inputs, int frames, bool mapBands) {
  const int n = mHalfSize;
  double* acc = mAccumulators[0].data();
  for (int k = 0; k < frames; ++k) {
    double sum = 0.0;
    for (int c = 0; c < mNumInputs; ++c) sum += inputs[c][k];
    // mFill persists across calls, so blocks of any size add up to frames: with N 4096 and blocks
    // of 1000, the first frame completes at the 96th sample of the fifth block.
    acc[n + mFill] = sum;
    if (++mFill == n) {
      mFill = 0;
      ProcessFrame();
      // Band values are refreshed only when mapping is asked for and a resolution is set;
      // otherwise they keep their last values.
      if (mapBands && mResolution != 0) MapBands();
      mFrameReady = 1;
    }
  }
}

void CMFFT::ProcessFrame() {
  const int n = mHalfSize;
  double* buf = mFftBuffer.data();
  double* acc = mAccumulators[0].data();
  for (int j = 0; j < mFrameSize; ++j) buf[j] = acc[j] * mWindow[j];
  buf[mFrameSize] = 0.0;
  buf[mFrameSize + 1] = 0.0;
  // Only magnitudes are kept, so FFTW's conjugate kernel gives RealFft's values, faster.
  if (mFftPlan.IsPrepared()) mFftPlan.Execute();
  else RealFft(buf, mFrameSize, +1);
  for (int i = 0; i < n; ++i) {
    const double re = buf[2 * i], im = buf[2 * i + 1];
    mMagnitude[i] = std::sqrt(re * re + im * im);
  }
  // Sliding the newer half down after the transform makes the next frame overlap this one by N
  // samples.
  std::copy(acc + n, acc + mFrameSize, acc);

  // Smoothing coefficient per frame: with N 4096 and fs 44100 it is 10^(-9.29), about 5e-10, so
  // mSmoothed nearly equals the latest magnitude; without a positive sample rate it is 0 and
  // equals it exactly.
  const double a = mSampleRate > 0.0 ? std::pow(10.0, -n / (mSampleRate * 0.01)) : 0.0;
  const double inv = 1.0 / static_cast<double>(mFrameCount);
  for (int i = 0; i < n; ++i) {
    const double m = mMagnitude[i];
    mSum[i] += m;
    // mFrameCount is incremented only after this loop, so the divisor is the number of frames
    // summed so far.
    mAverage[i] = inv * mSum[i];
    mSmoothed[i] = (mSmoothed[i] - m) * a + m;
    mMaxHold[i] = std::max(mMaxHold[i], m);
    mPeakDecay[i] = m > mPeakDecay[i] ? m : mPeakDecay[i] * kPeakDecayFactor;
  }
  ++mFrameCount;
}

void CMFFT::MapBands() {
  const std::vector<double>* first = nullptr;
  const std::vector<double>* second = nullptr;
  // Modes 0 and 2 map the average and smoothed spectra, and modes 1 and 3 map maximum hold and
  // decaying peak; any other mode leaves both band arrays as they were.
  switch (mBandMode) {
    case 0:
    case 2: first = &mAverage; second = &mSmoothed; break;
    case 1:
    case 3: first = &mMaxHold; second = &mPeakDecay; break;
    default: return;
  }
  AverageBinsToBands(first->data(), mHalfSize, mLogBands.data(), mNumLogBands,
                     mBandValuesA.data(), mSampleRate);
  AverageBinsToBands(second->data(), mHalfSize, mLogBands.data(), mNumLogBands,
                     mBandValuesB.data(), mSampleRate);
}

void CMFFT::LoadNominalTable() { mNominal = kNominalFrequencies; }

int CMFFT::CountNominalBands(int type) {
  LoadNominalTable();
  return static_cast<int>(
      ::QueryNominalTable(mNominal.data(), -1, 0, type, kNominalLowHz, kNominalHighHz));
}

// Reads mNominal without reloading it, so LoadNominalTable or CountNominalBands must come first;
// out must hold as many values as the count query returns for this type.
void CMFFT::GetNominalBands(int type, double* out) {
  const int count = static_cast<int>(
      ::QueryNominalTable(mNominal.data(), -1, 0, type, kNominalLowHz, kNominalHighHz));
  if (count < 1) return;
  const int first = static_cast<int>(
      ::QueryNominalTable(mNominal.data(), -2, 0, type, kNominalLowHz, kNominalHighHz));
  const int step = NominalStep(type);
  for (int j = 0; j < count; ++j) {
    const int index = first + j * step;
    // Indices past the table's end give 0, and the last value is then forced to the top of the
    // range.
    out[j] = index < kNumNominalFrequencies ? mNominal[index] : 0.0;
  }
  out[count - 1] = kNominalHighHz;
}

double CMFFT::QueryNominalTable(int row, int col, int type, double a, double b) const {
  return ::QueryNominalTable(mNominal.data(), row, col, type, a, b);
}

void CMFFT::AverageBinsToBands(const double* bins, int numBins, const double* bandFreqs,
                               int numBands, double* out, double sampleRate) {
  ::AverageBinsToBands(bins, numBins, bandFreqs, numBands, out, sampleRate, true);
}

// The same call as AverageBinsToBands, with the flag also true, where CMFFT1's wrappers pass
// false.
void CMFFT::AverageBinsToBandsAlt(const double* bins, int numBins, const double* bandFreqs,
                                  int numBands, double* out, double sampleRate) {
  ::AverageBinsToBands(bins, numBins, bandFreqs, numBands, out, sampleRate, true);
}

void CMFFT::FitBinsToBands(const double* bins, int numBins, const double* bandFreqs,
                           int numBands, double* out, double sampleRate) {
  ::FitBinsToBands(bins, numBins, bandFreqs, numBands, out, sampleRate, true);
}

void CMFFT::PickBinsToBands(const double* bins, int numBins, const double* bandFreqs,
                            int numBands, double* out, double sampleRate) {
  ::PickBinsToBands(bins, numBins, bandFreqs, numBands, out, sampleRate);
}

int CMFFT::CountLogBands(double ratio, int bands, double low, double high) {
  return ::CountLogBands(ratio, bands, low, high);
}

void CMFFT::MakeLogBands(double* out, double ratio, int bands, double low, double high) {
  ::MakeLogBands(out, ratio, bands, low, high);
}

void CMFFT::FitLogLinearRange(const double* values, int first, int last, double* lowOut,
                              double* highOut, double binWidth) {
  ::FitLogLinearRange(values, first, last, lowOut, highOut, binWidth);
}

double CMFFT::MeanOfRange(const double* values, int first, int last) {
  return ::MeanOfRange(values, first, last);
}
