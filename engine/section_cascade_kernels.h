// Internal: the per-instruction-set group kernels of SectionCascade and their lane layout.
//
// A group holds up to V x K sections per channel (K = lanes / 2 sections per vector,
// both channels side by side: lane 2k + c is channel c). Section s of a group sits in
// vector s % V, lane pair s / V, so that the input of vector v is the previous output of
// vector v - 1 in the same lanes; only vector 0 takes a shifted copy of vector V - 1.
// A group that fits in fewer vectors may run on fewer (V counts the ones in use).
// A kernel reads the coefficients and memory from the sections and writes the memory back.
#pragma once

struct BiquadSection;

struct CascadeGroupJob {
  double* io[2];   // left, right, processed in place
  int frames;
  int count[2];    // sections per channel in this group, 0..V*K
  BiquadSection* const* chain[2];  // the group's sections per channel, count[c] each
  const BiquadSection* blank;      // fills the lanes past a channel's count: silent
};

struct CascadeKernelShape {
  int lanes;    // L
  int vectors;  // V
};

using CascadeGroupKernel = void (*)(const CascadeGroupJob& job);

// Each returns false and leaves *kernel null when the build lacks it.
bool CascadeKernelSse2(CascadeGroupKernel* kernel, CascadeKernelShape* shape);
bool CascadeKernelAvx2(CascadeGroupKernel* kernel, CascadeKernelShape* shape);
bool CascadeKernelAvx512(CascadeGroupKernel* kernel, CascadeKernelShape* shape);
