// Oversampler round trip (up, an untouched core, down) per host sample and channel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/oversampler.h"

namespace {

void RoundTrip(benchmark::State& state) {
  const int factor = int(state.range(0));
  const double rate = double(state.range(1));
  const int block = int(state.range(2));
  constexpr int kChannels = 2;
  Oversampler os;
  os.Build(factor, 4, block, kChannels, kChannels, rate, kChannels);
  std::vector<std::vector<double>> in(kChannels, std::vector<double>(block));
  for (int ch = 0; ch < kChannels; ++ch)
    for (int i = 0; i < block; ++i) in[ch][i] = std::sin(0.01 * i + ch);
  for (auto _ : state) {
    int n = 0;
    for (int ch = 0; ch < kChannels; ++ch) n = os.Upsample(ch, in[ch].data(), block);
    double** core = os.ProcessingChannels();
    for (int ch = 0; ch < kChannels; ++ch)
      std::copy(os.UpsampledChannels()[ch], os.UpsampledChannels()[ch] + n, core[ch]);
    for (int ch = 0; ch < kChannels; ++ch) benchmark::DoNotOptimize(os.Downsample(ch, core[ch], n));
    benchmark::ClobberMemory();
  }
  // Shown as time per host sample and channel.
  state.counters["per_sample_channel"] = benchmark::Counter(
      double(block) * kChannels,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(RoundTrip)
    ->ArgNames({"factor", "rate", "block"})
    ->ArgsProduct({{2, 4}, {44100, 48000, 96000}, {512}});

// A host's Reset: the current factor's stages forget their audio and are run on silence
// until they have consumed their delay.
void ClearHistory(benchmark::State& state) {
  const int factor = int(state.range(0));
  const double rate = double(state.range(1));
  Oversampler os;
  os.Build(factor, 4, 512, 2, 2, rate, 2);
  for (auto _ : state) {
    os.ClearHistory();
    benchmark::ClobberMemory();
  }
}

BENCHMARK(ClearHistory)->ArgNames({"factor", "rate"})->ArgsProduct({{2, 4}, {44100, 48000, 192000}});

}  // namespace
