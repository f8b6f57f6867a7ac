#include "engine/section_cascade.h"

#include <algorithm>

#include "engine/section_cascade_kernels.h"

namespace {

struct KernelEntry {
  CascadeGroupKernel run = nullptr;
  CascadeKernelShape shape = {0, 0};
};

bool CpuHas(SectionCascade::Kernel kernel) {
  __builtin_cpu_init();
  switch (kernel) {
    case SectionCascade::kKernelScalar:
    case SectionCascade::kKernelSse2:
      return true;  // every x86-64
    case SectionCascade::kKernelAvx2:
      return __builtin_cpu_supports("avx2");
    case SectionCascade::kKernelAvx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    default:
      return false;
  }
}

KernelEntry Entry(SectionCascade::Kernel kernel) {
  KernelEntry e;
  bool ok = false;
  switch (kernel) {
    case SectionCascade::kKernelSse2: ok = CascadeKernelSse2(&e.run, &e.shape); break;
    case SectionCascade::kKernelAvx2: ok = CascadeKernelAvx2(&e.run, &e.shape); break;
    case SectionCascade::kKernelAvx512: ok = CascadeKernelAvx512(&e.run, &e.shape); break;
    default: break;
  }
  return ok ? e : KernelEntry{};
}

// Designs whose Process takes two steps per call.
bool IsDoubleRate(const BiquadSection& s) {
  return s.design == kDesign_LowPassDoubleRate || s.design == kDesign_LowPass1DoubleRate;
}

}  // namespace

bool SectionCascade::KernelAvailable(Kernel kernel) {
  if (kernel == kKernelScalar) return true;
  return CpuHas(kernel) && Entry(kernel).run != nullptr;
}

SectionCascade::Kernel SectionCascade::BestKernel() {
  for (Kernel k : {kKernelAvx512, kKernelAvx2, kKernelSse2}) {
    if (KernelAvailable(k)) return k;
  }
  return kKernelScalar;
}

const char* SectionCascade::KernelName(Kernel kernel) {
  switch (kernel) {
    case kKernelScalar: return "scalar";
    case kKernelSse2: return "sse2";
    case kKernelAvx2: return "avx2";
    case kKernelAvx512: return "avx512vl";
    default: return "?";
  }
}

SectionCascade::SectionCascade() { kernel_ = BestKernel(); }

SectionCascade::Kernel SectionCascade::SetKernel(Kernel kernel) {
  kernel_ = KernelAvailable(kernel) ? kernel : BestKernel();
  return kernel_;
}

void SectionCascade::SetChains(BiquadSection* const* left, int leftCount, BiquadSection* const* right,
                               int rightCount) {
  BiquadSection* const* chains[2] = {left, right};
  const int counts[2] = {leftCount, rightCount};
  for (int c = 0; c < 2; ++c) {
    count_[c] = std::clamp(counts[c], 0, kMaxSectionsPerChannel);
    for (int i = 0; i < count_[c]; ++i) chain_[c][i] = chains[c][i];
  }
}

void SectionCascade::RunScalarChain(int channel, int first, int count, double* io, int frames) {
  for (int i = first; i < first + count; ++i) {
    BiquadSection& s = *chain_[channel][i];
    for (int t = 0; t < frames; ++t) io[t] = s.Process(io[t]);
  }
}

void SectionCascade::RunGroup(int firstL, int countL, int firstR, int countR, double* left,
                              double* right, int frames) {
  const KernelEntry entry = Entry(kernel_);
  const int L = entry.shape.lanes, V = entry.shape.vectors;
  const int firsts[2] = {firstL, firstR};
  const int counts[2] = {countL, countR};
  // A full group writes every lane below; only a partial one leaves lanes to clear.
  if (countL < V * L / 2 || countR < V * L / 2) {
    std::fill(coef_, coef_ + V * 5 * L, 0.0);
    std::fill(state_, state_ + V * 4 * L, 0.0);
  }
  std::fill(kind_, kind_ + V * L, 0.0);
  bool doubleRate = false;
  for (int c = 0; c < 2; ++c) {
    // Section s sits in vector s % V, lane pair s / V (counted, not divided).
    for (int s = 0, v = 0, pair = 0; s < counts[c]; ++s, v = v + 1 == V ? 0 : v + 1, pair += v == 0) {
      const BiquadSection& sec = *chain_[c][firsts[c] + s];
      const int lane = 2 * pair + c;
      double* coef = coef_ + v * 5 * L + lane;
      coef[0 * L] = sec.normalised[kCoefB0];
      coef[1 * L] = sec.normalised[kCoefB1];
      coef[2 * L] = sec.normalised[kCoefB2];
      coef[3 * L] = sec.normalised[kCoefA1];
      coef[4 * L] = sec.normalised[kCoefA2];
      double* state = state_ + v * 4 * L + lane;
      state[0 * L] = sec.x1;
      state[1 * L] = sec.x2;
      state[2 * L] = sec.y1;
      state[3 * L] = sec.y2;
      if (IsDoubleRate(sec)) {
        kind_[v * L + lane] = static_cast<double>(sec.design);
        doubleRate = true;
      }
    }
  }
  CascadeGroupJob job;
  job.io[0] = left;
  job.io[1] = right;
  job.frames = frames;
  job.count[0] = countL;
  job.count[1] = countR;
  job.coef = coef_;
  job.state = state_;
  job.kind = kind_;
  job.doubleRate = doubleRate;
  entry.run(job);
  for (int c = 0; c < 2; ++c) {
    for (int s = 0, v = 0, pair = 0; s < counts[c]; ++s, v = v + 1 == V ? 0 : v + 1, pair += v == 0) {
      BiquadSection& sec = *chain_[c][firsts[c] + s];
      const int lane = 2 * pair + c;
      const double* state = state_ + v * 4 * L + lane;
      sec.x1 = sec.x0 = state[0 * L];
      sec.x2 = state[1 * L];
      sec.y1 = sec.y0 = state[2 * L];
      sec.y2 = state[3 * L];
    }
  }
}

void SectionCascade::Process(double* left, double* right, int frames) {
  if (frames <= 0) return;
  if (kernel_ == kKernelScalar) {
    RunScalarChain(0, 0, count_[0], left, frames);
    RunScalarChain(1, 0, count_[1], right, frames);
    return;
  }
  const KernelEntry entry = Entry(kernel_);
  const int groupSize = entry.shape.vectors * entry.shape.lanes / 2;
  int next[2] = {0, 0};
  while (next[0] < count_[0] || next[1] < count_[1]) {
    int take[2];
    for (int c = 0; c < 2; ++c) take[c] = std::min(groupSize, count_[c] - next[c]);
    if (take[0] + take[1] > 0) RunGroup(next[0], take[0], next[1], take[1], left, right, frames);
    next[0] += take[0];
    next[1] += take[1];
  }
}
