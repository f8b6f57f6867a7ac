/*
 * Checks the complex and real FFTs and the polar conversions of a spectrum. Gaussian noise inputs
 * come from fixed seeds, so every run sees the same data. Forward transforms are compared with
 * numpy's output, which an oracle script returns as one flat list that is cut back into per-size
 * vectors. Inverse transforms are checked by round trips that need no scaling from the caller. The
 * real transform works in place on a buffer of n + 2 doubles that holds n/2 + 1 interleaved bins.
 */
#include "engine/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/spectrum_polar.h"
#include "tests/support/oracle.h"

namespace {

std::vector<double> Noise(int count, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> n(0.0, 1.0);
  std::vector<double> v(count);
  for (double& x : v) x = n(rng);
  return v;
}

constexpr int kSizes[] = {2, 4, 8, 64, 1024, 8192};

// Runs numpy on one input per size; returns the outputs in order.
std::vector<std::vector<double>> Numpy(const char* mode, const std::vector<std::vector<double>>& inputs,
                                       const std::vector<size_t>& outputSizes) {
  std::vector<double> request;
  for (const auto& in : inputs) {
    // Each input is sent as a length followed by its values. For complex inputs the length is the
    // number of interleaved pairs, half the count of doubles.
    request.push_back(static_cast<double>(std::string(mode) == "complex" ? in.size() / 2 : in.size()));
    request.insert(request.end(), in.begin(), in.end());
  }
  const auto all = testsupport::ParseDoubles(
      testsupport::RunOracle("fft.py", {mode}, testsupport::JoinDoubles(request)));
  std::vector<std::vector<double>> out;
  size_t at = 0;
  for (size_t size : outputSizes) {
    // A short reply stops the split here, and the callers' size asserts report it.
    if (at + size > all.size()) break;
    out.emplace_back(all.begin() + at, all.begin() + at + size);
    at += size;
  }
  // If doubles are left over, the reply did not match the expected sizes.
  EXPECT_EQ(at, all.size());
  return out;
}

TEST(ComplexFft, ForwardEqualsNumpyInThePositiveExponentConvention) {
  std::vector<std::vector<double>> inputs;
  std::vector<size_t> sizes;
  for (int n : kSizes) {
    // The input is n complex values, interleaved as re, im, with the seed n.
    inputs.push_back(Noise(2 * n, n));
    sizes.push_back(2 * n);
  }
  const auto ref = Numpy("complex", inputs, sizes);
  ASSERT_EQ(ref.size(), inputs.size());
  for (size_t c = 0; c < inputs.size(); ++c) {
    const int n = kSizes[c];
    auto y = inputs[c];
    ComplexFft(y.data(), n, +1);
    // The tolerance grows with sqrt(n): at 8192 it is about 9e-10.
    for (int i = 0; i < 2 * n; ++i) EXPECT_NEAR(y[i], ref[c][i], 1e-11 * std::sqrt(n)) << n << " " << i;
  }
}

TEST(ComplexFft, InverseRestoresTheInput) {
  for (int n : kSizes) {
    const auto x = Noise(2 * n, 11 + n);
    auto y = x;
    ComplexFft(y.data(), n, +1);
    // Direction -1 is the inverse, and it carries its own 1/n scaling, so the caller divides
    // nothing.
    ComplexFft(y.data(), n, -1);
    for (int i = 0; i < 2 * n; ++i) EXPECT_NEAR(y[i], x[i], 1e-13) << n;
  }
}

TEST(RealFft, ForwardEqualsNumpyInThePositiveExponentConvention) {
  const int realSizes[] = {4, 8, 16, 64, 1024, 8192};
  std::vector<std::vector<double>> inputs;
  std::vector<size_t> sizes;
  for (int n : realSizes) {
    inputs.push_back(Noise(n, 3 * n));
    // The reply holds n/2 + 1 bins of re and im, n + 2 doubles in all.
    sizes.push_back(n + 2);
  }
  const auto ref = Numpy("real", inputs, sizes);
  ASSERT_EQ(ref.size(), inputs.size());
  for (size_t c = 0; c < inputs.size(); ++c) {
    const int n = realSizes[c];
    auto y = inputs[c];
    // The two extra zeroed slots make room for the Nyquist bin in place.
    y.resize(n + 2, 0.0);
    RealFft(y.data(), n, +1);
    for (int i = 0; i < n + 2; ++i) EXPECT_NEAR(y[i], ref[c][i], 1e-11 * std::sqrt(n)) << n << " " << i;
    // The imaginary parts of the DC bin and the Nyquist bin come out exactly zero.
    EXPECT_EQ(y[1], 0.0);
    EXPECT_EQ(y[n + 1], 0.0);
  }
}

TEST(RealFft, InverseRestoresTheInput) {
  for (int n : {4, 8, 16, 64, 1024, 8192}) {
    const auto x = Noise(n, 5 + n);
    auto y = x;
    y.resize(n + 2, 0.0);
    RealFft(y.data(), n, +1);
    RealFft(y.data(), n, -1);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(y[i], x[i], 1e-13) << n;
  }
}

TEST(RealFft, ImpulseAndOneCycleCosine) {
  const int n = 32;
  std::vector<double> impulse(n + 2, 0.0);
  impulse[0] = 1.0;
  RealFft(impulse.data(), n, +1);
  // An impulse at t = 0 gives 1 + 0i in every bin, from DC in y[0] to Nyquist in y[n].
  EXPECT_EQ(impulse[0], 1.0);
  EXPECT_EQ(impulse[n], 1.0);
  for (int k = 1; k < n / 2; ++k) {
    EXPECT_NEAR(impulse[2 * k], 1.0, 1e-15);
    EXPECT_NEAR(impulse[2 * k + 1], 0.0, 1e-15);
  }
  std::vector<double> cosine(n + 2, 0.0);
  for (int t = 0; t < n; ++t) cosine[t] = std::cos(2.0 * 3.14159265358979323846 * t / n);
  RealFft(cosine.data(), n, +1);
  // One cosine cycle over n samples puts n/2 = 16, purely real, in bin 1 at y[2].
  EXPECT_NEAR(cosine[2], n / 2.0, 1e-12);
  EXPECT_NEAR(cosine[3], 0.0, 1e-12);
}

TEST(SpectrumPolar, RoundTripsInPlaceAndIntoAnotherArray) {
  const auto x = Noise(40, 9);
  auto polar = x;
  // Passing the same array as source and destination converts in place. Each pair becomes
  // magnitude, then atan2(im, re).
  RectToPolar(polar.data(), polar.data(), 20);
  for (int k = 0; k < 20; ++k) {
    EXPECT_DOUBLE_EQ(polar[2 * k], std::hypot(x[2 * k], x[2 * k + 1]));
    EXPECT_DOUBLE_EQ(polar[2 * k + 1], std::atan2(x[2 * k + 1], x[2 * k]));
  }
  std::vector<double> back(40);
  // The conversion back writes into a separate array and leaves the polar data as it was.
  PolarToRect(polar.data(), back.data(), 20);
  for (int i = 0; i < 40; ++i) EXPECT_NEAR(back[i], x[i], 1e-14);
}

}  // namespace
