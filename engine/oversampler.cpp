#include "engine/oversampler.h"

#include <algorithm>
#include <utility>

#include "engine/oversampler_stage.h"

int OversamplingFactor(int osMode) {
  return osMode >= 1 && osMode < kOversamplingModeCount ? kOversamplingFactors[osMode] : 1;
}

int Oversampler::SlotOf(int factor) {
  for (int s = 0; s < kSlots; ++s)
    if (factor == (1 << s)) return s;
  return -1;
}

void Oversampler::Build(int factor, int maximumFactor, int blockSize, int inputChannels,
                        int outputChannels, double sampleRate, int processingChannels) {
  if (maximumFactor > kLargestFactor) return;
  if (built_ && blockSize == blockSize_ && int(sampleRate) == int(sampleRate_)) {
    SelectFactor(factor);
    return;
  }
  Free();
  maximumFactor_ = maximumFactor;
  sampleRate_ = sampleRate;
  blockSize_ = blockSize;
  inputChannels_ = std::max(0, inputChannels);
  outputChannels_ = std::max(0, outputChannels);
  processingChannels_ = std::max(0, processingChannels);
  upInputLength_ = std::max(1, blockSize);
  downInputLength_ = std::max(1, maximumFactor) * upInputLength_;
  if (!(sampleRate > 0.0)) return;

  upInput_.resize(inputChannels_);
  upsampled_.assign(inputChannels_, nullptr);
  for (int ch = 0; ch < inputChannels_; ++ch) {
    upInput_[ch].Resize(upInputLength_);
    for (int s = 0, m = 1; s < kSlots && m <= std::max(1, maximumFactor); ++s, m *= 2) {
      up_[s].push_back(MakeOversamplerStage(sampleRate, m * sampleRate, upInputLength_));
      up_[s].back()->Clear();
    }
  }
  downsampled_.assign(outputChannels_, nullptr);
  for (int ch = 0; ch < outputChannels_; ++ch) {
    for (int s = 0, m = 1; s < kSlots && m <= std::max(1, maximumFactor); ++s, m *= 2) {
      down_[s].push_back(MakeOversamplerStage(m * sampleRate, sampleRate, downInputLength_));
      resampler::Resampler& stage = *down_[s].back();
      stage.Clear();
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
      latency_[s] = n / (m / 2);
      stage.Clear();
    }
  }
  latency_[0] = 0;

  processing_.resize(processingChannels_);
  processingPointers_.assign(processingChannels_, nullptr);
  for (int ch = 0; ch < processingChannels_; ++ch) {
    processing_[ch].Resize(downInputLength_);
    processingPointers_[ch] = processing_[ch].data();
  }
  built_ = true;
  currentFactor_ = -1;
  SelectFactor(factor);
}

void Oversampler::SelectFactor(int factor) {
  if (factor == currentFactor_ || factor > maximumFactor_) return;
  currentFactor_ = factor;
  const int slot = SlotOf(factor);
  activeSlot_ = slot >= 0 ? slot : 0;
  ClearStages();
}

void Oversampler::ClearStages() {
  for (int s = 0; s < kSlots; ++s) {
    for (auto& stage : up_[s]) stage->Clear();
    for (auto& stage : down_[s]) stage->Clear();
  }
}

void Oversampler::Free() {
  for (int s = 0; s < kSlots; ++s) {
    up_[s].clear();
    down_[s].clear();
  }
  latency_.fill(0);
  processing_.clear();
  processingPointers_.clear();
  upsampled_.clear();
  downsampled_.clear();
  upInput_.clear();
  activeSlot_ = 0;
  currentFactor_ = -1;
  built_ = false;
}

void Oversampler::Swap(Oversampler& other) noexcept {
  using std::swap;
  swap(currentFactor_, other.currentFactor_);
  swap(maximumFactor_, other.maximumFactor_);
  swap(sampleRate_, other.sampleRate_);
  swap(blockSize_, other.blockSize_);
  swap(inputChannels_, other.inputChannels_);
  swap(outputChannels_, other.outputChannels_);
  swap(processingChannels_, other.processingChannels_);
  swap(upInputLength_, other.upInputLength_);
  swap(downInputLength_, other.downInputLength_);
  swap(built_, other.built_);
  processing_.swap(other.processing_);
  processingPointers_.swap(other.processingPointers_);
  upsampled_.swap(other.upsampled_);
  downsampled_.swap(other.downsampled_);
  upInput_.swap(other.upInput_);
  swap(activeSlot_, other.activeSlot_);
  for (int s = 0; s < kSlots; ++s) {
    up_[s].swap(other.up_[s]);
    down_[s].swap(other.down_[s]);
  }
  swap(latency_, other.latency_);
}

int Oversampler::Latency(int factor) const {
  const int slot = SlotOf(factor);
  return slot >= 0 ? latency_[slot] : 0;
}

int Oversampler::Upsample(int channel, const double* input, int frames) {
  if (channel < 0 || channel >= int(up_[activeSlot_].size())) return 0;
  frames = std::clamp(frames, 0, upInputLength_);
  double* in = upInput_[channel].data();
  std::copy(input, input + frames, in);
  return up_[activeSlot_][channel]->Process(in, frames, upsampled_[channel]);
}

int Oversampler::Downsample(int channel, const double* input, int count) {
  if (channel < 0 || channel >= int(down_[activeSlot_].size())) return 0;
  return down_[activeSlot_][channel]->Process(input, std::clamp(count, 0, downInputLength_),
                                              downsampled_[channel]);
}

const resampler::Resampler* Oversampler::Upsampler(int factor, int channel) const {
  const int slot = SlotOf(factor);
  if (slot < 0 || channel < 0 || channel >= int(up_[slot].size())) return nullptr;
  return up_[slot][channel].get();
}

const resampler::Resampler* Oversampler::Downsampler(int factor, int channel) const {
  const int slot = SlotOf(factor);
  if (slot < 0 || channel < 0 || channel >= int(down_[slot].size())) return nullptr;
  return down_[slot][channel].get();
}
