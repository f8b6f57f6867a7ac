// The processing road as a host drives it (the framework's float entry, ProcessBuffers),
// for the rows the project compares with its peers: twelve bells in zero latency, no
// band active, twelve bells in "LinearPhase Eco"; each at 64 and 256 frames per block,
// as CPU seconds for 60 s of stereo at 48 kHz (the per-block clock's own cost taken off).
// And the worst block of every FIR mode at 2x and 4x against the block's duration: the
// largest, and the 99.9th percentile (a loaded machine preempts single blocks).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_plug.h"

namespace {

constexpr double kRate = 48000.0;

int64_t ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t ClockCost() {
  int64_t least = INT64_MAX;
  for (int i = 0; i < 200; ++i) {
    const int64_t a = ThreadCpuNs();
    least = std::min(least, ThreadCpuNs() - a);
  }
  return least;
}

struct Rig {
  bench::HostLink link;
  std::unique_ptr<PlendorV4> plug;
  std::vector<float> inL, inR, outL, outR;
  std::vector<float> blockL, blockR;  // the block in hand, as a host's graph passes it on
  int block;
  size_t position = 0;

  Rig(int blockSize, bool bells, int filterMode, int osMode) : block(blockSize) {
    plug = bench::MakePlug(link, block);
    if (bells) bench::SetTwelveBells(*plug);
    plug->SetParameterFromHost(kos_mode, osMode, 0);
    plug->SetParameterFromHost(kFilterMode, filterMode, 0);
    // Ten seconds of noise (about -10 dBFS peaks), run in a loop.
    std::mt19937 rng(1);
    std::normal_distribution<float> noise(0.0f, 0.08f);
    const size_t n = size_t(10 * kRate);
    inL.resize(n + size_t(block));
    inR.resize(n + size_t(block));
    for (size_t i = 0; i < inL.size(); ++i) {
      inL[i] = noise(rng);
      inR[i] = noise(rng);
    }
    outL.resize(size_t(block));
    outR.resize(size_t(block));
    blockL.resize(size_t(block));
    blockR.resize(size_t(block));
    // Past the band fades and the engines' first periods.
    for (int i = 0; i < int(kRate) / block; ++i) {
      Stage();
      Run();
    }
  }
  // The next block's input, copied to where Run reads it (outside the timed call).
  void Stage() {
    std::copy_n(inL.data() + position, block, blockL.data());
    std::copy_n(inR.data() + position, block, blockR.data());
    position = (position + size_t(block)) % (inL.size() - size_t(block));
  }
  void Run() {
    const float* in[2] = {blockL.data(), blockR.data()};
    float* out[2] = {outL.data(), outR.data()};
    plug->ProcessBuffers(in, out, block);
  }
};

// Seconds of CPU per 60 s of audio, per-block clock cost taken off, as plendor-host's
// render --stats counts them.
void RunRow(benchmark::State& state, bool bells, int filterMode) {
  Rig rig(int(state.range(0)), bells, filterMode, 0);
  const int64_t cost = ClockCost();
  int64_t ns = 0;
  int64_t blocks = 0;
  for (auto _ : state) {
    rig.Stage();
    const int64_t t0 = ThreadCpuNs();
    rig.Run();
    ns += std::max<int64_t>(0, ThreadCpuNs() - t0 - cost);
    ++blocks;
  }
  const double audioSeconds = double(blocks) * rig.block / kRate;
  state.counters["cpu_s_per_60s"] = 60.0 * (double(ns) * 1e-9) / audioSeconds;
  state.counters["x_realtime"] = audioSeconds / (double(ns) * 1e-9);
}

void BM_TwelveBellsZeroLatency(benchmark::State& state) { RunRow(state, true, 0); }
void BM_NoBand(benchmark::State& state) { RunRow(state, false, 0); }
void BM_TwelveBellsLinearPhaseEco(benchmark::State& state) { RunRow(state, true, 4); }

BENCHMARK(BM_TwelveBellsZeroLatency)->Arg(64)->Arg(256)->MinTime(2.0);
BENCHMARK(BM_NoBand)->Arg(64)->Arg(256)->MinTime(2.0);
BENCHMARK(BM_TwelveBellsLinearPhaseEco)->Arg(64)->Arg(256)->MinTime(2.0);

// Args: filter mode 1..6, OS mode (1: 2x, 2: 4x); 256-frame blocks.
void BM_FirWorstBlock(benchmark::State& state) {
  Rig rig(256, true, int(state.range(0)), int(state.range(1)));
  const int64_t cost = ClockCost();
  std::vector<int64_t> times;
  times.reserve(1 << 20);
  for (auto _ : state) {
    rig.Stage();
    const int64_t t0 = ThreadCpuNs();
    rig.Run();
    if (times.size() < times.capacity()) times.push_back(std::max<int64_t>(0, ThreadCpuNs() - t0 - cost));
  }
  std::sort(times.begin(), times.end());
  const double blockNs = 1e9 * rig.block / kRate;
  state.counters["worst_pct"] = 100.0 * double(times.back()) / blockNs;
  state.counters["p999_pct"] = 100.0 * double(times[size_t(0.999 * double(times.size() - 1))]) / blockNs;
  double sum = 0.0;
  for (int64_t t : times) sum += double(t);
  state.counters["mean_pct"] = 100.0 * sum / double(times.size()) / blockNs;
}
BENCHMARK(BM_FirWorstBlock)->ArgsProduct({{1, 2, 3, 4, 5, 6}, {1, 2}})->MinTime(3.0)->Unit(benchmark::kMicrosecond);

}  // namespace
