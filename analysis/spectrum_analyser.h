// Short-time analyser behind the display's live spectra, in single precision.
//
// The owner (the display control) holds the record by value, sets the public settings
// (channel and delta flags, sample rate, attack and release times), writes each new
// frame of mHopSize samples per channel into NewestFrame(c) and calls AnalyseFrame.
// Per channel it keeps a smoothed magnitude spectrum (attack/release), a peak hold, and
// optionally the ratio of channel 2 to channel 0 (mDelta). Bin j of every result stands
// for j x (mSampleRate / 2) / (mNumBins - 1) Hz; values are linear magnitudes.
//
// Configure allocates everything (an unchanged size returns at once); AnalyseFrame never
// allocates. Configure refuses a size the transform cannot run (channels or hop below 1,
// bins not a power of two of at least 2, hop not dividing 2 x bins): the analyser is then
// left empty and AnalyseFrame does nothing. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

struct SpectrumAnalyser {
  int32_t mNumChannels = 0;
  int32_t mNumFrames = 0;  // ring slots: mFftSize / mHopSize
  int32_t mHopSize = 0;
  int32_t mFftSize = 0;    // 2 x mNumBins
  int32_t mNumBins = 0;
  std::vector<bool> mChannelOn;  // set by the owner
  bool mDeltaOn = false;         // set by the owner
  bool mDeltaBoost = false;      // delta capped at +120 dB instead of 0 dB
  std::vector<float> mFrames;    // slot s, channel c at (s x mNumChannels + c) x mHopSize
  std::vector<int32_t> mFrameOrder;  // slots oldest first; the last is written next
  std::vector<float> mWindow;        // flat-top, unit sum
  std::vector<float> mFftBuffer;     // mFftSize + 2
  std::vector<std::vector<float>> mSmoothed;  // per channel, mNumBins
  std::vector<std::vector<float>> mPeak;      // per channel, mNumBins
  std::vector<float> mDelta;                  // mNumBins
  float mAttackCoeff = 0.0f;
  float mReleaseCoeff = 0.0f;
  float mSampleRate = 44100.0f;  // set by the owner
  float mGain = 1.0f;
  float mAttackMs = 0.0f;    // set by the owner
  float mReleaseMs = 10.0f;  // set by the owner
  bool mNewData = false;     // raised by AnalyseFrame, cleared by the owner
  // Bit c set when the last AnalyseFrame changed a value of channel c's smoothed
  // spectrum (of its peak hold); a settled analyser, silent or steady, leaves them clear.
  uint32_t mSmoothedChanged = ~0u;
  uint32_t mPeakChanged = ~0u;
  // Per channel: all-zero frames in a row that the channel was analysed with. A settled
  // channel whose whole window is zeros would come out the same, so its transform is
  // skipped; the settings it ran with must match too.
  std::vector<int32_t> mQuietFrames;
  struct Settings {
    float attack, release, gain, rate, slope, offset;
  };
  Settings mLastSettings{};

  SpectrumAnalyser() = default;
  SpectrumAnalyser(const SpectrumAnalyser&) = delete;
  SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

  void Configure(int channels, int hop, int bins);
  void Free();
  void Reset();
  // Reset for one channel: its samples in every slot, its smoothed spectrum and its peak
  // hold to 0 (the delta follows at the next AnalyseFrame).
  void ResetChannel(int channel);
  // Analyses the ring (the newest frame in NewestFrame) and advances it. slope: tilt in
  // dB per octave about 1 kHz; offset: level in dB.
  void AnalyseFrame(float slope, float offset);
  // Recomputes mAttackCoeff and mReleaseCoeff from the sample rate, the times and the hop;
  // the owner calls it whenever one of them changes.
  void UpdateCoefficients();

  // Where the owner writes the next frame's mHopSize samples of a channel (null before
  // a successful Configure).
  float* NewestFrame(int channel);
  // Whether the last AnalyseFrame changed channel c's results (channels from 32 on always).
  bool SmoothedChanged(int c) const { return c >= 32 || ((mSmoothedChanged >> c) & 1u) != 0; }
  bool PeakChanged(int c) const { return c >= 32 || ((mPeakChanged >> c) & 1u) != 0; }
  float* SlotSamples(int slot, int channel);

  // Forward transforms in place (n a power of two), unnormalised, sign +1 as the shared
  // double-precision ones: ComplexFft on n interleaved complex values; RealFft on n reals
  // in n + 2 floats, [0] DC, [n] Nyquist, [1] = [n + 1] = 0, bin k at [2k], [2k + 1].
  static void ComplexFft(float* data, int n);
  static void RealFft(float* data, int n);
};

// Hop factors of the coefficient rule for hops of 1024, 2048, ..., 8192 samples.
inline constexpr float kAnalyserHopFactor[8] = {0.5f, 0.25f, 1.0f, 0.125f,
                                                1.0f, 1.0f,  1.0f, 0.0625f};
