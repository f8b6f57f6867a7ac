// Cost of running the sections of twelve bands on a stereo pair, per section and
// channel-sample, for the scalar path and each kernel this processor offers; the same
// for the road's short chains at host block sizes, where the pipeline's fill and drain
// weigh; and the cost of a block after a minute of silence (no denormal slow-down).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/biquad_section.h"
#include "engine/eq_band.h"
#include "engine/section_cascade.h"

namespace {

constexpr int kBands = 12;
constexpr int kSectionsPerBand = 16;
constexpr int kBlock = 512;

// Twelve bands of sixteen sections each (peak, band-pass and notch designs in turn),
// spread over the spectrum, as the steepest band shapes stack them.
struct StereoBands {
  std::vector<BiquadSection> sections[2];
  std::vector<BiquadSection*> pointers[2];

  // oddHighCuts: every band an "A - High Cut" of odd order, a first-order double-rate
  // section ahead of its second-order ones.
  StereoBands(double rate, bool oddHighCuts = false) {
    for (int c = 0; c < 2; ++c) {
      sections[c].resize(kBands * kSectionsPerBand);
      for (int b = 0; b < kBands; ++b) {
        const double f = 30.0 * std::pow(2.0, b * 0.8) * (c ? 1.05 : 1.0);
        for (int s = 0; s < kSectionsPerBand; ++s) {
          std::uint32_t design = (b % 3 == 0) ? kDesign_PeakMatched
                                 : (b % 3 == 1) ? kDesign_BandPassMatched
                                                : kDesign_NotchNyquistMatched;
          if (oddHighCuts) design = s == 0 ? kDesign_LowPass1DoubleRate : kDesign_LowPassMatched;
          sections[c][b * kSectionsPerBand + s].Design(design, f, 3.0, 2.0, rate);
        }
      }
      for (auto& s : sections[c]) pointers[c].push_back(&s);
    }
  }
};

void Report(benchmark::State& state, int sections, int block = kBlock) {
  const double channelSamples = 2.0 * block * static_cast<double>(state.iterations()) * sections;
  state.counters["ns_per_section_channel_sample"] =
      benchmark::Counter(channelSamples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Sets `cascade` on the first n sections of each channel with the kernel named by
// state.range(0); false, the run skipped, when this processor lacks that kernel.
bool UseKernel(benchmark::State& state, BiquadSection* const* left, BiquadSection* const* right, int n,
               SectionCascade* cascade) {
  const auto kernel = static_cast<SectionCascade::Kernel>(state.range(0));
  if (!SectionCascade::KernelAvailable(kernel)) {
    state.SkipWithError("kernel not available on this processor");
    return false;
  }
  cascade->SetKernel(kernel);
  cascade->SetChains(left, n, right, n);
  state.SetLabel(SectionCascade::KernelName(kernel));
  return true;
}
bool UseKernel(benchmark::State& state, StereoBands& bands, int n, SectionCascade* cascade) {
  return UseKernel(state, bands.pointers[0].data(), bands.pointers[1].data(), n, cascade);
}

// Noise through `cascade` one block of `block` frames at a time, as a host calls it.
void RunHostBlocks(benchmark::State& state, SectionCascade& cascade, int block) {
  std::mt19937_64 rng(1);
  std::normal_distribution<double> noise(0.0, 0.1);
  std::vector<double> input[2], left(block), right(block);
  for (auto& in : input) {
    in.resize(1 << 14);
    for (double& v : in) v = noise(rng);
  }
  size_t at = 0;
  for (auto _ : state) {
    std::copy_n(input[0].begin() + at, block, left.begin());
    std::copy_n(input[1].begin() + at, block, right.begin());
    at = (at + block) % (input[0].size() - block);
    cascade.Process(left.data(), right.data(), block);
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
  }
}

void BM_Cascade(benchmark::State& state) {
  StereoBands bands(static_cast<double>(state.range(1)), state.range(2) != 0);
  const int n = kBands * kSectionsPerBand;
  SectionCascade cascade;
  if (!UseKernel(state, bands, n, &cascade)) return;
  std::mt19937_64 rng(1);
  std::normal_distribution<double> noise(0.0, 0.1);
  std::vector<double> left(kBlock), right(kBlock);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kBlock; ++i) {
      left[i] = noise(rng);
      right[i] = noise(rng);
    }
    state.ResumeTiming();
    cascade.Process(left.data(), right.data(), kBlock);
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
  }
  Report(state, n);
}

// Twenty-four sections per channel (twelve bells with their corrections) or twelve (six
// bells), one block of the host's size at a time: a single group, filled and drained on
// every block.
void BM_CascadeHostBlock(benchmark::State& state) {
  const int block = static_cast<int>(state.range(1));
  StereoBands bands(48000.0);
  const int n = static_cast<int>(state.range(2));
  SectionCascade cascade;
  if (!UseKernel(state, bands, n, &cascade)) return;
  RunHostBlocks(state, cascade, block);
  Report(state, n, block);
}

// The road's own chain: twelve "A - Peak" bands per channel (50 Hz to 15 kHz, +6/-6 dB,
// Q 1), each its bell and Nyquist correction, in the bands' own objects.
void BM_CascadeTwelveBells(benchmark::State& state) {
  const int block = static_cast<int>(state.range(1));
  std::vector<std::unique_ptr<EqBand>> bands[2];
  std::vector<BiquadSection*> chains[2];
  for (int c = 0; c < 2; ++c) {
    for (int b = 0; b < 12; ++b) {
      bands[c].push_back(std::make_unique<EqBand>());
      bands[c].back()->Setup(kBandType_APeak, 0, false, false, 50.0 * std::pow(15000.0 / 50.0, b / 11.0),
                             b % 2 ? -6.0 : 6.0, 1.0, 48000.0);
      BiquadSection* sections[EqBand::kMaxSections + 2];
      const int n = bands[c].back()->SectionChain(sections);
      chains[c].insert(chains[c].end(), sections, sections + std::max(n, 0));
    }
  }
  const int n = int(chains[0].size());
  SectionCascade cascade;
  if (!UseKernel(state, chains[0].data(), chains[1].data(), n, &cascade)) return;
  RunHostBlocks(state, cascade, block);
  Report(state, n, block);
}
BENCHMARK(BM_CascadeTwelveBells)->ArgsProduct({{1, 2, 3}, {64, 256}});

// The plain loop the kernels replace: every section in turn, one sample at a time.
void BM_PlainLoop(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  StereoBands bands(rate);
  std::vector<double> left(kBlock, 0.1), right(kBlock, -0.1);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) {
      double l = left[i], r = right[i];
      for (auto& s : bands.sections[0]) l = s.Process(l);
      for (auto& s : bands.sections[1]) r = s.Process(r);
      left[i] = l * 1e-3;
      right[i] = r * 1e-3;
    }
    benchmark::DoNotOptimize(left.data());
  }
  Report(state, kBands * kSectionsPerBand);
}

// After 60 s of silence at 48 kHz the memories hold only the offsets' steady state; a
// block must cost what a block of noise costs.
void BM_BlockAfterMinuteOfSilence(benchmark::State& state) {
  StereoBands bands(48000.0);
  const int n = kBands * kSectionsPerBand;
  SectionCascade cascade;
  if (!UseKernel(state, bands, n, &cascade)) return;
  std::vector<double> left(kBlock, 0.0), right(kBlock, 0.0);
  left[0] = right[0] = 1.0;  // an impulse, then silence
  for (int done = 0; done < 60 * 48000; done += kBlock) {
    cascade.Process(left.data(), right.data(), kBlock);
    std::fill(left.begin(), left.end(), 0.0);
    std::fill(right.begin(), right.end(), 0.0);
  }
  for (auto _ : state) {
    std::fill(left.begin(), left.end(), 0.0);
    std::fill(right.begin(), right.end(), 0.0);
    cascade.Process(left.data(), right.data(), kBlock);
    benchmark::DoNotOptimize(left.data());
  }
  Report(state, n);
}

void CascadeArgs(benchmark::internal::Benchmark* b) {
  for (int rate : {48000, 192000}) {
    for (int k = 0; k < SectionCascade::kKernelCount; ++k) b->Args({k, rate, 0});
  }
  for (int k = 0; k < SectionCascade::kKernelCount; ++k) b->Args({k, 48000, 1});
}

}  // namespace

BENCHMARK(BM_Cascade)->Apply(CascadeArgs);
BENCHMARK(BM_CascadeHostBlock)->ArgsProduct({{1, 2, 3}, {64, 256}, {24, 12}});
BENCHMARK(BM_PlainLoop)->Arg(48000)->Arg(192000);
BENCHMARK(BM_BlockAfterMinuteOfSilence)->DenseRange(0, SectionCascade::kKernelCount - 1);
