#include "hosts/plendor_host/render_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <utility>

#include "hosts/common/status_text.h"
#include "hosts/common/thread_clock.h"

namespace {

constexpr double kIdleRate = 60.0;  // the main-thread timer of a host, in ticks per second

// Renders blocks of `in` into the same frames of `out` and sums the thread CPU time spent
// inside the render calls. Each block goes through buffers of one block, as a host's audio
// graph hands a plug-in buffers that the previous node has just written: the timed call
// then measures the plug-in, not the memory streaming of a whole file. Allocates only in
// the constructor.
class BlockRenderer {
 public:
  BlockRenderer(PluginInstance& plugin, AudioData& in, AudioData& out, unsigned block)
      : mPlugin(plugin), mIn(in), mOut(out), mClockCost(ThreadClockReadingCost()) {
    for (size_t c = 0; c < mIn.channels.size(); ++c) {
      mBlockIn[c].assign(block, 0.0f);
      mBlockOut[c].assign(block, 0.0f);
    }
  }

  PvStatus Render(size_t first, uint32_t frames) {
    PvBufferList input{}, output{};
    input.count = output.count = uint32_t(mIn.channels.size());
    for (size_t c = 0; c < mIn.channels.size(); ++c) {
      std::copy_n(mIn.channels[c].data() + first, frames, mBlockIn[c].data());
      input.buffers[c] = {1, frames * uint32_t(sizeof(float)), mBlockIn[c].data()};
      output.buffers[c] = {1, frames * uint32_t(sizeof(float)), mBlockOut[c].data()};
    }
    const int64_t start = ThreadCpuNanoseconds();
    const PvStatus status = mPlugin.Render(frames, input, output, double(first));
    mCpuNanoseconds += std::max<int64_t>(0, ThreadCpuNanoseconds() - start - mClockCost);
    for (size_t c = 0; c < mOut.channels.size(); ++c)
      std::copy_n(mBlockOut[c].data(), frames, mOut.channels[c].data() + first);
    return status;
  }
  double CpuSeconds() const { return double(mCpuNanoseconds) * 1e-9; }

 private:
  PluginInstance& mPlugin;
  AudioData& mIn;
  AudioData& mOut;
  int64_t mClockCost;
  int64_t mCpuNanoseconds = 0;
  std::vector<float> mBlockIn[2];
  std::vector<float> mBlockOut[2];
};

[[noreturn]] void RenderFailed(PvStatus status) {
  throw std::runtime_error("the plug-in failed to render (" + StatusText(status) + ")");
}

// Frames between two idle ticks: 1/60 s of audio rounded up to whole blocks, in both modes,
// so that both fire their ticks at the same positions.
size_t FramesPerTick(double rate, unsigned block) {
  return std::max<size_t>(1, size_t(std::ceil(rate / kIdleRate / block))) * block;
}

// Everything on this thread; an idle tick after every FramesPerTick frames.
void RenderBetweenTicks(BlockRenderer& renderer, IdleTimer& timer, size_t total, unsigned block,
                        size_t framesPerTick) {
  for (size_t pos = 0; pos < total; pos += block) {
    const uint32_t n = uint32_t(std::min<size_t>(block, total - pos));
    const PvStatus status = renderer.Render(pos, n);
    if (status != kPvNoErr) RenderFailed(status);
    if ((pos + n) % framesPerTick == 0 && pos + n < total) timer.Fire(pos + n);
  }
}

// The render thread renders and publishes its progress; this thread fires the timer
// whenever another tick's worth of audio has been rendered. Free: the render thread never
// waits, and ticks this thread is too busy to fire in time fold into one, as a host's timer
// does. Paced: the render thread stops at each tick's position until the tick's idle call
// has taken what the audio left for it, then renders the next tick's audio while the editor
// redraws; every idle call sees the audio up to its own position, as while playing in real
// time, so the editor's picture does not depend on how fast the audio renders.
void RenderOnThread(BlockRenderer& renderer, IdleTimer& timer, size_t total, unsigned block,
                    size_t framesPerTick, bool paced) {
  std::atomic<size_t> rendered{0};
  std::atomic<size_t> allowed{paced ? framesPerTick : SIZE_MAX};
  std::atomic<bool> finished{false};
  std::atomic<bool> stop{false};
  PvStatus failure = kPvNoErr;  // read only after join
  std::thread audio([&] {
    for (size_t pos = 0; pos < total && !stop.load(std::memory_order_relaxed); pos += block) {
      while (pos >= allowed.load(std::memory_order_acquire) && !stop.load(std::memory_order_relaxed))
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      const uint32_t n = uint32_t(std::min<size_t>(block, total - pos));
      const PvStatus status = renderer.Render(pos, n);
      if (status != kPvNoErr) {
        failure = status;
        break;
      }
      rendered.store(pos + n, std::memory_order_release);
    }
    finished.store(true, std::memory_order_release);
  });
  struct Joiner {
    std::thread& thread;
    std::atomic<bool>& stop;
    ~Joiner() {
      stop.store(true, std::memory_order_relaxed);
      if (thread.joinable()) thread.join();
    }
  } joiner{audio, stop};

  size_t nextTick = framesPerTick;
  for (;;) {
    const bool done = finished.load(std::memory_order_acquire);
    const size_t position = rendered.load(std::memory_order_acquire);
    if (position >= nextTick && nextTick < total) {
      nextTick = (position / framesPerTick + 1) * framesPerTick;
      if (paced)
        timer.Fire(position, [&] { allowed.store(nextTick, std::memory_order_release); });
      else
        timer.Fire(position);
    } else if (done) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  audio.join();
  if (failure != kPvNoErr) RenderFailed(failure);
}

}  // namespace

IdleTimer::IdleTimer(PluginInstance& plugin, const std::vector<Automation>& automations, size_t total,
                     std::function<void()> afterTick)
    : mPlugin(plugin), mAutomations(automations), mTotal(total), mAfterTick(std::move(afterTick)) {}

void IdleTimer::Fire(size_t rendered, const std::function<void()>& afterIdle) {
  const double progress = mTotal > 0 ? double(rendered) / double(mTotal) : 1.0;
  for (const auto& a : mAutomations) mPlugin.SetParameter(a.index, a.from + (a.to - a.from) * progress);
  mPlugin.RunIdle();
  if (afterIdle) afterIdle();
  if (mAfterTick) mAfterTick();
  ++mTicks;
}

double RenderWithTicks(PluginInstance& plugin, AudioData& in, AudioData& out, unsigned block,
                       RenderMode mode, IdleTimer& timer) {
  BlockRenderer renderer(plugin, in, out, block);
  const size_t total = in.Frames();
  const size_t framesPerTick = FramesPerTick(in.rate, block);
  if (mode == RenderMode::kDeterministic)
    RenderBetweenTicks(renderer, timer, total, block, framesPerTick);
  else
    RenderOnThread(renderer, timer, total, block, framesPerTick, mode == RenderMode::kPaced);
  return renderer.CpuSeconds();
}
