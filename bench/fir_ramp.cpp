// Cost of a band's gain ramped by a host in each FIR mode: four seconds of a 1 kHz tone
// rendered in blocks of 512 while a host's 60 Hz timer moves "Gain" from -12 to +12 dB
// (every change rebuilds the impulses and crossfades to them), against the same render
// without changes. Counters: the whole render with its changes, the share spent inside
// the render calls (the audio thread's), and the 99th percentile of a block's cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/bench_plug.h"
#include "engine/eq_band_type.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 512;
constexpr int kSeconds = 4;
constexpr int kTimerPeriod = kRate / 60;
constexpr int kBand = 2;

// Args: filter mode 1..6, OS Mode (0 off, 1 2x), ramp (1) or still (0).
void BM_FirGainRamp(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int filterMode = int(state.range(0));
  const bool ramp = state.range(2) != 0;
  bench::HostLink link;
  std::unique_ptr<PlendorV4> plug = bench::MakePlug(link, kBlock);
  plug->SetParameterFromHost(kos_mode, double(state.range(1)), 0);
  plug->SetParameterFromHost(kFilterMode, filterMode, 0);
  plug->SetParameterFromHost(BandParamIndex(kFilter_Type, kBand), kBandType_APeak, 0);
  plug->SetParameterFromHost(BandParamIndex(kFilter_Freq, kBand), 1000.0, 0);
  plug->SetParameterFromHost(BandParamIndex(kFilter_Q, kBand), 1.0, 0);
  plug->SetParameterFromHost(BandParamIndex(kFilter_Gain, kBand), -12.0, 0);
  plug->SetParameterFromHost(BandParamIndex(kFilter_Active, kBand), 1, 0);
  const int frames = kSeconds * kRate;
  std::vector<float> tone(static_cast<size_t>(frames)), outL(kBlock), outR(kBlock);
  for (int i = 0; i < frames; ++i) tone[size_t(i)] = float(0.25 * std::sin(2 * M_PI * 1000.0 * i / kRate));

  // Once through untimed: the first blocks touch the engine's memory for the first time.
  for (int start = 0; start < frames; start += kBlock) {
    const float* in[2] = {tone.data() + start, tone.data() + start};
    float* out[2] = {outL.data(), outR.data()};
    plug->ProcessBuffers(in, out, std::min(kBlock, frames - start));
  }
  double audioNs = 0.0;
  std::vector<double> blockNs;
  blockNs.reserve(1 << 16);
  for (auto _ : state) {
    state.PauseTiming();
    plug->SetParameterFromHost(BandParamIndex(kFilter_Gain, kBand), -12.0, 0);
    state.ResumeTiming();
    int nextTick = 0;
    for (int start = 0; start < frames; start += kBlock) {
      if (ramp && start >= nextTick) {
        plug->SetParameterFromHost(BandParamIndex(kFilter_Gain, kBand), -12.0 + 24.0 * start / frames, 0);
        nextTick += kTimerPeriod;
      }
      const float* in[2] = {tone.data() + start, tone.data() + start};
      float* out[2] = {outL.data(), outR.data()};
      const auto t0 = Clock::now();
      plug->ProcessBuffers(in, out, std::min(kBlock, frames - start));
      const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
      audioNs += ns;
      if (blockNs.size() < blockNs.capacity()) blockNs.push_back(ns);
    }
    benchmark::DoNotOptimize(outL.data());
  }
  const double renders = double(state.iterations());
  state.counters["audio_ms"] = audioNs / renders / 1e6;
  state.counters["audio_x_realtime"] = kSeconds * 1e9 * renders / audioNs;
  // Single blocks preempted by other processes make the worst one meaningless on a busy
  // machine.
  std::sort(blockNs.begin(), blockNs.end());
  state.counters["p99_block_us"] = blockNs[size_t(0.99 * double(blockNs.size() - 1))] / 1e3;
  state.SetLabel(ramp ? "ramp" : "still");
}
BENCHMARK(BM_FirGainRamp)
    ->ArgsProduct({{1, 2, 3, 4, 5, 6}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
