// Internal: the per-instruction-set group kernels of SectionCascade and their lane layout.
//
// A group holds up to V x K sections per channel (K = lanes / 2 sections per vector,
// both channels side by side: lane 2k + c is channel c). Section s of a group sits in
// vector s % V, lane pair s / V, so that the input of vector v is the previous output of
// vector v - 1 in the same lanes; only vector 0 takes a shifted copy of vector V - 1.
#pragma once

struct CascadeGroupJob {
  double* io[2];   // left, right, processed in place
  int frames;
  int count[2];    // sections per channel in this group, 0..V*K
  double* coef;    // [V][5][L]: b0, b1, b2, a1, a2 (normalised)
  double* state;   // [V][4][L]: x1, x2, y1, y2
  const double* kind;  // [V][L]: the lane's design when it takes two steps (12, 15), else 0
  bool doubleRate;     // any lane takes two steps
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
