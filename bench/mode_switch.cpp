// A user switching the filter mode during playback: the main thread switches "Filter Mode"
// 100 times (through every mode, two bands on) while an audio thread renders 256-frame
// blocks at 48 kHz, paced as a host's audio callback is.
//
// Counters: lock_wait_max_us, the audio thread's longest wait inside a block, over the
// blocks in which it slept (its wall time less its own CPU time), and lock_waits, how many
// blocks slept; realtime, whether the threads got real-time priorities (without them a
// loaded machine's preemption adds to the figures); block_max_us and
// block_max_pct, the longest block's wall time, and as a share of the 5.33 ms it lasts;
// block_cpu_max_us, the most CPU time one block took;
// switch_max_ms, the longest mode switch on the main thread. Goals: a wait under 100 us,
// no block above 10 %.
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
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

// Voluntary context switches of the calling thread: it slept, and on the audio path only
// the plug-in mutex makes it sleep.
long VoluntarySwitches() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nvcsw;
}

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
    double waitMax = 0.0, blockMax = 0.0, cpuMax = 0.0;
    int blocks = 0, waits = 0;
    bool realtime = false;
    std::thread audio([&] {
      // As a host's audio thread, where the system allows it: a shared machine's load
      // then does not preempt it.
      sched_param param{};
      param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 1;
      realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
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
        const long slept = VoluntarySwitches();
        const auto start = Clock::now();
        const double cpu = ThreadCpuMicroseconds();
        plug->ProcessAudio(in, out, kBlock);
        const double wall = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        const double spent = ThreadCpuMicroseconds() - cpu;
        if (VoluntarySwitches() != slept) {
          ++waits;
          waitMax = std::max(waitMax, wall - spent);
        }
        blockMax = std::max(blockMax, wall);
        cpuMax = std::max(cpuMax, spent);
        ++blocks;
        next += period;
        std::this_thread::sleep_until(next);
      }
    });
    // The main thread too, one step below, so that the machine's load does not preempt it
    // while it holds the lock: the figures are then the plug-in's, not the machine's.
    sched_param mainParam{};
    mainParam.sched_priority = sched_get_priority_min(SCHED_FIFO);
    sched_param oldParam{};
    int oldPolicy = 0;
    pthread_getschedparam(pthread_self(), &oldPolicy, &oldParam);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &mainParam);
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
    pthread_setschedparam(pthread_self(), oldPolicy, &oldParam);
    state.counters["lock_wait_max_us"] = waitMax;
    state.counters["block_max_us"] = blockMax;
    state.counters["block_max_pct"] = 100.0 * blockMax / (1e6 * kBlock / kRate);
    state.counters["block_cpu_max_us"] = cpuMax;
    state.counters["switch_max_ms"] = switchMax;
    state.counters["blocks"] = blocks;
    state.counters["lock_waits"] = waits;
    state.counters["realtime"] = realtime;
  }
}
BENCHMARK(BM_FilterModeSwitchesDuringPlayback)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
