// Stereo wavefront with four stages (two channels each) per 512-bit register.
#include "platform/filterkit/stereo_cascade_wide.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace filterkit {
namespace wide {
namespace {

#define FK_AVX512 __attribute__((target("avx512f")))

constexpr int kK = 4;  // stages per register

// Lanes whose stage is in first..last (stage of lane pair j of group g: g K + j).
FK_AVX512 inline __mmask8 ActiveMask(int group, int first, int last) {
  unsigned mask = 0;
  for (int j = 0; j < kK; ++j) {
    const int s = group * kK + j;
    if (s >= first && s <= last) mask |= 3u << (2 * j);
  }
  return static_cast<__mmask8>(mask);
}

// The input of each stage is what the stage below it gave at the previous step: lanes move up by
// one pair, and the top pair of the group below (or the new sample pair) enters at the bottom.
FK_AVX512 inline __m512d ShiftIn(__m512d group, __m512d below) {
  const __m512i index = _mm512_set_epi64(5, 4, 3, 2, 1, 0, 15, 14);  // 8.. pick from `below`
  return _mm512_permutex2var_pd(group, index, below);
}

template <int G>
FK_AVX512 void Run(StereoArrays& a, int count, double* l, double* r, int n) {
  __m512d a1[G], a2[G], b0[G], b1[G], b2[G], w1[G], w2[G], y[G], in[G];
  for (int g = 0; g < G; ++g) {
    a1[g] = _mm512_load_pd(a.a1 + 8 * g);
    a2[g] = _mm512_load_pd(a.a2 + 8 * g);
    b0[g] = _mm512_load_pd(a.b0 + 8 * g);
    b1[g] = _mm512_load_pd(a.b1 + 8 * g);
    b2[g] = _mm512_load_pd(a.b2 + 8 * g);
    w1[g] = _mm512_load_pd(a.w1 + 8 * g);
    w2[g] = _mm512_load_pd(a.w2 + 8 * g);
    y[g] = _mm512_setzero_pd();
  }
  const __m512d offset = _mm512_set1_pd(kDenormalOffset);
  const int outGroup = (count - 1) / kK;
  const int outLane = 2 * ((count - 1) % kK);
  alignas(64) double out[8];
  const int steps = n + count - 1;
  for (int t = 0; t < steps; ++t) {
    const __m512d x = t < n ? _mm512_set_pd(r[t], l[t], 0, 0, 0, 0, 0, 0) : _mm512_setzero_pd();
    in[0] = ShiftIn(y[0], x);
    for (int g = 1; g < G; ++g) in[g] = ShiftIn(y[g], y[g - 1]);
    const bool partial = t < count - 1 || t >= n;
    const int first = t - n + 1 > 0 ? t - n + 1 : 0;
    const int last = t < count - 1 ? t : count - 1;
    for (int g = 0; g < G; ++g) {
      const __m512d w = _mm512_sub_pd(_mm512_sub_pd(_mm512_add_pd(in[g], offset), _mm512_mul_pd(a1[g], w1[g])),
                                      _mm512_mul_pd(a2[g], w2[g]));
      y[g] = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(b0[g], w), _mm512_mul_pd(b1[g], w1[g])),
                           _mm512_mul_pd(b2[g], w2[g]));
      if (partial) {
        const __mmask8 m = ActiveMask(g, first, last);
        w2[g] = _mm512_mask_blend_pd(m, w2[g], w1[g]);
        w1[g] = _mm512_mask_blend_pd(m, w1[g], w);
      } else {
        w2[g] = w1[g];
        w1[g] = w;
      }
    }
    const int o = t - (count - 1);
    if (o >= 0) {
      _mm512_store_pd(out, y[outGroup]);
      l[o] = out[outLane];
      r[o] = out[outLane + 1];
    }
  }
  for (int g = 0; g < G; ++g) {
    _mm512_store_pd(a.w1 + 8 * g, w1[g]);
    _mm512_store_pd(a.w2 + 8 * g, w2[g]);
  }
}

}  // namespace

bool HaveAvx512() { return __builtin_cpu_supports("avx512f"); }

void RunAvx512(StereoArrays& arrays, int count, double* l, double* r, int n) {
  switch ((count + kK - 1) / kK) {
    case 1: Run<1>(arrays, count, l, r, n); break;
    case 2: Run<2>(arrays, count, l, r, n); break;
    case 3: Run<3>(arrays, count, l, r, n); break;
    case 4: Run<4>(arrays, count, l, r, n); break;
    case 5: Run<5>(arrays, count, l, r, n); break;
    case 6: Run<6>(arrays, count, l, r, n); break;
    case 7: Run<7>(arrays, count, l, r, n); break;
    default: Run<8>(arrays, count, l, r, n); break;
  }
}

}  // namespace wide
}  // namespace filterkit

#endif  // __x86_64__
