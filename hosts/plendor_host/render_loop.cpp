#include "hosts/plendor_host/render_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <thread>
#include <utility>

#include "hosts/common/status_text.h"
#include "hosts/common/thread_clock.h"

namespace {

constexpr double kIdleRate = 60.0;  // the main-thread timer of a host, in ticks per second

// Renders the stream's blocks and sums the thread CPU time spent inside the render calls.
// Each block goes through buffers of one block, as a host's audio graph hands a plug-in
// buffers that the previous node has just written: the timed call then measures the
// plug-in, not the reading and writing of the file. Allocates only in the constructor.
class BlockRenderer {
 public:
  BlockRenderer(PluginInstance& plugin, RenderStream& stream, unsigned block)
      : mPlugin(plugin), mStream(stream), mClockCost(ThreadClockReadingCost()) {
    for (int c = 0; c < mStream.Channels(); ++c) {
      mBlockIn[c].assign(block, 0.0f);
      mBlockOut[c].assign(block, 0.0f);
    }
  }

  PvStatus Render(size_t first, uint32_t frames) {
    float* in[2] = {mBlockIn[0].data(), mBlockIn[1].data()};
    float* out[2] = {mBlockOut[0].data(), mBlockOut[1].data()};
    mStream.Pull(in, frames);
    PvBufferList input{}, output{};
    input.count = output.count = uint32_t(mStream.Channels());
    for (int c = 0; c < mStream.Channels(); ++c) {
      input.buffers[c] = {1, frames * uint32_t(sizeof(float)), in[c]};
      output.buffers[c] = {1, frames * uint32_t(sizeof(float)), out[c]};
    }
    const int64_t start = ThreadCpuNanoseconds();
    const PvStatus status = mPlugin.Render(frames, input, output, double(first));
    mCpuNanoseconds += std::max<int64_t>(0, ThreadCpuNanoseconds() - start - mClockCost);
    if (status == kPvNoErr) mStream.Push(out, frames);
    return status;
  }
  double CpuSeconds() const { return double(mCpuNanoseconds) * 1e-9; }

 private:
  PluginInstance& mPlugin;
  RenderStream& mStream;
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
  std::exception_ptr fileFailure;  // the file could not be read or written; read only after join
  std::thread audio([&] {
    try {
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
    } catch (...) {
      fileFailure = std::current_exception();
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
  if (fileFailure) std::rethrow_exception(fileFailure);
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

double RenderWithTicks(PluginInstance& plugin, RenderStream& stream, unsigned block, RenderMode mode,
                       IdleTimer& timer) {
  BlockRenderer renderer(plugin, stream, block);
  const size_t total = stream.Total();
  const size_t framesPerTick = FramesPerTick(stream.Rate(), block);
  if (mode == RenderMode::kDeterministic)
    RenderBetweenTicks(renderer, timer, total, block, framesPerTick);
  else
    RenderOnThread(renderer, timer, total, block, framesPerTick, mode == RenderMode::kPaced);
  return renderer.CpuSeconds();
}
