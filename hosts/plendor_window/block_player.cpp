/*
 * Fill cuts each device buffer into render calls of at most mMaxBlock frames and interleaves their
 * output. It then compares the wall time the whole buffer took with the time the buffer lasts.
 * Render copies the looped source, or silence, into the input buffers and calls the plug-in. Its
 * sample time advances by every block, paused or failed ones included. On a failed render it
 * silences that block's output.
 */
#include "hosts/plendor_window/block_player.h"

#include <algorithm>
#include <chrono>

#include "hosts/common/thread_clock.h"

BlockPlayer::BlockPlayer(PluginInstance& plugin, const AudioData& source, int channels, double rate,
                         unsigned maxBlock)
    : mPlugin(plugin),
      mSource(source),
      mRate(rate),
      mMaxBlock(maxBlock),
      mIn(size_t(channels), std::vector<float>(maxBlock, 0.0f)),
      mOut(size_t(channels), std::vector<float>(maxBlock, 0.0f)),
      mClockCost(ThreadClockReadingCost()) {}

void BlockPlayer::Fill(float* interleaved, unsigned frames) {
  const auto start = std::chrono::steady_clock::now();
  const size_t channels = mIn.size();
  for (unsigned done = 0; done < frames;) {
    // With 1024 frames and mMaxBlock 512, Fill makes two render calls.
    const unsigned n = std::min(mMaxBlock, frames - done);
    Render(n);
    for (unsigned i = 0; i < n; ++i)
      for (size_t c = 0; c < channels; ++c) interleaved[(done + i) * channels + c] = mOut[c][i];
    done += n;
  }
  const int64_t took =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  // Late when the render took longer than the buffer plays: 512 frames at 48000 Hz last about 10.7
  // ms.
  if (double(took) * 1e-9 > double(frames) / mRate) mLate.fetch_add(1, std::memory_order_relaxed);
  // A load then a store rather than a compare-exchange, since only one audio thread calls Fill at
  // a time.
  if (took > mLongestNanoseconds.load(std::memory_order_relaxed))
    mLongestNanoseconds.store(took, std::memory_order_relaxed);
  mBuffers.fetch_add(1, std::memory_order_relaxed);
  mFrames.fetch_add(frames, std::memory_order_relaxed);
}

void BlockPlayer::Render(unsigned frames) {
  const size_t channels = mIn.size();
  const size_t length = mSource.Frames();
  // A source whose channel count differs from the player's is played as silence.
  if (Paused() || length == 0 || mSource.channels.size() != channels) {
    for (auto& c : mIn) std::fill(c.begin(), c.begin() + frames, 0.0f);
  } else {
    for (unsigned i = 0; i < frames; ++i) {
      for (size_t c = 0; c < channels; ++c) mIn[c][i] = mSource.channels[c][mPosition];
      // Wrapping to 0 loops the source without a break.
      if (++mPosition == length) mPosition = 0;
    }
  }
  PvBufferList input{}, output{};
  input.count = output.count = uint32_t(channels);
  for (size_t c = 0; c < channels; ++c) {
    input.buffers[c] = {1, frames * uint32_t(sizeof(float)), mIn[c].data()};
    output.buffers[c] = {1, frames * uint32_t(sizeof(float)), mOut[c].data()};
  }
  const int64_t cpuStart = ThreadCpuNanoseconds();
  const PvStatus status = mPlugin.Render(frames, input, output, mSampleTime);
  mCpuNanoseconds.fetch_add(std::max<int64_t>(0, ThreadCpuNanoseconds() - cpuStart - mClockCost),
                            std::memory_order_relaxed);
  mSampleTime += frames;
  // The device gets silence for a block the plug-in refused, rather than stale output.
  if (status != kPvNoErr) {
    mFailed.fetch_add(1, std::memory_order_relaxed);
    for (auto& c : mOut) std::fill(c.begin(), c.begin() + frames, 0.0f);
  }
}
