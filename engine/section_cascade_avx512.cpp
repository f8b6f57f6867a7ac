// SectionCascade group kernel for AVX-512 (F + VL): 4 sections x 2 channels per vector, 6 vectors in flight.
#include <type_traits>
#include <utility>

#include "engine/biquad_section.h"
#include "engine/section_cascade_kernels.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl")
#endif

namespace {

// Eight doubles in 64 bytes: four sections of two channels, which is the lanes value 8 reported
// below.
typedef double VecD __attribute__((vector_size(64)));
typedef long long VecI __attribute__((vector_size(64)));

#include "engine/section_cascade_pipeline.inc"

// With lanes 8 and vectors 6, a group holds up to 6 x 8 / 2 = 24 sections per channel.
void KernelAvx512(const CascadeGroupJob& job) { RunPipelineGroup<VecD, VecI, 8, 6>(job); }

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// Always succeeds, and the CPU is checked separately. The shape {8, 6} must match the template
// arguments of KernelAvx512.
bool CascadeKernelAvx512(CascadeGroupKernel* kernel, CascadeKernelShape* shape) {
  *kernel = KernelAvx512;
  *shape = {8, 6};
  return true;
}
