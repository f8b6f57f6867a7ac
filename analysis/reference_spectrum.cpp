/*
 * Builds the default reference by configuring a temporary band analyser with resolution type 2 and
 * taking its band count and frequencies as the curve's points, every value set to -18 dB.
 */
#include "analysis/reference_spectrum.h"

#include "analysis/band_analyser.h"

void InitReferenceSpectrum(ReferenceSpectrum& reference, double sampleRate) {
  BandAnalyser analyser;
  analyser.mChannels = 2;
  analyser.mSampleRate = sampleRate;
  analyser.mBins = 4096;
  analyser.mResolutionType = 2;
  analyser.mFftSize = 8192;
  analyser.mHistoryLength = static_cast<int>(2.0 * sampleRate);
  analyser.mPerChannelArrays = true;
  analyser.mPerChannelCount = 2;
  analyser.Init();
  reference.mNumPoints = analyser.mNumBands;
  reference.mFrequencies = analyser.mBandFreqs;
  reference.mValues.assign(reference.mNumPoints, kReferenceDefaultValue);
  analyser.Free();
}
