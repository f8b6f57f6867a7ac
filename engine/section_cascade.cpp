/*
 * Picks a SIMD kernel from what both the CPU and the build offer, then runs each channel's chain
 * of sections through it. In scalar mode each section processes the whole block before the next
 * one starts. Otherwise Process cuts both chains into groups of up to groupSize sections per
 * channel and hands each group to the kernel for the whole block, so one group's output is the
 * next group's input. The kernel in use lives in mKernel, and Entry is looked up again for each
 * group. SetChains must run before Process has anything to do.
 */
#include "engine/section_cascade.h"

#include <algorithm>

#include "engine/section_cascade_kernels.h"

namespace {

// A kernel's function and shape; the default, with a null run, stands for "no such kernel".
struct KernelEntry {
  CascadeGroupKernel run = nullptr;
  CascadeKernelShape shape = {0, 0};
};

// SSE2 is taken as present on x86-64. AVX-512 needs both F and VL because its kernel is compiled
// for both.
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

// Scalar and unknown kinds return the empty entry, and so does a build that reports false, so
// callers can test run for null.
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

}  // namespace

// A vector kernel counts only when the CPU runs it and the build supplies it.
bool SectionCascade::KernelAvailable(Kernel kernel) {
  if (kernel == kKernelScalar) return true;
  return CpuHas(kernel) && Entry(kernel).run != nullptr;
}

// Tries the widest kernel first and falls back to scalar, which is always available.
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

SectionCascade::SectionCascade() { mKernel = BestKernel(); }

SectionCascade::Kernel SectionCascade::SetKernel(Kernel kernel) {
  mKernel = KernelAvailable(kernel) ? kernel : BestKernel();
  return mKernel;
}

// Counts are clamped to 0..kMaxSectionsPerChannel, so a negative count gives an empty chain. Only
// the pointers are copied.
void SectionCascade::SetChains(BiquadSection* const* left, int leftCount, BiquadSection* const* right,
                               int rightCount) {
  BiquadSection* const* chains[2] = {left, right};
  const int counts[2] = {leftCount, rightCount};
  for (int c = 0; c < 2; ++c) {
    mCount[c] = std::clamp(counts[c], 0, kMaxSectionsPerChannel);
    for (int i = 0; i < mCount[c]; ++i) mChain[c][i] = chains[c][i];
  }
}

// Runs the block section by section. Each section sees the same input sequence it would get sample
// by sample, so its output and memory come out the same.
void SectionCascade::RunScalarChain(int channel, int first, int count, double* io, int frames) {
  for (int i = first; i < first + count; ++i) {
    BiquadSection& s = *mChain[channel][i];
    for (int t = 0; t < frames; ++t) io[t] = s.Process(io[t]);
  }
}

// Offsets the chain pointers so the kernel indexes the group from 0. The blank section fills the
// lanes past either count.
void SectionCascade::RunGroup(int firstL, int countL, int firstR, int countR, double* left,
                              double* right, int frames) {
  CascadeGroupJob job;
  job.io[0] = left;
  job.io[1] = right;
  job.frames = frames;
  job.count[0] = countL;
  job.count[1] = countR;
  job.chain[0] = mChain[0] + firstL;
  job.chain[1] = mChain[1] + firstR;
  job.blank = &mBlank;
  Entry(mKernel).run(job);
}

// A block of no frames leaves every section untouched.
void SectionCascade::Process(double* left, double* right, int frames) {
  if (frames <= 0) return;
  if (mKernel == kKernelScalar) {
    RunScalarChain(0, 0, mCount[0], left, frames);
    RunScalarChain(1, 0, mCount[1], right, frames);
    return;
  }
  const KernelEntry entry = Entry(mKernel);
  // AVX2's shape {4 lanes, 6 vectors} gives 6 x 4 / 2 = 12 sections per channel per group; SSE2
  // gives 8 and AVX-512 gives 24.
  const int groupSize = entry.shape.vectors * entry.shape.lanes / 2;
  int next[2] = {0, 0};
  // The loop goes on until both chains are done. For example, with AVX2, 30 left and 10 right
  // sections run as groups (12, 10), (12, 0) and (6, 0), and the empty side is filled with blank
  // lanes.
  while (next[0] < mCount[0] || next[1] < mCount[1]) {
    int take[2];
    for (int c = 0; c < 2; ++c) take[c] = std::min(groupSize, mCount[c] - next[c]);
    if (take[0] + take[1] > 0) RunGroup(next[0], take[0], next[1], take[1], left, right, frames);
    next[0] += take[0];
    next[1] += take[1];
  }
}
