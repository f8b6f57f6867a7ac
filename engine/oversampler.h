// Oversampler: runs the equaliser core at a multiple of the host rate.
//
// Per channel it holds an up-sampler and a down-sampler for every factor 1, 2, 4, ... up to
// the maximum factor it is built for (factors above it can never be selected, so they are
// not built). Build makes them all at once for a rate and block size and measures each
// factor's round-trip latency; SelectFactor switches between them without allocating.
//
// The processing road, per host block of `frames` (at most the block size):
//   n = Upsample(ch, hostInput[ch], frames)        for each input channel
//   core(UpsampledChannels(), ProcessingChannels(), n)
//   m = Downsample(ch, ProcessingChannels()[ch], n) for each output channel
//   the m samples of DownsampledChannels() end the block, silence before them (m < frames)
// Every block comes back whole, Latency(factor) host samples late: a build, a factor switch
// and ClearHistory leave the stages as those of an instance that has only ever heard
// silence, so that the first block after them keeps the whole response to its onset.
//
// Build, SelectFactor, ClearHistory and Free run under the plug-in mutex; the processing
// calls and ClearHistory never allocate.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/aligned_buffer.h"
#include "platform/resampler/resampler.h"

// "OS Mode" 1..8 select factors 2..256; any other value, 0 ("Off") included, factor 1.
constexpr int kOversamplingModeCount = 9;
constexpr int32_t kOversamplingFactors[kOversamplingModeCount] = {1, 2, 4, 8, 16, 32, 64, 128, 256};
int OversamplingFactor(int osMode);

class Oversampler {
 public:
  static constexpr int kLargestFactor = 256;

  Oversampler() = default;
  ~Oversampler() { Free(); }
  Oversampler(const Oversampler&) = delete;
  Oversampler& operator=(const Oversampler&) = delete;

  // Does nothing above a maximum factor of 256; only selects the factor when the block size
  // and the integer rate are those of the last build.
  void Build(int factor, int maximumFactor, int blockSize, int inputChannels,
             int outputChannels, double sampleRate, int processingChannels);
  // Ignored for the current factor and above the maximum; clears every stage otherwise,
  // and settles the new factor's as ClearHistory does.
  void SelectFactor(int factor);
  // Forgets the audio in the current factor's stages (the others hold none) and settles
  // them: they go on as stages that have only ever heard silence.
  void ClearHistory();
  void Free();
  // Exchanges everything with `other` without allocating or freeing: a rebuild is made
  // aside, swapped in under the plug-in mutex and the old stages freed after it.
  void Swap(Oversampler& other) noexcept;

  int CurrentFactor() const { return mCurrentFactor; }  // -1 when none was selected
  int MaximumFactor() const { return mMaximumFactor; }
  int BlockSize() const { return mBlockSize; }
  double SampleRate() const { return mSampleRate; }
  // Measured round-trip latency in host samples of a factor 1, 2, 4, ..., 256; 0 otherwise.
  int Latency(int factor) const;

  int Upsample(int channel, const double* input, int frames);
  int Downsample(int channel, const double* input, int count);
  double** UpsampledChannels() { return mUpsampled.data(); }
  double** ProcessingChannels() { return mProcessingPointers.data(); }
  double** DownsampledChannels() { return mDownsampled.data(); }

  // The stages of a factor, for inspection; null when not built.
  const resampler::Resampler* Upsampler(int factor, int channel) const;
  const resampler::Resampler* Downsampler(int factor, int channel) const;

 private:
  static constexpr int kSlots = 9;  // factors 1, 2, 4, ..., 256
  using Stages = std::vector<std::unique_ptr<resampler::Resampler>>;

  static int SlotOf(int factor);  // log2 of a factor 1..256, else -1
  void ClearStages();
  // Clears a slot's stages and runs silence through them until they have consumed their
  // delay. Never allocates.
  void Settle(int slot);

  int mCurrentFactor = -1;
  int mMaximumFactor = 0;
  double mSampleRate = 0.0;
  int mBlockSize = 0;
  int mInputChannels = 0;
  int mOutputChannels = 0;
  int mProcessingChannels = 0;
  int mUpInputLength = 0;
  int mDownInputLength = 0;
  bool mBuilt = false;

  std::vector<AlignedBuffer> mProcessing;
  std::vector<double*> mProcessingPointers;
  std::vector<double*> mUpsampled;
  std::vector<double*> mDownsampled;
  std::vector<AlignedBuffer> mUpInput;
  int mActiveSlot = 0;
  std::array<Stages, kSlots> mUp;
  std::array<Stages, kSlots> mDown;
  std::array<int32_t, kSlots> mLatency{};
};
