// The audio thread's work for one device buffer: the next frames of the source (looping;
// silence while paused) through the plug-in's render selector into the device's
// interleaved float buffer. Fill allocates nothing, takes no lock and logs nothing; it
// counts late buffers (a render that took longer than the buffer lasts), failed renders
// and the thread CPU time spent inside the render calls. The counters and the pause flag
// may be read and set from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "hosts/common/audio_file.h"
#include "hosts/common/plugin_instance.h"

class BlockPlayer {
 public:
  // `source` (1 or 2 channels at the plug-in's rate; no frames: silence) must outlive the
  // player; `maxBlock` is the most frames one render call takes.
  BlockPlayer(PluginInstance& plugin, const AudioData& source, int channels, double rate, unsigned maxBlock);

  // Fills `frames` frames of `channels()` interleaved floats.
  void Fill(float* interleaved, unsigned frames);

  int Channels() const { return int(mIn.size()); }
  double Rate() const { return mRate; }
  void SetPaused(bool paused) { mPaused.store(paused, std::memory_order_relaxed); }
  bool Paused() const { return mPaused.load(std::memory_order_relaxed); }

  uint64_t Buffers() const { return mBuffers.load(std::memory_order_relaxed); }
  uint64_t LateBuffers() const { return mLate.load(std::memory_order_relaxed); }
  uint64_t FailedRenders() const { return mFailed.load(std::memory_order_relaxed); }
  uint64_t FramesRendered() const { return mFrames.load(std::memory_order_relaxed); }
  double RenderCpuSeconds() const { return double(mCpuNanoseconds.load(std::memory_order_relaxed)) * 1e-9; }
  // The longest a render of one buffer took, in wall-clock seconds.
  double LongestBufferSeconds() const { return double(mLongestNanoseconds.load(std::memory_order_relaxed)) * 1e-9; }

 private:
  void Render(unsigned frames);

  PluginInstance& mPlugin;
  const AudioData& mSource;
  double mRate;
  unsigned mMaxBlock;
  std::vector<std::vector<float>> mIn, mOut;  // mMaxBlock frames each
  size_t mPosition = 0;                       // in the source
  double mSampleTime = 0.0;
  int64_t mClockCost;
  std::atomic<bool> mPaused{false};
  std::atomic<uint64_t> mBuffers{0}, mLate{0}, mFailed{0}, mFrames{0};
  std::atomic<int64_t> mCpuNanoseconds{0}, mLongestNanoseconds{0};
};
