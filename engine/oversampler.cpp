/*
 * Owns up- and down-sampling stages for every power-of-two factor up to the maximum, one per
 * channel in each slot (slot s is factor 2^s), plus the buffers for processing at the raised rate.
 * Build allocates all slots at once and measures each slot's round-trip latency. SelectFactor then
 * only switches the active slot, clearing every stage and settling the chosen one with silence.
 * Upsample and Downsample run the active slot's stage for one channel, and Swap exchanges the
 * whole state with another instance.
 */
#include "engine/oversampler.h"

#include <algorithm>
#include <utility>

#include "engine/oversampler_stage.h"

int OversamplingFactor(int osMode) {
  // Mode 0, negative modes and modes past the table all give factor 1.
  return osMode >= 1 && osMode < kOversamplingModeCount ? kOversamplingFactors[osMode] : 1;
}

// Example: factor 8 gives slot 3. A factor that is not a power of two, or that lies beyond the
// slots, gives -1.
int Oversampler::SlotOf(int factor) {
  for (int s = 0; s < kSlots; ++s)
    if (factor == (1 << s)) return s;
  return -1;
}

void Oversampler::Build(int factor, int maximumFactor, int blockSize, int inputChannels,
                        int outputChannels, double sampleRate, int processingChannels) {
  // A maximum above kLargestFactor leaves the object exactly as it was.
  if (maximumFactor > kLargestFactor) return;
  // A full rebuild happens only when the block size or the whole-number sample rate changes;
  // otherwise the existing stages are kept and only the factor switches.
  if (mBuilt && blockSize == mBlockSize && int(sampleRate) == int(mSampleRate)) {
    SelectFactor(factor);
    return;
  }
  Free();
  mMaximumFactor = maximumFactor;
  mSampleRate = sampleRate;
  mBlockSize = blockSize;
  mInputChannels = std::max(0, inputChannels);
  mOutputChannels = std::max(0, outputChannels);
  mProcessingChannels = std::max(0, processingChannels);
  mUpInputLength = std::max(1, blockSize);
  // The down input holds one block at the maximum factor. Example: block 512 at maximum 8 gives
  // 4096.
  mDownInputLength = std::max(1, maximumFactor) * mUpInputLength;
  // With a zero, negative or NaN rate the object stays freed and unbuilt, so its stage lists are
  // empty and Upsample and Downsample return 0.
  if (!(sampleRate > 0.0)) return;

  mUpInput.resize(mInputChannels);
  mUpsampled.assign(mInputChannels, nullptr);
  for (int ch = 0; ch < mInputChannels; ++ch) {
    mUpInput[ch].Resize(mUpInputLength);
    // One stage per slot for this channel, for factors 1, 2, 4 and so on up to the maximum.
    // Example: maximum 4 fills slots 0, 1 and 2.
    for (int s = 0, m = 1; s < kSlots && m <= std::max(1, maximumFactor); ++s, m *= 2) {
      mUp[s].push_back(MakeOversamplerStage(sampleRate, m * sampleRate, mUpInputLength));
      mUp[s].back()->Clear();
    }
  }
  mDownsampled.assign(mOutputChannels, nullptr);
  for (int ch = 0; ch < mOutputChannels; ++ch) {
    for (int s = 0, m = 1; s < kSlots && m <= std::max(1, maximumFactor); ++s, m *= 2) {
      mDown[s].push_back(MakeOversamplerStage(m * sampleRate, sampleRate, mDownInputLength));
      resampler::Resampler& stage = *mDown[s].back();
      stage.Clear();
      // Latency is measured only once per slot, on channel 0, and only for factors 2 and above.
      if (ch != 0 || m < 2) continue;
      // Feed zeros until the stage answers: it has then consumed its delay n at m x rate.
      // The up-sampler delays as much, so the round trip takes n / (m / 2) host samples.
      const double zero = 0.0;
      double* out = nullptr;
      int produced = stage.Process(&zero, 1, out);
      int n = 0;
      while (produced == 0 && n < (1 << 26)) {
        ++n;
        produced += stage.Process(&zero, 1, out);
      }
      // Example: at m = 4, a stage that first answers after 64 extra zeros gives 64 / 2 = 32 host
      // samples.
      mLatency[s] = n / (m / 2);
      // Clearing again drops the measuring zeros, so the stage starts from rest.
      stage.Clear();
    }
  }
  // Factor 1 only copies, so it adds no latency.
  mLatency[0] = 0;

  mProcessing.resize(mProcessingChannels);
  mProcessingPointers.assign(mProcessingChannels, nullptr);
  for (int ch = 0; ch < mProcessingChannels; ++ch) {
    mProcessing[ch].Resize(mDownInputLength);
    mProcessingPointers[ch] = mProcessing[ch].data();
  }
  mBuilt = true;
  // A current factor of -1 makes SelectFactor act even when the requested factor equals the
  // previous one.
  mCurrentFactor = -1;
  SelectFactor(factor);
}

void Oversampler::SelectFactor(int factor) {
  // A factor above the maximum is ignored, and the old slot stays active.
  if (factor == mCurrentFactor || factor > mMaximumFactor) return;
  mCurrentFactor = factor;
  const int slot = SlotOf(factor);
  // A factor that is not a power of two falls back to slot 0 (plain copy), while mCurrentFactor
  // still records the request.
  mActiveSlot = slot >= 0 ? slot : 0;
  // Clearing every slot means a later switch back to another factor does not replay old memory.
  ClearStages();
  Settle(mActiveSlot);
}

void Oversampler::ClearHistory() { Settle(mActiveSlot); }

void Oversampler::Settle(int slot) {
  for (auto& stage : mUp[slot]) stage->Clear();
  for (auto& stage : mDown[slot]) stage->Clear();
  if (slot == 0) return;  // factor 1 only copies
  // A cleared stage withholds its first outputs until it has consumed its delay, and with
  // them the beginning of the response to the first samples it is given. Silence run
  // through the round trip, as the road runs it, consumes the delay now: the stages are
  // then those of an instance that has only ever heard silence.
  constexpr int kChunk = 64;
  static const double kSilence[kChunk] = {};
  const int factor = 1 << slot;
  // Both chunks stay within the 64-sample silence buffer and within the stages' input lengths.
  const int hostChunk = std::min(kChunk, mUpInputLength);
  const int downChunk = std::min(kChunk, mDownInputLength);
  bool upWithholds = !mUp[slot].empty();
  bool downWithholds = !mDown[slot].empty();
  // The delay is a few hundred host samples; the bound only guards against a stage that
  // never answers.
  for (int round = 0; (upWithholds || downWithholds) && round < (1 << 20); ++round) {
    // If there are no up stages, n keeps the full count, so upWithholds turns false at once.
    int n = factor * hostChunk;
    double* out = nullptr;
    for (auto& stage : mUp[slot]) n = stage->Process(kSilence, hostChunk, out);
    // An up stage still withholds while it returns fewer than factor outputs per input; n is the
    // count from the last channel's stage.
    upWithholds = n < factor * hostChunk;
    for (auto& stage : mDown[slot]) {
      int answered = 0;
      // The down stages take the up side's output count of silence, fed in pieces no longer than
      // the silence buffer.
      for (int fed = 0; fed < n; fed += downChunk)
        answered += stage->Process(kSilence, std::min(downChunk, n - fed), out);
      // Turns false once any down stage answers in a round and stays false after that.
      downWithholds = downWithholds && answered == 0;
    }
  }
}

void Oversampler::ClearStages() {
  for (int s = 0; s < kSlots; ++s) {
    for (auto& stage : mUp[s]) stage->Clear();
    for (auto& stage : mDown[s]) stage->Clear();
  }
}

void Oversampler::Free() {
  for (int s = 0; s < kSlots; ++s) {
    mUp[s].clear();
    mDown[s].clear();
  }
  // Latencies read 0 until a build measures them again.
  mLatency.fill(0);
  mProcessing.clear();
  mProcessingPointers.clear();
  mUpsampled.clear();
  mDownsampled.clear();
  mUpInput.clear();
  mActiveSlot = 0;
  mCurrentFactor = -1;
  mBuilt = false;
}

void Oversampler::Swap(Oversampler& other) noexcept {
  using std::swap;
  swap(mCurrentFactor, other.mCurrentFactor);
  swap(mMaximumFactor, other.mMaximumFactor);
  swap(mSampleRate, other.mSampleRate);
  swap(mBlockSize, other.mBlockSize);
  swap(mInputChannels, other.mInputChannels);
  swap(mOutputChannels, other.mOutputChannels);
  swap(mProcessingChannels, other.mProcessingChannels);
  swap(mUpInputLength, other.mUpInputLength);
  swap(mDownInputLength, other.mDownInputLength);
  swap(mBuilt, other.mBuilt);
  mProcessing.swap(other.mProcessing);
  mProcessingPointers.swap(other.mProcessingPointers);
  mUpsampled.swap(other.mUpsampled);
  mDownsampled.swap(other.mDownsampled);
  mUpInput.swap(other.mUpInput);
  swap(mActiveSlot, other.mActiveSlot);
  for (int s = 0; s < kSlots; ++s) {
    mUp[s].swap(other.mUp[s]);
    mDown[s].swap(other.mDown[s]);
  }
  swap(mLatency, other.mLatency);
}

int Oversampler::Latency(int factor) const {
  const int slot = SlotOf(factor);
  return slot >= 0 ? mLatency[slot] : 0;
}

int Oversampler::Upsample(int channel, const double* input, int frames) {
  if (channel < 0 || channel >= int(mUp[mActiveSlot].size())) return 0;
  // Frames are clamped to the block length, so the copy fits the channel's input buffer.
  frames = std::clamp(frames, 0, mUpInputLength);
  double* in = mUpInput[channel].data();
  std::copy(input, input + frames, in);
  // mUpsampled[channel] is passed as the stage's output pointer; the return value is the number of
  // samples produced.
  return mUp[mActiveSlot][channel]->Process(in, frames, mUpsampled[channel]);
}

int Oversampler::Downsample(int channel, const double* input, int count) {
  if (channel < 0 || channel >= int(mDown[mActiveSlot].size())) return 0;
  return mDown[mActiveSlot][channel]->Process(input, std::clamp(count, 0, mDownInputLength),
                                              mDownsampled[channel]);
}

// Returns null for an unknown factor or a channel without a stage in that slot.
const resampler::Resampler* Oversampler::Upsampler(int factor, int channel) const {
  const int slot = SlotOf(factor);
  if (slot < 0 || channel < 0 || channel >= int(mUp[slot].size())) return nullptr;
  return mUp[slot][channel].get();
}

const resampler::Resampler* Oversampler::Downsampler(int factor, int channel) const {
  const int slot = SlotOf(factor);
  if (slot < 0 || channel < 0 || channel >= int(mDown[slot].size())) return nullptr;
  return mDown[slot][channel].get();
}
