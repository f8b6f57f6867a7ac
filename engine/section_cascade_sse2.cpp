// SectionCascade group kernel for SSE2: 1 section(s) x 2 channels per vector, 8 vectors in flight.
#include "engine/biquad_section.h"
#include "engine/section_cascade_kernels.h"

#pragma GCC push_options


namespace {

typedef double VecD __attribute__((vector_size(16)));
typedef long long VecI __attribute__((vector_size(16)));

#include "engine/section_cascade_pipeline.inc"

void KernelSse2(const CascadeGroupJob& job) { RunPipelineGroup<VecD, VecI, 2, 8>(job); }

}  // namespace

#pragma GCC pop_options

bool CascadeKernelSse2(CascadeGroupKernel* kernel, CascadeKernelShape* shape) {
  *kernel = KernelSse2;
  *shape = {2, 8};
  return true;
}
