// SpectrumFrame: 1024 samples of the input and of the output, handed from the audio
// thread to the display; SpectrumFrameQueue: the lock-free ring of five frames between
// them (one writer: the audio thread; one reader: the idle tick).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "display/control_tags.h"  // kCtrlTagSpectrum, where the frames go

constexpr int kSpectrumFrameSamples = 1024;

struct alignas(8) SpectrumFrame {
  int32_t controlTag = -1;
  int32_t channelCount = 3;
  int32_t channelOffset = 0;
  // Channel 0: the input, delayed by the plug-in's latency; 1: unused; 2: the output
  // before the output gains.
  float samples[3][kSpectrumFrameSamples] = {};
  int32_t size1 = -1;
  int32_t size2 = -1;
  float sampleRate = 0.0f;
  uint8_t flag = 0;
};
static_assert(sizeof(SpectrumFrame) == 12320, "the frame is delivered to the display as 12,320 bytes");

class SpectrumFrameQueue {
 public:
  static constexpr int kSlots = 5;  // at most four frames wait

  SpectrumFrameQueue() : mSlots(new SpectrumFrame[kSlots]) {}

  // Writer (audio thread). False when the ring is full: the frame is dropped.
  bool Push(const SpectrumFrame& frame) {
    const uint64_t w = mWrite.load(std::memory_order_relaxed);
    const uint64_t next = (w + 1) % kSlots;
    if (next == mRead.load(std::memory_order_acquire)) return false;
    mSlots[w] = frame;
    mWrite.store(next, std::memory_order_release);
    return true;
  }
  void RequestDiscard() { mDiscard.store(1, std::memory_order_relaxed); }

  // Reader (idle tick). The frames waiting now (0 to kSlots - 1).
  int Waiting() const {
    const uint64_t r = mRead.load(std::memory_order_relaxed);
    return int((mWrite.load(std::memory_order_acquire) + kSlots - r) % kSlots);
  }
  bool Pop(SpectrumFrame& out) {
    const uint64_t r = mRead.load(std::memory_order_relaxed);
    if (r == mWrite.load(std::memory_order_acquire)) return false;
    out = mSlots[r];
    mRead.store((r + 1) % kSlots, std::memory_order_release);
    return true;
  }
  // True once per request; the reader then drops what waits.
  bool TakeDiscardRequest() { return mDiscard.exchange(0, std::memory_order_relaxed) != 0; }
  void DropAll() { mRead.store(mWrite.load(std::memory_order_acquire), std::memory_order_release); }

 private:
  std::unique_ptr<SpectrumFrame[]> mSlots;
  std::atomic<uint64_t> mWrite{0};
  std::atomic<uint64_t> mRead{0};
  std::atomic<uint8_t> mDiscard{0};
};
