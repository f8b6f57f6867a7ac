// Cost of metering one sample pair in each meter mode, of the road's whole meter feed
// (two meters with their held peaks and over indicators, sample by sample and a block at
// a time), and of the loudness matcher.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/ballistic_coefficient.h"
#include "engine/level_meter.h"
#include "engine/loudness_matcher.h"
#include "engine/meter_feed.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 1024;

std::vector<double> Signal(double frequency, double amplitude) {
  std::vector<double> x(kBlock);
  for (int i = 0; i < kBlock; ++i) {
    x[i] = amplitude * std::sin(2.0 * 3.141592653589793 * frequency * i / kRate);
  }
  return x;
}

// Reported as nanoseconds per sample pair.
benchmark::Counter PerPair(const benchmark::State& state) {
  return benchmark::Counter(static_cast<double>(state.iterations() * kBlock),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One meter, one sample pair per Process call.
void BM_LevelMeterProcess(benchmark::State& state) {
  LevelMeter meter;
  meter.SetMode(static_cast<int32_t>(state.range(0)), kRate, 100);
  const std::vector<double> a = Signal(997.0, 0.5), b = Signal(331.0, 0.4);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) meter.Process(kMeterSelectBoth, a[i], b[i]);
    benchmark::DoNotOptimize(meter.Level());
  }
  state.counters["ns_per_pair"] = PerPair(state);
}
BENCHMARK(BM_LevelMeterProcess)->DenseRange(kMeterModePeak, kMeterModeVu)->ArgName("mode");

// Both meters of the road in one mode, with their held peaks and over indicators.
struct Meters {
  LevelMeter meterA, meterB;
  PeakHoldEnvelope overA, overB;
  explicit Meters(int32_t mode) {
    for (LevelMeter* m : {&meterA, &meterB}) m->SetMode(mode, kRate, 100);
    for (PeakHoldEnvelope* o : {&overA, &overB})
      o->Setup(0.0, BallisticCoefficient(0.1, kRate), static_cast<int32_t>(3.0 * kRate));
  }
  MeterBank Bank() { return {meterA, meterB, overA, overB}; }
};

// Input and output feeds of both meters ("In/Out"), held peaks and over indicators included.
void BM_MeterFeedInOut(benchmark::State& state) {
  Meters meters(static_cast<int32_t>(state.range(0)));
  const MeterBank bank = meters.Bank();
  PeakHoldEnvelope& overB = meters.overB;
  const std::vector<double> a = Signal(997.0, 0.5), b = Signal(331.0, 0.4);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) {
      FeedInputMeters(bank, kMeterChannelsInOut, a[i], b[i]);
      FeedOutputMeters(bank, kMeterChannelsInOut, b[i], a[i]);
    }
    benchmark::DoNotOptimize(overB.Value());
  }
  state.counters["ns_per_pair"] = PerPair(state);
}
BENCHMARK(BM_MeterFeedInOut)->DenseRange(kMeterModePeak, kMeterModeVu)->ArgName("mode");

// The same a block of 256 pairs at a time, as the road feeds them, on noise.
void BM_MeterFeedInOutBlock(benchmark::State& state) {
  Meters meters(static_cast<int32_t>(state.range(0)));
  const MeterBank bank = meters.Bank();
  PeakHoldEnvelope& overB = meters.overB;
  std::mt19937 rng(1);
  std::normal_distribution<double> noise(0.0, 0.1);
  std::vector<double> a(kBlock), b(kBlock);
  for (int i = 0; i < kBlock; ++i) {
    a[i] = noise(rng);
    b[i] = noise(rng);
  }
  for (auto _ : state) {
    for (int start = 0; start < kBlock; start += 256) {
      FeedInputMetersBlock(bank, kMeterChannelsInOut, a.data() + start, b.data() + start, 256);
      FeedOutputMetersBlock(bank, kMeterChannelsInOut, b.data() + start, a.data() + start, 256);
    }
    benchmark::DoNotOptimize(overB.Value());
  }
  state.counters["ns_per_pair"] = PerPair(state);
}
BENCHMARK(BM_MeterFeedInOutBlock)->DenseRange(kMeterModePeak, kMeterModeVu)->ArgName("mode");

void BM_LoudnessMatcherComputeGain(benchmark::State& state) {
  LoudnessMatcher matcher;
  matcher.Setup(static_cast<int32_t>(state.range(0)), 256, kRate, 12.0);
  const std::vector<double> a = Signal(997.0, 0.5), b = Signal(331.0, 0.4);
  double sum = 0.0;
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) {
      sum += matcher.ComputeGain(true, a[i], b[i], 2.0 * a[i], 2.0 * b[i]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns_per_pair"] = PerPair(state);
}
BENCHMARK(BM_LoudnessMatcherComputeGain)
    ->DenseRange(kLoudnessMatchOff, kLoudnessMatchSlow)
    ->ArgName("mode");

}  // namespace
