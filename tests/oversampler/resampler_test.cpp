// The resampler on its own: construction, Clear and the count rule with odd block sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/resampler/resampler.h"

namespace {

// The same deterministic generator as in the other tests: one 32-bit congruential step per sample,
// mapped to [-0.5, 0.5).
std::vector<double> Noise(int n, unsigned seed) {
  std::vector<double> v(n);
  for (double& x : v) {
    seed = seed * 1664525u + 1013904223u;
    x = (seed >> 8) / double(1 << 24) - 0.5;
  }
  return v;
}

// Feeds in chunks of block, with a shorter last chunk when block does not divide the length.
// Process points o at its own output and returns the count, which is appended at once because the
// next call may reuse that storage. Per-call counts are recorded when counts is given.
std::vector<double> RunBlocks(resampler::Resampler& r, const std::vector<double>& in, int block,
                              std::vector<int>* counts = nullptr) {
  std::vector<double> out;
  for (size_t pos = 0; pos < in.size(); pos += block) {
    double* o = nullptr;
    const int n = r.Process(in.data() + pos, int(std::min<size_t>(block, in.size() - pos)), o);
    out.insert(out.end(), o, o + n);
    if (counts) counts->push_back(n);
  }
  return out;
}

TEST(Resampler, RejectsRatesWithoutAnIntegerRatio) {
  // Arguments are source rate, destination rate, block size, transition band percent and
  // attenuation. 44100 to 48000 is not an integer ratio, a zero rate is rejected, and so is a zero
  // transition band. 48000 to 144000 is ratio 3 and is accepted.
  EXPECT_THROW(resampler::Resampler(44100.0, 48000.0, 64, 3.0, 136.32), std::invalid_argument);
  EXPECT_THROW(resampler::Resampler(0.0, 48000.0, 64, 3.0, 136.32), std::invalid_argument);
  EXPECT_THROW(resampler::Resampler(48000.0, 96000.0, 64, 0.0, 136.32), std::invalid_argument);
  EXPECT_NO_THROW(resampler::Resampler(48000.0, 144000.0, 64, 10.0, 136.32));
}

TEST(Resampler, ClearReturnsToTheStateAfterConstruction) {
  for (const auto& [src, dst] : std::vector<std::pair<double, double>>{
           {48000.0, 192000.0}, {192000.0, 48000.0}, {44100.0, 132300.0}, {132300.0, 44100.0}}) {
    // Both directions are checked, with ratios 4 and 3.
    resampler::Resampler r(src, dst, 256, 10.0, 136.32);
    const auto a = Noise(3000, 1);
    const auto first = RunBlocks(r, a, 256);
    // Fills the history with other data in blocks of 111, which do not divide 256, before Clear.
    RunBlocks(r, Noise(777, 2), 111);
    r.Clear();
    EXPECT_EQ(RunBlocks(r, a, 256), first) << src << " -> " << dst;
  }
}

TEST(Resampler, SameRatesPassTheInputThrough) {
  resampler::Resampler r(48000.0, 48000.0, 100, 10.0, 136.32);
  const auto a = Noise(100, 9);
  double* o = nullptr;
  ASSERT_EQ(r.Process(a.data(), 100, o), 100);
  EXPECT_EQ(std::vector<double>(o, o + 100), a);
  // Equal rates copy the input unchanged and add no delay.
  EXPECT_EQ(r.Latency(), 0.0);
}

// Block sizes that do not divide the delay; a factor that is not a power of two.
TEST(Resampler, ShortOnlyWhileConsumingItsDelay) {
  for (int factor : {2, 3, 4, 8}) {
    for (int block : {1, 7, 100, 333}) {
      resampler::Resampler up(44100.0, 44100.0 * factor, block, 3.0, 136.32);
      resampler::Resampler down(44100.0 * factor, 44100.0, block * factor, 3.0, 136.32);
      EXPECT_EQ(up.Latency(), down.Latency());
      // Calls before this index may return fewer samples while the delay is being consumed; from
      // it on each call must be full. For instance, a delay of 10.5 with blocks of 7 would allow
      // ceil(1.5) = 2 short calls.
      const int shortCalls = int(std::ceil(up.Latency() / block));
      std::vector<int> upCounts, downCounts;
      RunBlocks(up, Noise(block * (shortCalls + 3), 4), block, &upCounts);
      RunBlocks(down, Noise(block * factor * (shortCalls + 3), 4), block * factor, &downCounts);
      for (size_t i = 0; i < upCounts.size(); ++i) {
        // Even a short call never exceeds a full block.
        EXPECT_LE(upCounts[i], block * factor);
        EXPECT_LE(downCounts[i], block);
        if (int(i) >= shortCalls) {
          EXPECT_EQ(upCounts[i], block * factor) << factor << "x block " << block << " call " << i;
          EXPECT_EQ(downCounts[i], block) << factor << "x block " << block << " call " << i;
        }
      }
    }
  }
}

// A sine well inside the pass band survives a round trip unchanged: the stream that comes out
// is the input's, shortened by the delay at its end.
TEST(Resampler, RoundTripKeepsAPassBandSine) {
  for (int factor : {2, 3, 4}) {
    const double rate = 48000.0;
    // At 48 kHz with a 10% band, the pass band reaches 0.9 * 24000 = 21600 Hz, well above the 15
    // kHz sine.
    resampler::Resampler up(rate, rate * factor, 4096, 10.0, 136.32);
    resampler::Resampler down(rate * factor, rate, 4096 * factor, 10.0, 136.32);
    const int n = 4096;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = std::sin(2.0 * M_PI * 15000.0 * i / rate);
    double* u = nullptr;
    const int nu = up.Process(x.data(), n, u);
    double* y = nullptr;
    const int ny = down.Process(u, nu, y);
    // The round trip returns n minus the delay, so the difference is the delay itself, expected as
    // the floor of twice the one-way latency.
    const int delay = n - ny;
    EXPECT_EQ(delay, int(std::floor(2.0 * up.Latency())));
    double err = 0.0;
    // Skips the start, where the filters still see the silence before the sine.
    for (int i = 2 * delay; i < ny; ++i) err = std::max(err, std::fabs(y[i] - x[i]));
    EXPECT_LT(err, 1e-6) << factor;
  }
}

}  // namespace
