// SectionCascade group kernel for AVX2: 2 sections x 2 channels per vector, 6 vectors in flight.
#include <type_traits>
#include <utility>

#include "engine/biquad_section.h"
#include "engine/section_cascade_kernels.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

// Four doubles in 32 bytes: two sections of two channels, which is the lanes value 4 reported
// below.
typedef double VecD __attribute__((vector_size(32)));
typedef long long VecI __attribute__((vector_size(32)));

#include "engine/section_cascade_pipeline.inc"

// With lanes 4 and vectors 6, a group holds up to 12 sections per channel.
void KernelAvx2(const CascadeGroupJob& job) { RunPipelineGroup<VecD, VecI, 4, 6>(job); }

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// Always succeeds. SectionCascade checks the CPU with CpuHas before it runs this kernel. The shape
// must match the template arguments above.
bool CascadeKernelAvx2(CascadeGroupKernel* kernel, CascadeKernelShape* shape) {
  *kernel = KernelAvx2;
  *shape = {4, 6};
  return true;
}
