#include "hosts/plendor_host/render_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <utility>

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
  throw std::runtime_error("the plug-in failed to render (error " + std::to_string(status) + ")");
}

// Everything on this thread; an idle tick after every ceil(rate / 60 / block) blocks.
void RenderBetweenTicks(BlockRenderer& renderer, IdleTimer& timer, size_t total, unsigned block, double rate) {
  const size_t blocksPerTick = size_t(std::ceil(rate / kIdleRate / block));
  size_t blocks = 0;
  for (size_t pos = 0; pos < total; pos += block) {
    const uint32_t n = uint32_t(std::min<size_t>(block, total - pos));
    const PvStatus status = renderer.Render(pos, n);
    if (status != kPvNoErr) RenderFailed(status);
    if (++blocks % blocksPerTick == 0 && pos + n < total) timer.Fire(pos + n);
  }
}

// The render thread renders as fast as it can and publishes its progress; this thread
// fires the timer whenever another 1/60 s of audio has been rendered (ticks that it is too
// busy to fire in time fold into one, as a host's timer does).
void RenderOnThread(BlockRenderer& renderer, IdleTimer& timer, size_t total, unsigned block, double rate) {
  std::atomic<size_t> rendered{0};
  std::atomic<bool> finished{false};
  std::atomic<bool> stop{false};
  PvStatus failure = kPvNoErr;  // read only after join
  std::thread audio([&] {
    for (size_t pos = 0; pos < total && !stop.load(std::memory_order_relaxed); pos += block) {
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

  const double framesPerTick = rate / kIdleRate;
  double nextTick = framesPerTick;
  for (;;) {
    const bool done = finished.load(std::memory_order_acquire);
    const size_t position = rendered.load(std::memory_order_acquire);
    if (done) break;
    if (double(position) >= nextTick) {
      timer.Fire(position);
      nextTick = (std::floor(double(position) / framesPerTick) + 1.0) * framesPerTick;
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

void IdleTimer::Fire(size_t rendered) {
  const double progress = mTotal > 0 ? double(rendered) / double(mTotal) : 1.0;
  for (const auto& a : mAutomations) mPlugin.SetParameter(a.index, a.from + (a.to - a.from) * progress);
  mPlugin.RunIdle();
  if (mAfterTick) mAfterTick();
  ++mTicks;
}

double RenderWithTicks(PluginInstance& plugin, AudioData& in, AudioData& out, unsigned block,
                       bool deterministic, IdleTimer& timer) {
  BlockRenderer renderer(plugin, in, out, block);
  const size_t total = in.Frames();
  if (deterministic)
    RenderBetweenTicks(renderer, timer, total, block, in.rate);
  else
    RenderOnThread(renderer, timer, total, block, in.rate);
  return renderer.CpuSeconds();
}
