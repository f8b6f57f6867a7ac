// Stereo wavefront with two stages (two channels each) per 256-bit register.
#include "platform/filterkit/stereo_cascade_wide.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace filterkit {
namespace wide {
namespace {

// The attribute compiles these functions for AVX2 without the rest of the file. Run them only
// after HaveAvx2 succeeds.
#define FK_AVX2 __attribute__((target("avx2")))

constexpr int kK = 2;  // stages per register

// Lanes 0-1 hold stage group*2 and lanes 2-3 hold the next stage. A pair is all ones when its
// stage lies in first..last. Example: group 1, first 0, last 2 gives lo = -1 for stage 2 and hi =
// 0 for stage 3.
FK_AVX2 inline __m256d ActiveMask(int group, int first, int last) {
  const int s = group * kK;
  const long long lo = (s >= first && s <= last) ? -1 : 0;
  const long long hi = (s + 1 >= first && s + 1 <= last) ? -1 : 0;
  return _mm256_castsi256_pd(_mm256_set_epi64x(hi, hi, lo, lo));
}

// Lanes move up by one pair; the top pair of the group below enters at the bottom.
FK_AVX2 inline __m256d ShiftIn(__m256d group, __m256d below) { return _mm256_permute2f128_pd(below, group, 0x21); }

template <int G>
FK_AVX2 void Run(StereoArrays& a, int count, double* l, double* r, int n) {
  // y holds each stage's output from the previous step and starts at zero. ShiftIn passes it up as
  // the input of the next stage.
  __m256d a1[G], a2[G], b0[G], b1[G], b2[G], w1[G], w2[G], y[G], in[G];
  for (int g = 0; g < G; ++g) {
    a1[g] = _mm256_load_pd(a.a1 + 4 * g);
    a2[g] = _mm256_load_pd(a.a2 + 4 * g);
    b0[g] = _mm256_load_pd(a.b0 + 4 * g);
    b1[g] = _mm256_load_pd(a.b1 + 4 * g);
    b2[g] = _mm256_load_pd(a.b2 + 4 * g);
    w1[g] = _mm256_load_pd(a.w1 + 4 * g);
    w2[g] = _mm256_load_pd(a.w2 + 4 * g);
    y[g] = _mm256_setzero_pd();
  }
  const __m256d offset = _mm256_set1_pd(kDenormalOffset);
  // These locate the last stage's lanes. With count 5, stage 4 is group 2, lane 0.
  const int outGroup = (count - 1) / kK;
  const int outLane = 2 * ((count - 1) % kK);
  alignas(32) double out[4];
  const int steps = n + count - 1;
  for (int t = 0; t < steps; ++t) {
    // The sample pair sits in the upper half, so ShiftIn moves it into stage 0's lanes.
    const __m256d x = t < n ? _mm256_set_pd(r[t], l[t], 0, 0) : _mm256_setzero_pd();
    in[0] = ShiftIn(y[0], x);
    for (int g = 1; g < G; ++g) in[g] = ShiftIn(y[g], y[g - 1]);
    // While the pipeline fills or drains, some stages have no real sample. Their memory must not
    // advance, or the results would differ from the scalar order.
    const bool partial = t < count - 1 || t >= n;
    const int first = t - n + 1 > 0 ? t - n + 1 : 0;
    const int last = t < count - 1 ? t : count - 1;
    for (int g = 0; g < G; ++g) {
      const __m256d w = _mm256_sub_pd(_mm256_sub_pd(_mm256_add_pd(in[g], offset), _mm256_mul_pd(a1[g], w1[g])),
                                      _mm256_mul_pd(a2[g], w2[g]));
      y[g] = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(b0[g], w), _mm256_mul_pd(b1[g], w1[g])),
                           _mm256_mul_pd(b2[g], w2[g]));
      // Stages outside first..last keep their w1 and w2 unchanged, because the scalar kernel never
      // runs them at this step.
      if (partial) {
        const __m256d m = ActiveMask(g, first, last);
        w2[g] = _mm256_blendv_pd(w2[g], w1[g], m);
        w1[g] = _mm256_blendv_pd(w1[g], w, m);
      } else {
        w2[g] = w1[g];
        w1[g] = w;
      }
    }
    const int o = t - (count - 1);
    if (o >= 0) {
      _mm256_store_pd(out, y[outGroup]);
      l[o] = out[outLane];
      r[o] = out[outLane + 1];
    }
  }
  // Storing the memory back lets the caller copy it into each stage's state, so the next block
  // continues from here.
  for (int g = 0; g < G; ++g) {
    _mm256_store_pd(a.w1 + 4 * g, w1[g]);
    _mm256_store_pd(a.w2 + 4 * g, w2[g]);
  }
}

}  // namespace

bool HaveAvx2() { return __builtin_cpu_supports("avx2"); }

void RunAvx2(StereoArrays& arrays, int count, double* l, double* r, int n) {
  // This rounds the group count up: count 5 gives Run<3>. Any result of 16 or more runs Run<16>.
  switch ((count + kK - 1) / kK) {
    case 1: Run<1>(arrays, count, l, r, n); break;
    case 2: Run<2>(arrays, count, l, r, n); break;
    case 3: Run<3>(arrays, count, l, r, n); break;
    case 4: Run<4>(arrays, count, l, r, n); break;
    case 5: Run<5>(arrays, count, l, r, n); break;
    case 6: Run<6>(arrays, count, l, r, n); break;
    case 7: Run<7>(arrays, count, l, r, n); break;
    case 8: Run<8>(arrays, count, l, r, n); break;
    case 9: Run<9>(arrays, count, l, r, n); break;
    case 10: Run<10>(arrays, count, l, r, n); break;
    case 11: Run<11>(arrays, count, l, r, n); break;
    case 12: Run<12>(arrays, count, l, r, n); break;
    case 13: Run<13>(arrays, count, l, r, n); break;
    case 14: Run<14>(arrays, count, l, r, n); break;
    case 15: Run<15>(arrays, count, l, r, n); break;
    default: Run<16>(arrays, count, l, r, n); break;
  }
}

}  // namespace wide
}  // namespace filterkit

#endif  // __x86_64__
