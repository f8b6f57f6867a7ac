// Two channels of direct-form-II cascades in one pass: lane 0 left, lane 1 right, with the
// stages run as a wavefront (stage s on sample t - s) so that their recursions overlap instead
// of waiting on each other. Every lane performs exactly the scalar operations in the scalar
// order (no contraction), so the output is bit-identical to CascadeState::ProcessSample.
// Wider kernels (stereo_cascade_avx2.cpp, stereo_cascade_avx512.cpp) put several stages in one
// register; they pay off from three stages on.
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

void RunScalar(const Cascade& left, CascadeState& leftState, const Cascade& right, CascadeState& rightState,
               double* l, double* r, int n) {
  for (int i = 0; i < n; ++i) l[i] = leftState.ProcessSample(left, l[i]);
  for (int i = 0; i < n; ++i) r[i] = rightState.ProcessSample(right, r[i]);
}

#if defined(__SSE2__)
struct StereoStages {
  __m128d a1[kMaxStages], a2[kMaxStages], b0[kMaxStages], b1[kMaxStages], b2[kMaxStages];
  __m128d w1[kMaxStages], w2[kMaxStages];
};

inline __m128d Pair(double left, double right) { return _mm_set_pd(right, left); }

// At step t stage s takes sample t - s (only when that sample exists); the last stage's result
// for sample t - (count - 1) leaves the pipeline.
void RunWavefront(StereoStages& st, int count, double* l, double* r, int n) {
  const __m128d offset = _mm_set1_pd(kDenormalOffset);
  __m128d carry[kMaxStages + 1];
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

void RunSse2(const Cascade& left, CascadeState& leftState, const Cascade& right, CascadeState& rightState,
             double* l, double* r, int n) {
  const int count = left.StageCount();
  StereoStages st;
  for (int s = 0; s < count; ++s) {
    st.a1[s] = Pair(left[s].a1, right[s].a1);
    st.a2[s] = Pair(left[s].a2, right[s].a2);
    st.b0[s] = Pair(left[s].b0, right[s].b0);
    st.b1[s] = Pair(left[s].b1, right[s].b1);
    st.b2[s] = Pair(left[s].b2, right[s].b2);
    st.w1[s] = Pair(StereoAccess::At(leftState, s).w1, StereoAccess::At(rightState, s).w1);
    st.w2[s] = Pair(StereoAccess::At(leftState, s).w2, StereoAccess::At(rightState, s).w2);
  }
  RunWavefront(st, count, l, r, n);
  for (int s = 0; s < count; ++s) {
    _mm_storel_pd(&StereoAccess::At(leftState, s).w1, st.w1[s]);
    _mm_storeh_pd(&StereoAccess::At(rightState, s).w1, st.w1[s]);
    _mm_storel_pd(&StereoAccess::At(leftState, s).w2, st.w2[s]);
    _mm_storeh_pd(&StereoAccess::At(rightState, s).w2, st.w2[s]);
  }
}
#endif

#if defined(__x86_64__)
void RunWide(StereoKernel kernel, const Cascade& left, CascadeState& leftState, const Cascade& right,
             CascadeState& rightState, double* l, double* r, int n) {
  const int count = left.StageCount();
  wide::StereoArrays a{};
  for (int s = 0; s < count; ++s) {
    a.a1[2 * s] = left[s].a1;
    a.a1[2 * s + 1] = right[s].a1;
    a.a2[2 * s] = left[s].a2;
    a.a2[2 * s + 1] = right[s].a2;
    a.b0[2 * s] = left[s].b0;
    a.b0[2 * s + 1] = right[s].b0;
    a.b1[2 * s] = left[s].b1;
    a.b1[2 * s + 1] = right[s].b1;
    a.b2[2 * s] = left[s].b2;
    a.b2[2 * s + 1] = right[s].b2;
    a.w1[2 * s] = StereoAccess::At(leftState, s).w1;
    a.w1[2 * s + 1] = StereoAccess::At(rightState, s).w1;
    a.w2[2 * s] = StereoAccess::At(leftState, s).w2;
    a.w2[2 * s + 1] = StereoAccess::At(rightState, s).w2;
  }
  if (kernel == StereoKernel::kAvx512) {
    wide::RunAvx512(a, count, l, r, n);
  } else {
    wide::RunAvx2(a, count, l, r, n);
  }
  for (int s = 0; s < count; ++s) {
    StereoAccess::At(leftState, s).w1 = a.w1[2 * s];
    StereoAccess::At(rightState, s).w1 = a.w1[2 * s + 1];
    StereoAccess::At(leftState, s).w2 = a.w2[2 * s];
    StereoAccess::At(rightState, s).w2 = a.w2[2 * s + 1];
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

void ProcessStereoBlockWith(StereoKernel kernel, const Cascade& left, CascadeState& leftState, const Cascade& right,
                            CascadeState& rightState, double* l, double* r, int n) {
  const int count = left.StageCount();
  if (count != right.StageCount() || count == 0 || n <= 0 || !StereoKernelAvailable(kernel)) {
    kernel = StereoKernel::kScalar;
  }
  switch (kernel) {
#if defined(__SSE2__)
    case StereoKernel::kSse2: RunSse2(left, leftState, right, rightState, l, r, n); return;
#endif
#if defined(__x86_64__)
    case StereoKernel::kAvx2:
    case StereoKernel::kAvx512: RunWide(kernel, left, leftState, right, rightState, l, r, n); return;
#endif
    default: RunScalar(left, leftState, right, rightState, l, r, n); return;
  }
}

void ProcessStereoBlock(const Cascade& left, CascadeState& leftState, const Cascade& right,
                        CascadeState& rightState, double* l, double* r, int n) {
  ProcessStereoBlockWith(BestKernel(left.StageCount()), left, leftState, right, rightState, l, r, n);
}

}  // namespace filterkit
