// Internal to filterkit: the wide stereo wavefront kernels. Each holds K stages x 2 channels in
// one register (lane 2j: left of stage j of the group, lane 2j+1: right) and is compiled for its
// instruction set with a function attribute; the caller checks the processor first.
#pragma once

#include "platform/filterkit/filterkit.h"

namespace filterkit {
namespace wide {

constexpr int kMaxChainStages = kMaxChain * kMaxStages;

// Coefficients and memory of a whole chain of stages, both channels interleaved per stage:
// element 2s is the left channel's value for stage s, 2s + 1 the right's. Unused stages are 0.
struct StereoArrays {
  alignas(64) double a1[2 * kMaxChainStages];
  alignas(64) double a2[2 * kMaxChainStages];
  alignas(64) double b0[2 * kMaxChainStages];
  alignas(64) double b1[2 * kMaxChainStages];
  alignas(64) double b2[2 * kMaxChainStages];
  alignas(64) double w1[2 * kMaxChainStages];
  alignas(64) double w2[2 * kMaxChainStages];
};

bool HaveAvx512();
bool HaveAvx2();
void RunAvx512(StereoArrays& arrays, int count, double* l, double* r, int n);
void RunAvx2(StereoArrays& arrays, int count, double* l, double* r, int n);

}  // namespace wide
}  // namespace filterkit
