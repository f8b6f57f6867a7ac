// A cascade of second-order sections on a stereo pair, run several sections at a time.
//
// Each channel has its own chain of BiquadSection objects (owned by the caller, e.g. the
// sections of twelve bands in processing order). Process() gives, bit for bit, the same
// output as passing every sample through the chain's sections one by one with
// BiquadSection::Process, and leaves every section's memory exactly as that would; so
// callers may switch between the two forms at any block boundary, and coefficients and
// memory are read from the sections at every call (redesigns between blocks just work).
//
// How: both channels share one SIMD register and the chain is pipelined across samples
// (section s works on sample t - s while section s + 1 works on sample t - s - 1), so
// many sections are in flight; the arithmetic per section is exactly Process()'s,
// including the two steps of the double-rate designs.
//
// Real-time: Process() does not allocate, lock or branch on shape per sample. The
// kernel is chosen once (runtime CPU dispatch: AVX-512VL, AVX2, SSE2, scalar).
// Left and right must be different buffers. Not thread-safe; one owner.
#pragma once

#include <cstddef>

#include "engine/biquad_section.h"

class SectionCascade {
 public:
  static constexpr int kMaxSectionsPerChannel = 256;

  enum Kernel : int { kKernelScalar = 0, kKernelSse2, kKernelAvx2, kKernelAvx512, kKernelCount };

  static bool KernelAvailable(Kernel kernel);
  static Kernel BestKernel();
  static const char* KernelName(Kernel kernel);

  SectionCascade();  // uses BestKernel()

  // Selects a kernel; an unavailable one falls back to the best available. Returns the one in use.
  Kernel SetKernel(Kernel kernel);
  Kernel ActiveKernel() const { return mKernel; }

  // Sets the chains (the pointers are copied; at most kMaxSectionsPerChannel each, extra
  // sections are ignored). Sections must outlive their use here.
  void SetChains(BiquadSection* const* left, int leftCount, BiquadSection* const* right,
                 int rightCount);

  // Runs `frames` samples of each channel through its chain, in place.
  void Process(double* left, double* right, int frames);

  // Lane layout shared with the kernels (internal).
  struct GroupJob;

 private:
  void RunScalarChain(int channel, int first, int count, double* io, int frames);
  void RunGroup(int firstL, int countL, int firstR, int countR, double* left, double* right,
                int frames);

  Kernel mKernel = kKernelScalar;
  BiquadSection* mChain[2][kMaxSectionsPerChannel] = {};
  int mCount[2] = {0, 0};
  BiquadSection mBlank;  // zero coefficients and memory, never written: what unused lanes run
};
