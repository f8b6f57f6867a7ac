// The resampler's dot products: right against a long-double sum, and the same to the bit
// whichever processor version runs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/resampler/dot_product.h"

namespace {

std::vector<double> Noise(int n, unsigned seed) {
  std::vector<double> v(n);
  for (double& x : v) {
    seed = seed * 1664525u + 1013904223u;
    x = (seed >> 8) / double(1 << 24) - 0.5;
  }
  return v;
}

TEST(DotProduct, PlainAndFoldedAgreeWithASlowSumAndAcrossVersions) {
  __builtin_cpu_init();
  const bool avx = __builtin_cpu_supports("avx");
  for (int n : {1, 2, 15, 16, 17, 31, 32, 33, 64, 191, 371, 1231}) {
    const auto a = Noise(n, 1 + n);
    const auto b = Noise(n, 1000 + n);
    long double exact = 0.0L;
    for (int i = 0; i < n; ++i) exact += (long double)a[i] * b[i];
    EXPECT_NEAR(resampler::DotProductSse2(a.data(), b.data(), n), double(exact), 1e-13) << n;
    if (avx) {
      EXPECT_EQ(resampler::DotProductAvx(a.data(), b.data(), n),
                resampler::DotProductSse2(a.data(), b.data(), n))
          << n;
    }

    // Symmetric taps: the first half (and middle) of a mirrored set.
    std::vector<double> taps(n);
    for (int i = 0; i < n; ++i) taps[i] = a[std::min(i, n - 1 - i)];
    long double foldedExact = 0.0L;
    for (int i = 0; i < n; ++i) foldedExact += (long double)taps[i] * b[i];
    const int pairs = n / 2;
    const double folded = resampler::FoldedDotProductSse2(taps.data(), b.data(), n, pairs);
    EXPECT_NEAR(folded, double(foldedExact), 1e-13) << n;
    if (avx) {
      EXPECT_EQ(resampler::FoldedDotProductAvx(taps.data(), b.data(), n, pairs), folded) << n;
    }
  }
}

}  // namespace
