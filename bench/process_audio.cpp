// The plug-in's whole block, as a host renders it: twelve bells in zero latency, every
// FIR mode at 2x and 4x, and how long a band edit holds the plug-in mutex in FIR modes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <algorithm>
#include <atomic>
#include <thread>

#include "bench/bench_plug.h"

namespace {

struct Rig {
  bench::HostLink link;
  std::unique_ptr<PlendorV4> plug;
  std::vector<float> inL, inR, outL, outR;
  int block;

  Rig(int blockSize, int filterMode, int osMode) : block(blockSize) {
    plug = bench::MakePlug(link, block);
    bench::SetTwelveBells(*plug);
    plug->SetParameterFromHost(kos_mode, osMode, 0);
    plug->SetParameterFromHost(kFilterMode, filterMode, 0);
    std::mt19937 rng(1);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    for (auto* v : {&inL, &inR}) {
      v->resize(size_t(block));
      for (float& x : *v) x = noise(rng);
    }
    outL.resize(size_t(block));
    outR.resize(size_t(block));
    // Past the band fades, so that the steady state is measured.
    for (int i = 0; i < 48000 / block; ++i) Run();
  }
  void Run() {
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    plug->ProcessBuffers(in, out, block);
  }
};

void BM_TwelveBellsZeroLatency(benchmark::State& state) {
  Rig rig(int(state.range(0)), 0, 0);
  for (auto _ : state) rig.Run();
  state.counters["ns_per_frame"] = benchmark::Counter(double(state.iterations()) * rig.block,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()) * rig.block / 48000.0,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TwelveBellsZeroLatency)->Arg(64)->Arg(256)->Arg(512);

// Every FIR mode at 2x and 4x: the mean cost and the worst block against its duration.
void BM_FirModes(benchmark::State& state) {
  Rig rig(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  double worst = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    rig.Run();
    worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()) * rig.block / 48000.0,
                                                    benchmark::Counter::kIsRate);
  state.counters["worst_block_pct"] = 100.0 * worst / (rig.block / 48000.0);
}
BENCHMARK(BM_FirModes)
    ->ArgsProduct({{64, 256, 512}, {1, 2, 3, 4, 5, 6}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

// A band edit in a FIR mode while the audio thread renders: the worst block, which
// includes any wait for the plug-in mutex that the edit holds.
void BM_FirBandEditWorstBlock(benchmark::State& state) {
  Rig rig(256, int(state.range(0)), int(state.range(1)));
  std::atomic<bool> stop{false};
  std::atomic<double> worst{0.0};
  std::thread audio([&] {
    while (!stop.load()) {
      const auto t0 = std::chrono::steady_clock::now();
      rig.Run();
      const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (t > worst.load()) worst.store(t);
    }
  });
  double gain = 1.0;
  for (auto _ : state) {
    gain = -gain;
    rig.plug->SetParameterFromHost(BandParamIndex(kFilter_Gain, 5), gain, 0);
  }
  stop = true;
  audio.join();
  state.counters["worst_block_ms"] = worst.load() * 1e3;
}
BENCHMARK(BM_FirBandEditWorstBlock)->ArgsProduct({{1, 2, 3, 4, 5, 6}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace
