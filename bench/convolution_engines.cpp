// Our convolution engine against zita-convolver (Debian's libzita-convolver-dev, the
// engine much of Linux audio uses) on the FIR job of "LinearPhase Eco" at 1x: two paths
// of 4096 taps (left to left, right to right), stereo at 48 kHz in 256-frame host blocks.
// Built only where that package is installed; the project does not depend on it.
//
// Cost is the process's CPU time (zita runs its longer partitions on threads of its own),
// as seconds per 60 s of audio. zita works in single precision: the counter max_rel_diff
// is the largest difference of its output from ours, relative to the output's peak.
//   ours          latency 4096, partitions of 2048 (what the road runs)
//   zita/256      zita's own low-latency schedule: a quantum of one host block
//   zita/2048     the same latency as ours: host blocks gathered into quanta of 2048
#include <benchmark/benchmark.h>
#include <sched.h>
#include <time.h>
#include <zita-convolver.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/convolution/partitioned_convolver.h"

namespace {

constexpr int kTaps = 4096;
constexpr int kBlock = 256;
constexpr double kRate = 48000.0;

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

// A linear-phase-like impulse: a windowed, decaying, symmetric shape around its middle.
std::vector<double> Impulse(unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> g(0.0, 1.0);
  std::vector<double> h(kTaps);
  for (int t = 0; t < kTaps; ++t) {
    const double d = std::fabs(t - kTaps / 2.0);
    h[size_t(t)] = g(rng) * std::exp(-d / 200.0) * 0.05;
  }
  h[kTaps / 2] = 1.0;
  return h;
}

struct Input {
  std::vector<double> l, r;
  Input() {
    std::mt19937 rng(3);
    std::normal_distribution<double> g(0.0, 0.08);
    for (auto* v : {&l, &r}) {
      v->resize(size_t(10 * kRate));
      for (double& x : *v) x = g(rng);
    }
  }
};

const Input& Noise() {
  static const Input input;
  return input;
}

const std::vector<double>& ImpulseL() {
  static const std::vector<double> h = Impulse(1);
  return h;
}
const std::vector<double>& ImpulseR() {
  static const std::vector<double> h = Impulse(2);
  return h;
}

// Ours: the first `blocks` blocks of output, left channel (for the comparison).
std::vector<double> RunOurs(int blocks, double& cpu) {
  convkit::PartitionedConvolver engine;
  engine.SetMaxBlockSize(kBlock);
  convkit::PartitionedConvolver::Paths paths;
  paths.path[0][0] = ImpulseL().data();
  paths.path[1][1] = ImpulseR().data();
  engine.SetPaths(paths, kTaps, kTaps, kTaps / 2);
  engine.Add(nullptr, kTaps, 2);
  std::vector<double> out;
  std::vector<double> l(kBlock), r(kBlock);
  const Input& in = Noise();
  const double t0 = ProcessCpuSeconds();
  for (int b = 0; b < blocks; ++b) {
    const size_t at = size_t(b) * kBlock % (in.l.size() - kBlock);
    const double* x[2] = {in.l.data() + at, in.r.data() + at};
    engine.Add(x, kBlock, 2);
    const int n = engine.Avail();
    std::copy(engine.Get(0), engine.Get(0) + n, l.begin());
    std::copy(engine.Get(1), engine.Get(1) + n, r.begin());
    engine.Advance(n);
    if (b < 400) out.insert(out.end(), l.begin(), l.begin() + n);
  }
  cpu = ProcessCpuSeconds() - t0;
  return out;
}

// zita with a quantum of `quantum` samples; host blocks are gathered into quanta.
std::vector<double> RunZita(int blocks, int quantum, double& cpu) {
  Convproc conv;
  conv.configure(2, 2, kTaps, uint32_t(quantum), uint32_t(std::max(quantum, 64)), Convproc::MAXPART, 0.0f);
  std::vector<float> hl(ImpulseL().begin(), ImpulseL().end()), hr(ImpulseR().begin(), ImpulseR().end());
  conv.impdata_create(0, 0, 1, hl.data(), 0, kTaps);
  conv.impdata_create(1, 1, 1, hr.data(), 0, kTaps);
  conv.start_process(0, SCHED_OTHER);
  std::vector<double> out;
  const Input& in = Noise();
  int filled = 0;
  std::vector<float> pendingL, pendingR;
  const double t0 = ProcessCpuSeconds();
  for (int b = 0; b < blocks; ++b) {
    const size_t at = size_t(b) * kBlock % (in.l.size() - kBlock);
    float* xl = conv.inpdata(0) + filled;
    float* xr = conv.inpdata(1) + filled;
    for (int i = 0; i < kBlock; ++i) {
      xl[i] = float(in.l[at + size_t(i)]);
      xr[i] = float(in.r[at + size_t(i)]);
    }
    filled += kBlock;
    if (filled == quantum) {
      conv.process(true);
      if (b < 400) out.insert(out.end(), conv.outdata(0), conv.outdata(0) + quantum);
      filled = 0;
    }
  }
  cpu = ProcessCpuSeconds() - t0;
  conv.stop_process();
  while (!conv.check_stop()) sched_yield();
  conv.cleanup();
  return out;
}

double MaxRelativeDifference(const std::vector<double>& ours, int oursDelay, const std::vector<double>& zita,
                             int zitaDelay) {
  double peak = 0.0, worst = 0.0;
  for (size_t t = 0; t + size_t(zitaDelay) < zita.size() && t + size_t(oursDelay) < ours.size(); ++t) {
    const double a = ours[t + size_t(oursDelay)], b = zita[t + size_t(zitaDelay)];
    peak = std::max(peak, std::fabs(a));
    worst = std::max(worst, std::fabs(a - b));
  }
  return peak > 0.0 ? worst / peak : 0.0;
}

constexpr int kBlocks = int(60 * kRate) / kBlock;

void Report(benchmark::State& state, double cpu) {
  state.SetIterationTime(cpu);
  state.counters["cpu_s_per_60s"] = cpu;
}

void BM_Ours(benchmark::State& state) {
  for (auto _ : state) {
    double cpu = 0.0;
    RunOurs(kBlocks, cpu);
    Report(state, cpu);
  }
}

void BM_Zita(benchmark::State& state) {
  const int quantum = int(state.range(0));
  double ignored = 0.0;
  const std::vector<double> ours = RunOurs(400, ignored);
  for (auto _ : state) {
    double cpu = 0.0;
    const std::vector<double> zita = RunZita(kBlocks, quantum, cpu);
    Report(state, cpu);
    // Ours is delayed by kTaps; zita's output lines up with its input a quantum or so
    // later: the best match of those is the comparison.
    double diff = 1.0;
    for (int delay : {0, quantum, 2 * quantum}) diff = std::min(diff, MaxRelativeDifference(ours, kTaps, zita, delay));
    state.counters["max_rel_diff"] = diff;
  }
}

BENCHMARK(BM_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Zita)->Arg(256)->Arg(2048)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
