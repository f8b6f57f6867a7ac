// Two channels of direct-form-II cascades in one pass: lane 0 left, lane 1 right, with the
// stages run as a wavefront so that their recursions overlap instead of waiting on each other.
// Every lane performs exactly the scalar operations in the scalar order (no contraction), so
// the output is bit-identical to CascadeState::ProcessSample.
#include <algorithm>

#include "platform/filterkit/filterkit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace filterkit {

#if defined(__SSE2__)
namespace {

struct StereoStages {
  __m128d a1[kMaxStages], a2[kMaxStages], b0[kMaxStages], b1[kMaxStages], b2[kMaxStages];
  __m128d w1[kMaxStages], w2[kMaxStages];
};

inline __m128d Pair(double left, double right) { return _mm_set_pd(right, left); }

// The wavefront over one block. t counts pipeline steps; at step t stage s takes sample t - s
// (only when that sample exists), and the last stage's result for sample t - (count - 1)
// leaves the pipeline.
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

}  // namespace
#endif

void ProcessStereoBlock(const Cascade& left, CascadeState& leftState, const Cascade& right,
                        CascadeState& rightState, double* l, double* r, int n) {
  const int count = left.StageCount();
#if defined(__SSE2__)
  if (count == right.StageCount() && count > 0 && n > 0) {
    StereoStages st;
    for (int s = 0; s < count; ++s) {
      st.a1[s] = Pair(left[s].a1, right[s].a1);
      st.a2[s] = Pair(left[s].a2, right[s].a2);
      st.b0[s] = Pair(left[s].b0, right[s].b0);
      st.b1[s] = Pair(left[s].b1, right[s].b1);
      st.b2[s] = Pair(left[s].b2, right[s].b2);
      st.w1[s] = Pair(leftState.stages_[s].w1, rightState.stages_[s].w1);
      st.w2[s] = Pair(leftState.stages_[s].w2, rightState.stages_[s].w2);
    }
    RunWavefront(st, count, l, r, n);
    for (int s = 0; s < count; ++s) {
      _mm_storel_pd(&leftState.stages_[s].w1, st.w1[s]);
      _mm_storeh_pd(&rightState.stages_[s].w1, st.w1[s]);
      _mm_storel_pd(&leftState.stages_[s].w2, st.w2[s]);
      _mm_storeh_pd(&rightState.stages_[s].w2, st.w2[s]);
    }
    return;
  }
#endif
  for (int i = 0; i < n; ++i) l[i] = leftState.ProcessSample(left, l[i]);
  for (int i = 0; i < n; ++i) r[i] = rightState.ProcessSample(right, r[i]);
}

}  // namespace filterkit
