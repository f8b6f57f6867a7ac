// Fractional-octave band analyser record. The system makes one only to obtain its
// band table: the nominal frequencies at the resolution's step from 10 Hz up to
// 22050 Hz, the last replaced by 22050 Hz (34, 67, 134 or 268 bands for the
// resolution types 0..3).
//
// Configure the public fields, call Init (allocates the buffers and builds the band
// table), read mNumBands / mBandFreqs, then Free (or destroy). Main thread only.
#pragma once

#include <vector>

#include "analysis/nominal_frequencies.h"

struct BandAnalyser {
  // Configuration, in order.
  int mChannels = 2;
  double mSampleRate = 44100.0;
  int mBins = 4096;
  int mResolutionType = 2;
  int mHistoryLength = 88200;
  int mFftSize = 8192;
  bool mPerChannelArrays = false;
  int mPerChannelCount = 0;

  // Band table.
  int mNumBands = 0;
  std::vector<double> mBandFreqs;
  std::array<double, kNumNominalFrequencies> mNominal{};

  // Work buffers (made by Init).
  std::vector<double> mHistory;
  std::vector<double> mFftInput;
  std::vector<double> mFftWork;
  std::vector<double> mSpectra[4];
  std::vector<double> mBandArrays[3];
  std::vector<std::vector<double>> mChannelArrays;
  std::vector<double> mWindow;
  int mFrameCounter = 0;

  static constexpr double kLowestBandHz = 10.0;
  static constexpr double kHighestBandHz = 22050.0;

  void Init();
  void BuildBandTable(int resolutionType);
  void Free();
};
