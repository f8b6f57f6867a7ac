// SectionCascade group kernel for SSE2: one section x 2 channels per vector, 8 vectors in flight.
#include <type_traits>
#include <utility>

#include "engine/biquad_section.h"
#include "engine/section_cascade_kernels.h"

namespace {

typedef double VecD __attribute__((vector_size(16)));
typedef long long VecI __attribute__((vector_size(16)));

#include "engine/section_cascade_pipeline.inc"

void KernelSse2(const CascadeGroupJob& job) { RunPipelineGroup<VecD, VecI, 2, 8>(job); }

}  // namespace

bool CascadeKernelSse2(CascadeGroupKernel* kernel, CascadeKernelShape* shape) {
  *kernel = KernelSse2;
  *shape = {2, 8};
  return true;
}
