// A user switching the filter mode during playback: the main thread switches "Filter Mode"
// 100 times (through every mode, two bands on) while an audio thread renders 256-frame
// blocks at 48 kHz, paced as a host's audio callback is.
//
// Counters: lock_wait_max_us, the audio thread's longest wait inside a block (its wall time
// less its own CPU time: blocked on the plug-in mutex, or preempted); block_max_us and
// block_max_pct, the longest block's wall time, and as a share of the 5.33 ms it lasts;
// switch_max_ms, the longest mode switch on the main thread. Goals: a wait under 100 us,
// no block above 10 %.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/bench_plug.h"

namespace {

constexpr int kBlock = 256;
constexpr double kRate = 48000.0;
constexpr int kSwitches = 100;

double ThreadCpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec * 1e-3;
}

void BM_FilterModeSwitchesDuringPlayback(benchmark::State& state) {
  bench::HostLink link;
  auto plug = bench::MakePlug(link, kBlock);
  for (int b : {3, 6}) {
    plug->SetParameterFromHost(BandParamIndex(kFilter_Type, b), 0, 0);
    plug->SetParameterFromHost(BandParamIndex(kFilter_Freq, b), b == 3 ? 300.0 : 3000.0, 0);
    plug->SetParameterFromHost(BandParamIndex(kFilter_Gain, b), b == 3 ? 6.0 : -6.0, 0);
    plug->SetParameterFromHost(BandParamIndex(kFilter_Active, b), 1, 0);
  }
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(int64_t(1e9 * kBlock / kRate));
  for (auto _ : state) {
    std::atomic<bool> done{false};
    double waitMax = 0.0, blockMax = 0.0;
    int blocks = 0;
    std::thread audio([&] {
      std::vector<double> l(kBlock), r(kBlock), outL(kBlock), outR(kBlock);
      double* in[2] = {l.data(), r.data()};
      double* out[2] = {outL.data(), outR.data()};
      auto next = Clock::now();
      uint32_t seed = 1;
      while (!done.load(std::memory_order_relaxed)) {
        for (int i = 0; i < kBlock; ++i) {
          seed = seed * 1664525u + 1013904223u;
          l[size_t(i)] = r[size_t(i)] = (double(seed >> 8) / 16777216.0 - 0.5) * 0.2;
        }
        const auto start = Clock::now();
        const double cpu = ThreadCpuMicroseconds();
        plug->ProcessAudio(in, out, kBlock);
        const double wall = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        const double spent = ThreadCpuMicroseconds() - cpu;
        waitMax = std::max(waitMax, wall - spent);
        blockMax = std::max(blockMax, wall);
        ++blocks;
        next += period;
        std::this_thread::sleep_until(next);
      }
    });
    const int modes[] = {1, 4, 2, 5, 3, 6, 0};
    double switchMax = 0.0;
    for (int i = 0; i < kSwitches; ++i) {
      const auto start = Clock::now();
      plug->SetParameterFromHost(kFilterMode, modes[i % 7], 0);
      switchMax = std::max(switchMax, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    done = true;
    audio.join();
    state.counters["lock_wait_max_us"] = waitMax;
    state.counters["block_max_us"] = blockMax;
    state.counters["block_max_pct"] = 100.0 * blockMax / (1e6 * kBlock / kRate);
    state.counters["switch_max_ms"] = switchMax;
    state.counters["blocks"] = blocks;
  }
}
BENCHMARK(BM_FilterModeSwitchesDuringPlayback)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
