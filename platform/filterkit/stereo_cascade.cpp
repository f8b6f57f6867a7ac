// Two channels of direct-form-II cascades in one pass: lane 0 left, lane 1 right, with the
// stages run as a wavefront (stage s on sample t - s) so that their recursions overlap instead
// of waiting on each other. Every lane performs exactly the scalar operations in the scalar
// order (no contraction), so the output is bit-identical to CascadeState::ProcessSample.
// Wider kernels (stereo_cascade_avx2.cpp, stereo_cascade_avx512.cpp) put several stages in one
// register; they pay off from three stages on. A chain of cascades is one long pipeline.
#include <algorithm>

#include "platform/filterkit/filterkit.h"
#include "platform/filterkit/stereo_cascade_wide.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace filterkit {

struct StereoAccess {
  static CascadeState::StageState& At(CascadeState& state, int s) { return state.stages_[s]; }
};

namespace {

constexpr int kWideMinStages = 3;
constexpr int kMaxChainStages = wide::kMaxChainStages;

// The stages of a chain in running order, each with both channels' coefficients and memory.
struct FlatStage {
  const Stage* left;
  const Stage* right;
  CascadeState::StageState* leftState;
  CascadeState::StageState* rightState;
};

struct FlatChain {
  FlatStage stages[kMaxChainStages];
  int count = 0;
};

// False when a link's channels differ in length: then no register can hold them side by side.
bool Flatten(const StereoChain& chain, FlatChain& flat) {
  flat.count = 0;
  for (int i = 0; i < chain.length; ++i) {
    const Cascade& left = *chain.left[i];
    const Cascade& right = *chain.right[i];
    if (left.StageCount() != right.StageCount()) return false;
    for (int s = 0; s < left.StageCount(); ++s) {
      flat.stages[flat.count++] = {&left[s], &right[s], &StereoAccess::At(*chain.leftState[i], s),
                                   &StereoAccess::At(*chain.rightState[i], s)};
    }
  }
  return flat.count > 0;
}

void RunScalar(const StereoChain& chain, double* l, double* r, int n) {
  for (int i = 0; i < chain.length; ++i) {
    for (int k = 0; k < n; ++k) l[k] = chain.leftState[i]->ProcessSample(*chain.left[i], l[k]);
    for (int k = 0; k < n; ++k) r[k] = chain.rightState[i]->ProcessSample(*chain.right[i], r[k]);
  }
}

#if defined(__SSE2__)
struct StereoStages {
  __m128d a1[kMaxChainStages], a2[kMaxChainStages], b0[kMaxChainStages], b1[kMaxChainStages],
      b2[kMaxChainStages];
  __m128d w1[kMaxChainStages], w2[kMaxChainStages];
};

inline __m128d Pair(double left, double right) { return _mm_set_pd(right, left); }

// At step t stage s takes sample t - s (only when that sample exists); the last stage's result
// for sample t - (count - 1) leaves the pipeline.
void RunWavefront(StereoStages& st, int count, double* l, double* r, int n) {
  const __m128d offset = _mm_set1_pd(kDenormalOffset);
  __m128d carry[kMaxChainStages + 1];
  for (__m128d& c : carry) c = _mm_setzero_pd();
  const int steps = n + count - 1;
  for (int t = 0; t < steps; ++t) {
    const int first = std::max(0, t - n + 1);
    const int last = std::min(count - 1, t);
    if (t < n) carry[0] = Pair(l[t], r[t]);
    // From the last stage down, so each stage reads its input before the one below rewrites it.
    for (int s = last; s >= first; --s) {
      const __m128d w1 = st.w1[s];
      const __m128d w2 = st.w2[s];
      const __m128d w = _mm_sub_pd(_mm_sub_pd(_mm_add_pd(carry[s], offset), _mm_mul_pd(st.a1[s], w1)),
                                   _mm_mul_pd(st.a2[s], w2));
      carry[s + 1] =
          _mm_add_pd(_mm_add_pd(_mm_mul_pd(st.b0[s], w), _mm_mul_pd(st.b1[s], w1)), _mm_mul_pd(st.b2[s], w2));
      st.w2[s] = w1;
      st.w1[s] = w;
    }
    const int out = t - (count - 1);
    if (out >= 0) {
      _mm_storel_pd(&l[out], carry[count]);
      _mm_storeh_pd(&r[out], carry[count]);
    }
  }
}

void RunSse2(const FlatChain& flat, double* l, double* r, int n) {
  StereoStages st;
  for (int s = 0; s < flat.count; ++s) {
    const FlatStage& f = flat.stages[s];
    st.a1[s] = Pair(f.left->a1, f.right->a1);
    st.a2[s] = Pair(f.left->a2, f.right->a2);
    st.b0[s] = Pair(f.left->b0, f.right->b0);
    st.b1[s] = Pair(f.left->b1, f.right->b1);
    st.b2[s] = Pair(f.left->b2, f.right->b2);
    st.w1[s] = Pair(f.leftState->w1, f.rightState->w1);
    st.w2[s] = Pair(f.leftState->w2, f.rightState->w2);
  }
  RunWavefront(st, flat.count, l, r, n);
  for (int s = 0; s < flat.count; ++s) {
    const FlatStage& f = flat.stages[s];
    _mm_storel_pd(&f.leftState->w1, st.w1[s]);
    _mm_storeh_pd(&f.rightState->w1, st.w1[s]);
    _mm_storel_pd(&f.leftState->w2, st.w2[s]);
    _mm_storeh_pd(&f.rightState->w2, st.w2[s]);
  }
}
#endif

#if defined(__x86_64__)
void RunWide(StereoKernel kernel, const FlatChain& flat, double* l, double* r, int n) {
  wide::StereoArrays a{};
  for (int s = 0; s < flat.count; ++s) {
    const FlatStage& f = flat.stages[s];
    a.a1[2 * s] = f.left->a1;
    a.a1[2 * s + 1] = f.right->a1;
    a.a2[2 * s] = f.left->a2;
    a.a2[2 * s + 1] = f.right->a2;
    a.b0[2 * s] = f.left->b0;
    a.b0[2 * s + 1] = f.right->b0;
    a.b1[2 * s] = f.left->b1;
    a.b1[2 * s + 1] = f.right->b1;
    a.b2[2 * s] = f.left->b2;
    a.b2[2 * s + 1] = f.right->b2;
    a.w1[2 * s] = f.leftState->w1;
    a.w1[2 * s + 1] = f.rightState->w1;
    a.w2[2 * s] = f.leftState->w2;
    a.w2[2 * s + 1] = f.rightState->w2;
  }
  if (kernel == StereoKernel::kAvx512) {
    wide::RunAvx512(a, flat.count, l, r, n);
  } else {
    wide::RunAvx2(a, flat.count, l, r, n);
  }
  for (int s = 0; s < flat.count; ++s) {
    const FlatStage& f = flat.stages[s];
    f.leftState->w1 = a.w1[2 * s];
    f.rightState->w1 = a.w1[2 * s + 1];
    f.leftState->w2 = a.w2[2 * s];
    f.rightState->w2 = a.w2[2 * s + 1];
  }
}
#endif

StereoKernel BestKernel(int count) {
  static const bool avx512 = StereoKernelAvailable(StereoKernel::kAvx512);
  static const bool avx2 = StereoKernelAvailable(StereoKernel::kAvx2);
  if (count >= kWideMinStages && avx512) return StereoKernel::kAvx512;
  if (count >= kWideMinStages && avx2) return StereoKernel::kAvx2;
  return StereoKernelAvailable(StereoKernel::kSse2) ? StereoKernel::kSse2 : StereoKernel::kScalar;
}

void RunChain(StereoKernel kernel, bool best, const StereoChain& chain, double* l, double* r, int n) {
  if (n <= 0) return;
  FlatChain flat;
  if (!Flatten(chain, flat)) kernel = StereoKernel::kScalar;
  else if (best) kernel = BestKernel(flat.count);
  if (!StereoKernelAvailable(kernel)) kernel = StereoKernel::kScalar;
  switch (kernel) {
#if defined(__SSE2__)
    case StereoKernel::kSse2: RunSse2(flat, l, r, n); return;
#endif
#if defined(__x86_64__)
    case StereoKernel::kAvx2:
    case StereoKernel::kAvx512: RunWide(kernel, flat, l, r, n); return;
#endif
    default: RunScalar(chain, l, r, n); return;
  }
}

}  // namespace

bool StereoKernelAvailable(StereoKernel kernel) {
  switch (kernel) {
    case StereoKernel::kScalar: return true;
#if defined(__SSE2__)
    case StereoKernel::kSse2: return true;
#endif
#if defined(__x86_64__)
    case StereoKernel::kAvx2: return wide::HaveAvx2();
    case StereoKernel::kAvx512: return wide::HaveAvx512();
#endif
    default: return false;
  }
}

void ProcessStereoChainWith(StereoKernel kernel, const StereoChain& chain, double* l, double* r, int n) {
  RunChain(kernel, false, chain, l, r, n);
}

void ProcessStereoChain(const StereoChain& chain, double* l, double* r, int n) {
  RunChain(StereoKernel::kScalar, true, chain, l, r, n);
}

void ProcessStereoBlock(const Cascade& left, CascadeState& leftState, const Cascade& right,
                        CascadeState& rightState, double* l, double* r, int n) {
  StereoChain chain;
  chain.length = 1;
  chain.left[0] = &left;
  chain.leftState[0] = &leftState;
  chain.right[0] = &right;
  chain.rightState[0] = &rightState;
  ProcessStereoChain(chain, l, r, n);
}

}  // namespace filterkit
