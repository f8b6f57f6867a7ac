/*
 * Init sizes every work buffer from the public configuration, copies a Blackman-Harris window
 * scaled by a lift that depends on the FFT size, and builds the band table. Free releases all
 * buffers by assigning empty vectors, so Init may run again afterwards.
 */
#include "analysis/band_analyser.h"

#include <cmath>
#include <memory>

#include "engine/window.h"

namespace {

// Level lift of the window by FFT size: +6 dB, +9 dB at 16384, +12 dB at 32768.
double WindowLift(int fftSize) {
  if (fftSize == 16384) return std::exp(1.0361632918473205);
  if (fftSize == 32768) return std::exp(1.3815510557964275);
  return std::exp(0.6907755278982137);
}

}  // namespace

void BandAnalyser::Init() {
  // A negative history length gives an empty history rather than a failed allocation.
  mHistory.assign(mHistoryLength > 0 ? mHistoryLength : 0, 0.0);
  mFftInput.assign(mFftSize, 0.0);
  mFftWork.assign(mFftSize + 2, 0.0);
  for (auto& s : mSpectra) s.assign(mBins, 0.0);
  mChannelArrays.clear();
  if (mPerChannelArrays) mChannelArrays.assign(mPerChannelCount, std::vector<double>(mBins, 0.0));
  // The window array is owned here only until its values are copied into mWindow.
  const std::unique_ptr<double[]> window(MakeWindow(mFftSize, kWindow_BlackmanHarris7, true));
  const double lift = WindowLift(mFftSize);
  mWindow.assign(window.get(), window.get() + mFftSize);
  for (auto& v : mWindow) v *= lift;
  BuildBandTable(mResolutionType);
  mFrameCounter = 1;
}

void BandAnalyser::BuildBandTable(int resolutionType) {
  mNominal = kNominalFrequencies;
  const int step = NominalStep(resolutionType);
  mNumBands = 0;
  for (int i = 0; i < kNumNominalFrequencies; i += step) {
    if (mNominal[i] >= kLowestBandHz && mNominal[i] <= kHighestBandHz) ++mNumBands;
  }
  mBandFreqs.assign(mNumBands, 0.0);
  // This assumes the entries counted above run from kNominalIndex10Hz at this step without a gap,
  // so band j takes that index plus j steps.
  for (int j = 0; j < mNumBands; ++j) mBandFreqs[j] = mNominal[kNominalIndex10Hz + j * step];
  if (mNumBands > 0) mBandFreqs[mNumBands - 1] = kHighestBandHz;
  for (auto& a : mBandArrays) a.assign(mNumBands, 0.0);
}

void BandAnalyser::Free() {
  mHistory = {};
  mFftInput = {};
  mFftWork = {};
  for (auto& s : mSpectra) s = {};
  for (auto& a : mBandArrays) a = {};
  mChannelArrays = {};
  mWindow = {};
  mBandFreqs = {};
  mNumBands = 0;
}
