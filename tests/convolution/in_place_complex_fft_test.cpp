/*
 * Checks the in-place complex FFT against a direct long-double DFT of random data for power-of-two
 * sizes, checks that Inverse after Forward gives the input times n, and checks that Prepare
 * refuses other lengths.
 */
#include "platform/convolution/in_place_complex_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

TEST(InPlaceComplexFft, MatchesTheDftAndRoundTripsUnscaled) {
  for (int n : {1, 2, 8, 64, 1024}) {
    SCOPED_TRACE(n);
    std::mt19937_64 rng(n);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    // Real and imaginary parts are interleaved, so n complex points take 2n doubles.
    std::vector<double> data(2 * n);
    for (auto& v : data) v = dist(rng);
    const std::vector<double> input = data;

    convkit::InPlaceComplexFft fft;
    ASSERT_TRUE(fft.Prepare(n));
    fft.Forward(data.data());
    const double pi = std::acos(-1.0);
    for (int k = 0; k < n; ++k) {
      std::complex<long double> sum = 0;
      for (int t = 0; t < n; ++t) {
        // The negative exponent is the forward sign convention that Forward must match.
        const long double a = -2.0L * pi * k * t / n;
        sum += std::complex<long double>(input[2 * t], input[2 * t + 1]) *
               std::complex<long double>(std::cos(a), std::sin(a));
      }
      EXPECT_NEAR(data[2 * k], static_cast<double>(sum.real()), 1e-12 * n);
      EXPECT_NEAR(data[2 * k + 1], static_cast<double>(sum.imag()), 1e-12 * n);
    }
    fft.Inverse(data.data());
    // No 1/n scaling: for n = 8 each value comes back as 8 times the input.
    for (int i = 0; i < 2 * n; ++i) EXPECT_NEAR(data[i], n * input[i], 1e-12 * n);
  }
}

TEST(InPlaceComplexFft, RejectsLengthsThatAreNotPowersOfTwo) {
  convkit::InPlaceComplexFft fft;
  EXPECT_FALSE(fft.Prepare(0));
  EXPECT_FALSE(fft.Prepare(12));
  // Neither refused Prepare may leave a size set.
  EXPECT_EQ(fft.Size(), 0);
}

}  // namespace
