/*
 * Implements each dot product twice, with 2-wide SSE2 vectors and with 4-wide vectors compiled for
 * AVX only, and picks one pair at run time. Both keep sixteen lane sums over whole groups of 16
 * elements and fold them in the same tree. They then sum the leftover elements from zero and add
 * that tail last. Because every addition matches, the two versions give bit-identical results.
 */
#include "platform/resampler/dot_product.h"

#include <cstring>

namespace resampler {
namespace {

// Sixteen lanes are eight 2-wide or four 4-wide accumulators. When n is below 16 the loops never
// run, the folded sum is 0 and the whole result comes from the tail.
constexpr int kLanes = 16;

typedef double V2 __attribute__((vector_size(16)));

// Lane sums l[0..15] are folded as l[j] + l[j + 8], then + [j + 4], then + [j + 2], then the
// last pair; both versions do exactly these additions, in registers.
double Tail(double sum, const double* a, const double* b, int done, int n) {
  // Example: n = 20 puts elements 0..15 in the lanes and sums 16..19 here before adding the folded
  // sum.
  double tail = 0.0;
  for (int i = done; i < n; ++i) tail += a[i] * b[i];
  return sum + tail;
}

}  // namespace

double DotProductSse2(const double* a, const double* b, int n) {
  V2 s[kLanes / 2] = {};
  int i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    for (int k = 0; k < kLanes / 2; ++k) {
      V2 x, y;
      // Loading through memcpy puts no alignment requirement on a or b.
      std::memcpy(&x, a + i + 2 * k, sizeof x);
      std::memcpy(&y, b + i + 2 * k, sizeof y);
      s[k] += x * y;
    }
  }
  const V2 h0 = s[0] + s[4], h1 = s[1] + s[5], h2 = s[2] + s[6], h3 = s[3] + s[7];
  const V2 q0 = h0 + h2, q1 = h1 + h3;
  const V2 r = q0 + q1;
  return Tail(r[0] + r[1], a, b, i, n);
}

__attribute__((target("avx"))) double DotProductAvx(const double* a, const double* b, int n) {
  typedef double V4 __attribute__((vector_size(32)));
  V4 s0 = {}, s1 = {}, s2 = {}, s3 = {};
  int i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    V4 x0, x1, x2, x3, y0, y1, y2, y3;
    std::memcpy(&x0, a + i, sizeof x0);
    std::memcpy(&x1, a + i + 4, sizeof x1);
    std::memcpy(&x2, a + i + 8, sizeof x2);
    std::memcpy(&x3, a + i + 12, sizeof x3);
    std::memcpy(&y0, b + i, sizeof y0);
    std::memcpy(&y1, b + i + 4, sizeof y1);
    std::memcpy(&y2, b + i + 8, sizeof y2);
    std::memcpy(&y3, b + i + 12, sizeof y3);
    s0 += x0 * y0;
    s1 += x1 * y1;
    s2 += x2 * y2;
    s3 += x3 * y3;
  }
  const V4 h01 = s0 + s2;  // lanes 0-3 of the first fold
  const V4 h23 = s1 + s3;  // lanes 4-7
  const V4 q = h01 + h23;  // lanes 0-3 of the second fold
  const V2 lo = {q[0], q[1]};
  const V2 hi = {q[2], q[3]};
  const V2 r = lo + hi;
  return Tail(r[0] + r[1], a, b, i, n);
}

double FoldedDotProductSse2(const double* a, const double* b, int n, int pairs) {
  V2 s[kLanes / 2] = {};
  int k = 0;
  for (; k + kLanes <= pairs; k += kLanes) {
    for (int j = 0; j < kLanes / 2; ++j) {
      V2 c, f, r;
      std::memcpy(&c, a + k + 2 * j, sizeof c);
      std::memcpy(&f, b + k + 2 * j, sizeof f);
      // Example: n = 40, k = 0, j = 0 loads b[38], b[39]. Swapping them puts b[39] beside b[0], so
      // each lane adds the two samples that share tap a[k + 2j].
      std::memcpy(&r, b + n - 2 - k - 2 * j, sizeof r);
      s[j] += c * (f + __builtin_shufflevector(r, r, 1, 0));
    }
  }
  const V2 h0 = s[0] + s[4], h1 = s[1] + s[5], h2 = s[2] + s[6], h3 = s[3] + s[7];
  const V2 q0 = h0 + h2, q1 = h1 + h3;
  const V2 r = q0 + q1;
  double sum = r[0] + r[1];
  double tail = 0.0;
  for (; k < pairs; ++k) tail += a[k] * (b[k] + b[n - 1 - k]);
  // With odd n the middle sample has no mirror and meets the middle tap alone. Example: n = 7,
  // pairs = 3 adds a[3] b[3].
  if (n % 2) tail += a[pairs] * b[pairs];
  return sum + tail;
}

__attribute__((target("avx"))) double FoldedDotProductAvx(const double* a, const double* b, int n,
                                                          int pairs) {
  typedef double V4 __attribute__((vector_size(32)));
  V4 s[4] = {};
  int k = 0;
  for (; k + kLanes <= pairs; k += kLanes) {
    for (int q = 0; q < 4; ++q) {
      V4 c, f, r;
      std::memcpy(&c, a + k + 4 * q, sizeof c);
      std::memcpy(&f, b + k + 4 * q, sizeof f);
      // The four mirrored samples are reversed so that lane 0 holds b[n - 1 - k - 4q], which pairs
      // with b[k + 4q].
      std::memcpy(&r, b + n - 4 - k - 4 * q, sizeof r);
      s[q] += c * (f + __builtin_shufflevector(r, r, 3, 2, 1, 0));
    }
  }
  const V4 h01 = s[0] + s[2];
  const V4 h23 = s[1] + s[3];
  const V4 q = h01 + h23;
  const V2 lo = {q[0], q[1]};
  const V2 hi = {q[2], q[3]};
  const V2 r = lo + hi;
  double sum = r[0] + r[1];
  double tail = 0.0;
  for (; k < pairs; ++k) tail += a[k] * (b[k] + b[n - 1 - k]);
  if (n % 2) tail += a[pairs] * b[pairs];
  return sum + tail;
}

DotProduct SelectDotProduct() {
  // __builtin_cpu_init has to run before __builtin_cpu_supports is queried. Since both pairs give
  // the same sums, the choice changes only speed.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx")) return {DotProductAvx, FoldedDotProductAvx};
  return {DotProductSse2, FoldedDotProductSse2};
}

}  // namespace resampler
