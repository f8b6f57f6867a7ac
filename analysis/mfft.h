// Offline FFT analyser: sums its inputs to mono and analyses frames of 2N samples every
// N samples (50 % overlap) with a 4-term Blackman-Harris window lifted by 8 dB. It keeps
// six N-bin spectra (latest magnitude, maximum hold, decaying peak, running average,
// smoothed, running sum) and, as a block processor with a resolution set, band values on
// a logarithmic band table from 10 Hz to 22 kHz.
//
// Bin i of every spectrum stands for i x (fs / 2) / (N - 1) Hz. The recording analysis
// streams a file through FeedOffline block by block and reads kMfftBuffer_Average. Frames
// are transformed by FFTW's real transform (RealFftPlan), whose magnitudes are RealFft's.
// Init (construction and every setter that changes N, resolution, band mode, inputs or
// sample rate) allocates everything and discards results and sample history; feeding
// and frame analysis allocate nothing. N must be a power of two from 2 to 2^24; another
// value of kMfftParam_HalfSize is ignored. One thread at a time.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "analysis/nominal_frequencies.h"
#include "analysis/plugin_processor.h"
#include "analysis/real_fft_plan.h"

enum MfftParam : int {
  kMfftParam_HalfSize = 0,
  kMfftParam_Resolution = 1,
  kMfftParam_BandMode = 2,
  kMfftParam_Reset = 3,
};

enum MfftInfo : int {
  kMfftInfo_Resolution = 1,
  kMfftInfo_HalfSize = 5,
  kMfftInfo_FrameReady = 9,
  kMfftInfo_NumBands = 10,
};

enum MfftBuffer : int {
  kMfftBuffer_Average = 6,  // code 8 gives the same array
  kMfftBuffer_MaxHold = 7,
  kMfftBuffer_BandFreqs = 11,
  kMfftBuffer_BandsA = 12,
  kMfftBuffer_BandsB = 13,
};

class CMFFT : public CPluginProcessor {
 public:
  CMFFT();
  ~CMFFT() override;

  void Process(double** inputs, double** outputs, int frames) override;
  void SetNumInputs(int n) override;
  void SetNumOutputs(int n) override;
  void SetSampleRate(double fs) override;
  int GetNumParams() const override { return 4; }
  void SetParam(int code, double value) override;
  double GetParam(int code) const override;
  double GetInfo(int code) const override;
  const double* GetBuffer(int code) const override;
  bool GetName(char* out) const override;  // "MFFT"

  // Feeds without band mapping; outputs may be null (then nothing is copied). A count
  // of 0 or less feeds nothing.
  void FeedOffline(double** inputs, double** outputs, int frames);
  // Feeds `frames` samples per input (a whole recording) again and again, end to start,
  // until at least minTotal samples per input have gone in, in pieces of at most
  // maxPiece frames; returns the samples fed per input. A recording of no frames feeds
  // nothing. Counts are 64-bit, so a recording longer than INT_MAX frames is fed whole.
  int64_t FeedOfflineUntil(double** inputs, int64_t frames, int64_t minTotal,
                           int maxPiece = INT_MAX);

  // Nominal band tables (kNominalFrequencies copied into mNominal first).
  int CountNominalBands(int type);
  void GetNominalBands(int type, double* out);
  void LoadNominalTable();
  double QueryNominalTable(int row, int col, int type, double a, double b) const;

  // Band routines (see band_routines.h); w = (sampleRate / 2) / (numBins - 1).
  static void AverageBinsToBands(const double* bins, int numBins, const double* bandFreqs,
                                 int numBands, double* out, double sampleRate);
  static void AverageBinsToBandsAlt(const double* bins, int numBins, const double* bandFreqs,
                                    int numBands, double* out, double sampleRate);
  static void FitBinsToBands(const double* bins, int numBins, const double* bandFreqs,
                             int numBands, double* out, double sampleRate);
  static void PickBinsToBands(const double* bins, int numBins, const double* bandFreqs,
                              int numBands, double* out, double sampleRate);
  static int CountLogBands(double ratio, int bands, double low, double high);
  static void MakeLogBands(double* out, double ratio, int bands, double low, double high);
  static void FitLogLinearRange(const double* values, int first, int last, double* lowOut,
                                double* highOut, double binWidth);
  static double MeanOfRange(const double* values, int first, int last);

  void MapBands();

  int64_t GetFrameCount() const { return mFrameCount; }  // 1 + frames since the last clear

 private:
  void Init();
  void FreeBuffers();
  void ClearResults();
  void Feed(double** inputs, int frames, bool mapBands);
  void ProcessFrame();

  int32_t mResolution = 0;
  int32_t mHalfSize = 4096;
  int32_t mBandMode = 0;
  int32_t mFrameSize = 0;
  std::vector<double> mFftBuffer;
  RealFftPlan mFftPlan;  // planned on mFftBuffer by Init
  std::vector<double> mWindow;
  std::vector<std::vector<double>> mAccumulators;  // only the first holds the mono sum
  int32_t mNumAccumulators = 0;
  int32_t mFill = 0;
  int32_t mNumLogBands = 0;
  std::vector<double> mLogBands;
  std::vector<double> mMagnitude;
  std::vector<double> mMaxHold;
  std::vector<double> mPeakDecay;
  std::vector<double> mAverage;
  std::vector<double> mSmoothed;
  std::vector<double> mSum;
  int64_t mFrameCount = 1;
  int32_t mBandsPerOctave = 1;
  std::vector<double> mBandValuesA;
  std::vector<double> mBandValuesB;
  std::vector<double> mBandFreqsOut;
  int32_t mFrameReady = 0;
  std::array<double, kNumNominalFrequencies> mNominal{};
  std::vector<double*> mPieceInputs;  // channel pointers into the current feed piece
};
