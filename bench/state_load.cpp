// How long a host waits for a saved state to load: the state read and the replay of every
// parameter into the engine (bands, FIR impulses, latency), on the host's main thread.
// Each state is loaded into an instance that holds the plug-in's defaults.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "bench/bench_plug.h"

namespace {

void SetValue(PlendorV4& plug, int index, double value) { plug.GetParam(index)->Set(value); }

// Twelve bands of one type, by default at 4x in "LinearPhase Max", the longest impulses
// there are.
IByteChunk BandsState(int type, int slope, double q, int filterMode = 6, int osMode = 2) {
  bench::HostLink link;
  auto plug = bench::MakePlug(link, 256);
  SetValue(*plug, kos_mode, osMode);
  SetValue(*plug, kFilterMode, filterMode);
  for (int b = 0; b < kNumBands; ++b) {
    SetValue(*plug, BandParamIndex(kFilter_Active, b), 1);
    SetValue(*plug, BandParamIndex(kFilter_Type, b), type);
    SetValue(*plug, BandParamIndex(kFilter_Slope, b), slope);
    SetValue(*plug, BandParamIndex(kFilter_Freq, b), 50.0 * std::pow(15000.0 / 50.0, b / 11.0));
    SetValue(*plug, BandParamIndex(kFilter_Gain, b), b % 2 ? -6.0 : 6.0);
    SetValue(*plug, BandParamIndex(kFilter_Q, b), q);
  }
  IByteChunk chunk;
  plug->SerializeState(chunk);
  return chunk;
}

// Every parameter at its maximum (this too selects "LinearPhase Max" at 4x).
IByteChunk MaximaState() {
  bench::HostLink link;
  auto plug = bench::MakePlug(link, 256);
  for (int i = 0; i < plug->NParams(); ++i) SetValue(*plug, i, plug->GetParam(i)->Max());
  IByteChunk chunk;
  plug->SerializeState(chunk);
  return chunk;
}

void LoadState(benchmark::State& state, const IByteChunk& chunk) {
  bench::HostLink link;
  for (auto _ : state) {
    state.PauseTiming();
    auto plug = bench::MakePlug(link, 256);
    state.ResumeTiming();
    if (!plug->UnserializeState(chunk, 0)) state.SkipWithError("the state did not load");
    state.PauseTiming();
    plug.reset();
    state.ResumeTiming();
  }
}

void BM_LoadTwelveBells(benchmark::State& state) { LoadState(state, BandsState(0, 0, 1.0)); }
void BM_LoadTwelveBandPassAtMaxima(benchmark::State& state) { LoadState(state, BandsState(15, 15, 100.0)); }
void BM_LoadEveryValueAtItsMaximum(benchmark::State& state) { LoadState(state, MaximaState()); }

// The replay alone: no FIR mode, twelve of the steepest kit designs.
void BM_LoadTwelveSteepBandsZeroLatency(benchmark::State& state) { LoadState(state, BandsState(10, 15, 0.7, 0, 0)); }

BENCHMARK(BM_LoadTwelveSteepBandsZeroLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoadTwelveBells)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoadTwelveBandPassAtMaxima)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoadEveryValueAtItsMaximum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
