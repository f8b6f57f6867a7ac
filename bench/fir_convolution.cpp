// Cost of the FIR modes: both convolution stages per host block (mean and worst block
// against the block's duration at 48 kHz), the partition-size trade-off of the
// engine, and the time to build and load the impulses with twelve steep bands.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/eq_band.h"
#include "engine/fir_modes.h"
#include "platform/convolution/partitioned_convolver.h"

namespace {

constexpr double kHostRate = 48000.0;
constexpr int kBands = 12;

std::vector<double> Noise(size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(n);
  for (auto& s : v) s = dist(rng);
  return v;
}

// Twelve bands at the steepest slope (96 dB/octave where the shape has a slope).
std::vector<FirBandSettings> SteepBands() {
  const struct { int type; double f; double g; double q; int routing; } list[kBands] = {
      {kBandType_DLowCut, 30, 0, 0.7, 0},     {kBandType_DHighCut, 18000, 0, 0.7, 0},
      {kBandType_ALowCut, 40, 0, 0.7071, 1},  {kBandType_AHighCut, 16000, 0, 0.7071, 2},
      {kBandType_DLowShelf, 120, 4, 0.7, 0},  {kBandType_DHighShelf, 8000, -3, 0.7, 0},
      {kBandType_DPeak, 1000, 6, 2, 3},       {kBandType_DBandPass, 2500, 0, 1, 4},
      {kBandType_ABandPass, 700, 0, 2, 0},    {kBandType_ANotch, 3500, 0, 4, 0},
      {kBandType_DTiltShelf, 600, 3, 0.7, 3}, {kBandType_APeak, 250, -5, 1, 4}};
  std::vector<FirBandSettings> bands;
  for (const auto& b : list) {
    FirBandSettings s;
    s.active = true;
    s.type = b.type;
    s.frequency = b.f;
    s.gain = b.g;
    s.q = b.q;
    s.routing = b.routing;
    s.slope = 15;
    bands.push_back(s);
  }
  return bands;
}

// Times each block; reports the mean cost per host sample and channel and the worst
// block, also as a share of the block's duration.
template <typename Step>
void TimeBlocks(benchmark::State& state, int hostFrames, Step step) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> times;
  times.reserve(1 << 20);
  double total = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    step();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    total += ns;
    if (times.size() < times.capacity()) times.push_back(ns);
  }
  std::sort(times.begin(), times.end());
  const double worst = times.back();
  // Other processes on the machine preempt single blocks; the 99.9th percentile shows
  // the engine's own worst steps.
  const double p999 = times[static_cast<size_t>(0.999 * (times.size() - 1))];
  const double p99 = times[static_cast<size_t>(0.99 * (times.size() - 1))];
  const double blockNs = 1e9 * hostFrames / kHostRate;
  const double blocks = static_cast<double>(state.iterations());
  state.counters["ns/sample/ch"] = total / blocks / (2.0 * hostFrames);
  state.counters["mean_us"] = total / blocks / 1e3;
  state.counters["p99_us"] = p99 / 1e3;
  state.counters["p999_us"] = p999 / 1e3;
  state.counters["worst_us"] = worst / 1e3;
  state.counters["worst_%dur"] = 100.0 * worst / blockNs;
}

// Args: base FIR length (2048, 4096, 16384), oversampling factor, host block.
void BM_FirStages(benchmark::State& state) {
  const int base = static_cast<int>(state.range(0));
  const int factor = static_cast<int>(state.range(1));
  const int host = static_cast<int>(state.range(2));
  const int mode = base == 2048 ? 1 : base == 4096 ? 2 : 3;
  const int frames = host * factor;
  FirModes fir;
  fir.SetLength(FirLength(mode, factor));
  fir.SetMaxBlockSize(frames);
  const auto bands = SteepBands();
  std::unique_ptr<EqBand[]> left(new EqBand[kBands]), right(new EqBand[kBands]);
  fir.Build(left.get(), right.get(), bands.data(), kBands, kHostRate, factor, mode);
  fir.Load(mode, true, true, 2);
  const auto input = Noise(frames * 2, 3);
  std::vector<double> a(frames), b(frames);
  double* io[2] = {a.data(), b.data()};
  state.SetLabel("N=" + std::to_string(fir.Length()));
  TimeBlocks(state, host, [&] {
    std::copy(input.begin(), input.begin() + frames, a.begin());
    std::copy(input.begin() + frames, input.end(), b.begin());
    fir.Process(io, 2, io, 2, frames);
    benchmark::DoNotOptimize(a.data());
  });
}
BENCHMARK(BM_FirStages)
    ->ArgsProduct({{2048, 4096, 16384}, {1, 2, 4}, {64, 256, 1024}})
    ->MinTime(0.3);

// One engine (two channels) at N = 65536 for several partition caps, 4x at 256 frames.
void BM_PartitionCap(benchmark::State& state) {
  const int n = 65536;
  const int cap = static_cast<int>(state.range(0));
  const int frames = 1024;
  convkit::PartitionedConvolver conv;
  conv.SetMaxBlockSize(frames);
  const auto h = Noise(n, 4);
  const double* imp[1] = {h.data()};
  conv.SetImpulse(imp, 1, n, 2 * n, cap);
  conv.Add(nullptr, n, 2);
  const auto input = Noise(frames, 5);
  const double* in[2] = {input.data(), input.data()};
  TimeBlocks(state, 256, [&] {
    conv.Add(in, frames, 2);
    benchmark::DoNotOptimize(conv.Get(0));
    conv.Advance(conv.Avail());
  });
}
BENCHMARK(BM_PartitionCap)->Arg(512)->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192)->MinTime(0.3);

// Args: filter mode 1..6, oversampling factor.
void BM_BuildImpulses(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int factor = static_cast<int>(state.range(1));
  const auto bands = SteepBands();
  std::unique_ptr<EqBand[]> left(new EqBand[kBands]), right(new EqBand[kBands]);
  FirModes fir;
  fir.SetLength(FirLength(mode, factor));
  state.SetLabel("N=" + std::to_string(fir.Length()));
  for (auto _ : state) {
    fir.Build(left.get(), right.get(), bands.data(), kBands, kHostRate, factor, mode);
    benchmark::DoNotOptimize(fir.LeftImpulse().data());
  }
}
BENCHMARK(BM_BuildImpulses)
    ->ArgsProduct({{1, 2, 3, 4, 5, 6}, {1, 2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Loading the impulses: a band edit (same latency, history kept) and a mode change
// (reset, forced priming).
void BM_LoadImpulses(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int factor = static_cast<int>(state.range(1));
  const bool reset = state.range(2) != 0;
  const auto bands = SteepBands();
  std::unique_ptr<EqBand[]> left(new EqBand[kBands]), right(new EqBand[kBands]);
  FirModes fir;
  fir.SetLength(FirLength(mode, factor));
  fir.SetMaxBlockSize(1024 * factor);
  fir.Build(left.get(), right.get(), bands.data(), kBands, kHostRate, factor, mode);
  fir.Load(mode, true, true, 2);
  state.SetLabel(std::string(reset ? "reset+force" : "edit") + " N=" + std::to_string(fir.Length()));
  for (auto _ : state) {
    fir.Load(mode, reset, reset, 2);
  }
}
BENCHMARK(BM_LoadImpulses)
    ->ArgsProduct({{1, 2, 3, 4, 5, 6}, {1, 2, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
