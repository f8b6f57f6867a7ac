// Second fractional-octave FFT analyser on the processor base (offered, not created by
// the plug-in). Frames of 2N samples, flat-top window lifted by 11 dB, N bins with bin i
// at i x (fs / 2) / (N - 1) Hz, bands over the nominal frequencies from 10 Hz to 22050 Hz.
//
// Three ways in:
// - Process / AnalyseBlock: a block analysis every N samples into band means, with a
//   running mean and smoothing (band mode 2) or a maximum (band mode 3) per band.
// - FeedHistory (or FeedThroughDelay, through two delay lines first): a two-second
//   history per input; FeedHistory then analyses it with hop N (AnalyseHistory).
// - AnalyseAtDisplayRate: the history with hop N / 8 and its own smoothing, then the
//   band means of the smoothed and averaged bins (MapBands).
// The analysed signal is the sum of all inputs (channel select -1), one input, or
// silence for a select at or above the input count.
//
// Init (construction and every change of N, resolution, band mode, inputs or sample
// rate) allocates everything; analysis allocates nothing. N must be a power of two from
// 2 to 2^24 (another value of parameter 0 is ignored). One thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/nominal_frequencies.h"
#include "analysis/plugin_processor.h"
#include "engine/delay_line.h"

enum Mfft1Param : int {
  kMfft1Param_HalfSize = 0,
  kMfft1Param_Resolution = 1,
  kMfft1Param_BandMode = 2,
  kMfft1Param_ChannelSelect = 3,
  kMfft1Param_Clear = 4,
  kMfft1Param_TimeConstant = 15,
  kMfft1Param_Delay = 19,
};

enum Mfft1Info : int {
  kMfft1Info_Resolution = 1,
  kMfft1Info_HalfSize = 6,
  kMfft1Info_NewData = 10,
  kMfft1Info_NumBands = 11,
};

enum Mfft1Buffer : int {
  kMfft1Buffer_Magnitude = 7,
  kMfft1Buffer_ZeroBinsA = 8,
  kMfft1Buffer_ZeroBinsB = 9,
  kMfft1Buffer_BandFreqs = 12,
  kMfft1Buffer_BandAverage = 13,
  kMfft1Buffer_BandSmoothed = 14,
  kMfft1Buffer_ZeroBands = 16,
  kMfft1Buffer_SmoothedBins = 17,
  kMfft1Buffer_AverageBins = 18,
};

class CMFFT1 : public CPluginProcessor {
 public:
  CMFFT1();
  ~CMFFT1() override = default;

  void Process(double** inputs, double** outputs, int frames) override;
  void SetNumInputs(int n) override;
  void SetNumOutputs(int n) override;
  void SetSampleRate(double fs) override;
  int GetNumParams() const override { return 5; }
  void SetParam(int code, double value) override;
  double GetParam(int code) const override;
  double GetInfo(int code) const override;
  const double* GetBuffer(int code) const override;
  bool GetName(char* out) const override;  // "CMFFT1"

  void AnalyseBlock(double** inputs, int frames);
  // midSide (two inputs or more): mid (L + R) / 2 into ring 0, side (L - R) / 2 into 1.
  void FeedHistory(double** inputs, int frames, bool midSide);
  void FeedThroughDelay(double** inputs, int frames, bool midSide);
  void AnalyseHistory();
  void AnalyseWithHop(double hop);
  void AnalyseAtDisplayRate();
  void MagnitudeOfFrame(const double* frame, double* out);
  void MapBands();

  double QueryNominalTable(int row, int col, int type, double a, double b) const;
  static int CountLogBands(double ratio, int bands, double low, double high);
  static void MakeLogBands(double* out, double ratio, int bands, double low, double high);
  static void FitLogLinearRange(const double* values, int first, int last, double* lowOut,
                                double* highOut, double binWidth);
  static double MeanOfRange(const double* values, int first, int last);
  // The band rules of band_routines.h without the offline analyser's special bands.
  static void FitBinsToBands(const double* bins, int numBins, const double* bandFreqs,
                             int numBands, double* out, double sampleRate);
  static void AverageBinsToBands(const double* bins, int numBins, const double* bandFreqs,
                                 int numBands, double* out, double sampleRate);
  static void PickBinsByFrequency(const double* src, int count, const double* bandFreqs,
                                  int numBands, double* dst, double sampleRate);

  // Read-outs for the owner and tests.
  int HistoryPending() const { return mHistoryPending; }
  int HistoryLength() const { return mHistoryLength; }
  int64_t GetFrameCount() const { return mFrameCount; }
  bool IsHolding() const { return mHold; }
  bool IsTimeFloored() const { return mTimeFloored; }
  double GetTimeConstant() const { return mTimeConstant; }
  double GetAttackCoeff() const { return mAttackCoeff; }
  double GetReleaseCoeff() const { return mReleaseCoeff; }
  int GetDelay() const { return mDelayA.Length(); }

 private:
  static void LoadSample(double** inputs, int k, int rings, bool midSide, double* v);
  void Init();
  void Clear();
  void SetTimeConstant(double seconds);
  double SelectedSample(double** inputs, int k) const;
  double SelectedHistorySample(int position) const;
  void WriteHistory(const double* values, int count);
  // Transforms mFrames[0] into mMagnitude and updates the bin statistics.
  void AnalyseHistoryFrame(double riseCoeff, double fallCoeff);
  void CountFrame(bool restartAtLimit);

  int32_t mResolution = 0;
  int32_t mHalfSize = 4096;
  int32_t mBandMode = 0;
  int32_t mChannelSelect = -1;
  int32_t mFrameSize = 0;
  std::vector<double> mFftBuffer;
  std::vector<double> mWindow;
  int32_t mFill = 0;
  std::vector<std::vector<double>> mFrames;
  std::vector<std::vector<double>> mHistory;
  int32_t mHistoryLength = 0;
  int32_t mHistoryWrite = 0;
  int32_t mHistoryRead = 0;
  int32_t mHistoryPending = 0;
  int32_t mNumBands = 0;
  std::vector<double> mBandFreqs;
  std::vector<double> mMagnitude;
  std::vector<double> mSmoothedBins;
  std::vector<double> mAverageBins;
  std::vector<double> mBandMeans;
  std::vector<double> mZeroBinsA;
  std::vector<double> mZeroBinsB;
  std::vector<double> mZeroBands;
  int64_t mFrameCount = 1;
  double mTimeConstant = 1.0;
  double mReleaseCoeff;
  double mAttackTime = 1.0;
  double mAttackCoeff;
  bool mHold = false;
  bool mTimeFloored = false;
  int32_t mBandsPerOctave = 1;
  std::vector<double> mBandAverage;
  std::vector<double> mBandSmoothed;
  std::vector<double> mBandFreqsOut;
  int32_t mNewData = 0;
  DelayLine mDelayA;
  DelayLine mDelayB;
  std::array<double, kNumNominalFrequencies> mNominal{};
  std::vector<double> mSampleScratch;  // one value per input while feeding the history
};
