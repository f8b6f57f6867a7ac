// Every band shape at its lowest and steepest slope, stereo (one band per channel), at 48 and
// 192 kHz: ns per second-order section per channel-sample ("ns_per_section"). Then the "D"
// shapes after 60 s of silence, to show that no denormal slow-down sets in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/eq_band.h"
#include "engine/geometric_band_designs.h"
#include "platform/filterkit/filterkit.h"

namespace {

// Each timed iteration pushes 512 samples per channel, and the noise inputs are this same length,
// so every iteration replays the same input.
constexpr int kBlock = 512;

// Produces deterministic uniform noise in [-0.5, 0.5), so every run sees identical input. Callers
// pass different seeds for left and right so the two channels differ.
std::vector<double> Noise(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> uniform(-0.5, 0.5);
  std::vector<double> v(n);
  for (double& x : v) x = uniform(rng);
  return v;
}

void SetUpPair(EqBand& left, EqBand& right, int type, int slope, double rate) {
  // Both bands get identical settings, so left.StagesPerSample() can stand for both channels in
  // the counters. The third Setup argument is true for every type except kBandType_APeak.
  for (EqBand* band : {&left, &right}) band->Setup(type, slope, type != kBandType_APeak, false, 1000, 6, 2, rate);
}

void RunStereo(benchmark::State& state, EqBand& left, EqBand& right, const std::vector<double>& inL,
               const std::vector<double>& inR) {
  // The outputs are allocated once, outside the timed loop, so no allocation is measured.
  std::vector<double> outL(kBlock), outR(kBlock);
  for (auto _ : state) {
    // Each channel's whole block is run one sample at a time, left first, then right.
    for (int i = 0; i < kBlock; ++i) outL[i] = left.ProcessSample(inL[i]);
    for (int i = 0; i < kBlock; ++i) outR[i] = right.ProcessSample(inR[i]);
    // These keep the compiler from discarding the output writes as unused, which would otherwise
    // empty the timed loop.
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
  }
  // This is the work in section-samples per iteration. For example, 4 stages gives 2 * 512 * 4 =
  // 4096.
  const double sectionSamples = 2.0 * kBlock * left.StagesPerSample();
  state.counters["sections"] = left.StagesPerSample();
  // kIsIterationInvariantRate multiplies the value by the iteration count and divides by the
  // elapsed seconds, which yields sections per ns. kInvert then turns that into ns per section.
  // For example, 4096 section-samples in 8 µs gives 4096e-9 / 8e-6 = 0.512, which inverts to about
  // 1.95 ns.
  state.counters["ns_per_section"] = benchmark::Counter(
      sectionSamples * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Args: type, slope, rate.
void BM_EqBandShape(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const int slope = static_cast<int>(state.range(1));
  const double rate = static_cast<double>(state.range(2));
  EqBand left, right;
  SetUpPair(left, right, type, slope, rate);
  // The text arrays are indexed directly by type and slope, so both must lie within their counts.
  state.SetLabel(std::string(kEqBandTypeTexts[type]) + " /" + kEqBandSlopeTexts[slope]);
  // The noise is built before RunStereo enters its timing loop, so generating it is not timed.
  RunStereo(state, left, right, Noise(kBlock, 1), Noise(kBlock, 2));
}

void ShapeArgs(benchmark::internal::Benchmark* b) {
  // For each rate, every type runs at slope 0 and at the last slope, giving 2 * kEqBandTypeCount *
  // 2 runs.
  for (int rate : {48000, 192000}) {
    for (int type = 0; type < kEqBandTypeCount; ++type) {
      for (int slope : {0, kEqBandSlopeCount - 1}) b->Args({type, slope, rate});
    }
  }
}
BENCHMARK(BM_EqBandShape)->Apply(ShapeArgs);

// The same pairs through EqBand::ProcessStereoBlock (both channels in one register, stages
// pipelined for the "D" shapes; per sample otherwise).
void BM_EqBandShapeStereoBlock(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const int slope = static_cast<int>(state.range(1));
  const double rate = static_cast<double>(state.range(2));
  EqBand left, right;
  SetUpPair(left, right, type, slope, rate);
  state.SetLabel(std::string(kEqBandTypeTexts[type]) + " /" + kEqBandSlopeTexts[slope] + " stereo block");
  // ProcessStereoBlock works in place, so the input is copied back before each call. Without the
  // copy, each iteration would filter the previous output. The copy is timed as well.
  const std::vector<double> inL = Noise(kBlock, 1), inR = Noise(kBlock, 2);
  std::vector<double> l(kBlock), r(kBlock);
  for (auto _ : state) {
    std::copy(inL.begin(), inL.end(), l.begin());
    std::copy(inR.begin(), inR.end(), r.begin());
    EqBand::ProcessStereoBlock(left, right, l.data(), r.data(), kBlock);
    benchmark::DoNotOptimize(l.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  const double sectionSamples = 2.0 * kBlock * left.StagesPerSample();
  state.counters["sections"] = left.StagesPerSample();
  state.counters["ns_per_section"] = benchmark::Counter(
      sectionSamples * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void KitShapeArgs(benchmark::internal::Benchmark* b) {
  for (int rate : {48000, 192000}) {
    // Only types from kBandType_DPeak through kBandType_DBandPass are taken, which relies on those
    // enum values being contiguous.
    for (int type = kBandType_DPeak; type <= kBandType_DBandPass; ++type) {
      for (int slope : {0, kEqBandSlopeCount - 1}) b->Args({type, slope, rate});
    }
  }
}
BENCHMARK(BM_EqBandShapeStereoBlock)->Apply(KitShapeArgs);

// One kit chain (a "D - Band Pass" of the given slope, both channels) through each stereo
// kernel: 0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512.
void BM_KitStereoKernel(benchmark::State& state) {
  const auto kernel = static_cast<filterkit::StereoKernel>(state.range(0));
  const int slope = static_cast<int>(state.range(1));
  // A kernel the processor lacks is reported as skipped rather than run.
  if (!filterkit::StereoKernelAvailable(kernel)) {
    state.SkipWithError("kernel not available on this processor");
    return;
  }
  filterkit::FilterDesign<BandPass1> left, right;
  // The slope index 0..15 is passed as slope + 1. Both channels use the same design, so the left
  // stage count covers both.
  left.SetParams({48000, double(slope + 1), 1000, 2});
  right.SetParams({48000, double(slope + 1), 1000, 2});
  filterkit::StereoChain chain;
  // Both designs go into one stereo chain, which each kernel then processes in place.
  filterkit::AppendToChain(chain, left, right);
  const std::vector<double> inL = Noise(kBlock, 1), inR = Noise(kBlock, 2);
  std::vector<double> l(kBlock), r(kBlock);
  for (auto _ : state) {
    std::copy(inL.begin(), inL.end(), l.begin());
    std::copy(inR.begin(), inR.end(), r.begin());
    filterkit::ProcessStereoChainWith(kernel, chain, l.data(), r.data(), kBlock);
    benchmark::DoNotOptimize(l.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  const int stages = left.GetStageCount();
  state.counters["sections"] = stages;
  state.counters["ns_per_section"] = benchmark::Counter(
      2.0 * kBlock * stages * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// This runs 4 kernels times 4 slopes, giving 16 runs.
BENCHMARK(BM_KitStereoKernel)->ArgsProduct({{0, 1, 2, 3}, {0, 3, 7, 15}});

// "D" shapes fed 60 s of silence before the timing, then timed on silence.
void BM_EqBandAfterSilence(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const int slope = static_cast<int>(state.range(1));
  const double rate = 48000;
  EqBand left, right;
  SetUpPair(left, right, type, slope, rate);
  const std::vector<double> noise = Noise(kBlock, 3);
  // The state is primed with noise so it is nonzero. The 60 s of zeros that follow (60 * 48000 =
  // 2,880,000 samples per channel) let it decay toward the tiny magnitudes where denormals would
  // appear.
  for (int i = 0; i < kBlock; ++i) {
    left.ProcessSample(noise[i]);
    right.ProcessSample(noise[i]);
  }
  for (int i = 0; i < 60 * 48000; ++i) {
    left.ProcessSample(0.0);
    right.ProcessSample(0.0);
  }
  state.SetLabel(std::string(kEqBandTypeTexts[type]) + " /" + kEqBandSlopeTexts[slope] + " after 60 s silence");
  // Timing also uses silence, so any denormal slowdown left in the state would show up in
  // ns_per_section.
  const std::vector<double> silence(kBlock, 0.0);
  RunStereo(state, left, right, silence, silence);
}

void SilenceArgs(benchmark::internal::Benchmark* b) {
  for (int type = kBandType_DPeak; type <= kBandType_DBandPass; ++type) {
    // Only type and slope are passed, because the rate is fixed at 48000 in the benchmark.
    for (int slope : {0, kEqBandSlopeCount - 1}) b->Args({type, slope});
  }
}
BENCHMARK(BM_EqBandAfterSilence)->Apply(SilenceArgs);

}  // namespace
