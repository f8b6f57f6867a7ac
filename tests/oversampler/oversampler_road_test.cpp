// The oversampler driven as the processing road drives it, for every selectable factor,
// host rate and block size: the measured latency is where an impulse comes out, every
// block comes back whole, and nothing allocates. After a build, a factor switch or a
// clear, an onset comes out as it does after long silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/oversampler.h"
#include "tests/support/alloc_counter.h"

namespace {

struct RoadCase {
  double rate;
  int factor;
  int block;
};

std::vector<RoadCase> AllRoads() {
  std::vector<RoadCase> cases;
  for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    for (int factor : {1, 2, 4})
      for (int block : {1, 32, 64, 256, 1000, 1024}) cases.push_back({rate, factor, block});
  return cases;
}

int CeilDiv(double a, int b) { return int(std::ceil(a / b)); }

class OversamplerRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(OversamplerRoad, LatencyCountsAndNoAllocation) {
  const RoadCase c = GetParam();
  Oversampler os;
  os.Build(c.factor, 4, c.block, 2, 2, c.rate, 2);
  ASSERT_EQ(os.CurrentFactor(), c.factor);
  const int latency = os.Latency(c.factor);
  const double upDelay = os.Upsampler(c.factor, 0)->Latency();
  EXPECT_EQ(upDelay, os.Downsampler(c.factor, 0)->Latency());

  // Left: an impulse; right: a smaller one a few samples later. Both after more silence
  // than the latency.
  const int t0 = (CeilDiv(latency, c.block) + 1) * c.block + 17;
  const int length = t0 + 2 * latency + 2 * c.block + 64;
  std::vector<double> inL(length, 0.0), inR(length, 0.0), outL(length, 0.0), outR(length, 0.0);
  inL[t0] = 1.0;
  inR[t0 + 3] = -0.5;

  std::vector<int> upCounts, downCounts, rightUpCounts, rightDownCounts;
  for (auto* v : {&upCounts, &downCounts, &rightUpCounts, &rightDownCounts}) v->reserve(length / c.block + 1);
  {
    testsupport::AllocationGuard guard;
    for (int pos = 0; pos + c.block <= length; pos += c.block) {
      const int n = os.Upsample(0, inL.data() + pos, c.block);
      upCounts.push_back(n);
      rightUpCounts.push_back(os.Upsample(1, inR.data() + pos, c.block));
      double** core = os.ProcessingChannels();
      for (int ch = 0; ch < 2; ++ch) std::copy(os.UpsampledChannels()[ch], os.UpsampledChannels()[ch] + n, core[ch]);
      const int m = os.Downsample(0, core[0], n);
      downCounts.push_back(m);
      rightDownCounts.push_back(os.Downsample(1, core[1], n));
      if (m == c.block) {
        std::copy(os.DownsampledChannels()[0], os.DownsampledChannels()[0] + m, outL.begin() + pos);
        std::copy(os.DownsampledChannels()[1], os.DownsampledChannels()[1] + m, outR.begin() + pos);
      }
    }
    EXPECT_EQ(guard.Count(), 0u);
  }
  EXPECT_EQ(rightUpCounts, upCounts);
  EXPECT_EQ(rightDownCounts, downCounts);

  // Count rule: exact from the first call on.
  for (size_t i = 0; i < upCounts.size(); ++i) EXPECT_EQ(upCounts[i], c.factor * c.block) << "up call " << i;
  for (size_t i = 0; i < downCounts.size(); ++i) EXPECT_EQ(downCounts[i], c.block) << "down call " << i;

  // The impulses come out `latency` samples late, as the peak of a symmetric response.
  for (const auto& [out, at, amplitude] :
       {std::tuple<const std::vector<double>&, int, double>{outL, t0 + latency, 1.0},
        std::tuple<const std::vector<double>&, int, double>{outR, t0 + 3 + latency, -0.5}}) {
    const auto peak = std::max_element(out.begin(), out.end(),
                                       [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(int(peak - out.begin()), at);
    EXPECT_GT(*peak / amplitude, 0.85);
    EXPECT_LE(*peak / amplitude, 1.0 + 1e-9);
    double asymmetry = 0.0;
    for (int k = 1; k <= latency + c.factor && at + k < length; ++k)
      asymmetry = std::max(asymmetry, std::fabs(out[at + k] - out[at - k]));
    EXPECT_LE(asymmetry, 1e-12);
  }
  if (c.factor == 1) {
    EXPECT_EQ(latency, 0);
    EXPECT_EQ(outL, inL);
  }
}

using Stereo = std::vector<std::vector<double>>;

// Runs both channels through the round trip as the road does, `block` frames at a time:
// what the down-samplers return ends the block, behind silence.
Stereo RoundTrip(Oversampler& os, const Stereo& in, int block) {
  const int length = int(in[0].size());
  Stereo out(2, std::vector<double>(size_t(length), 0.0));
  for (int pos = 0; pos < length; pos += block) {
    const int frames = std::min(block, length - pos);
    int n = 0;
    for (int ch = 0; ch < 2; ++ch) n = os.Upsample(ch, in[ch].data() + pos, frames);
    double** core = os.ProcessingChannels();
    for (int ch = 0; ch < 2; ++ch) std::copy(os.UpsampledChannels()[ch], os.UpsampledChannels()[ch] + n, core[ch]);
    for (int ch = 0; ch < 2; ++ch) {
      const int m = std::min(os.Downsample(ch, core[ch], n), frames);
      std::copy(os.DownsampledChannels()[ch], os.DownsampledChannels()[ch] + m, out[ch].begin() + pos + frames - m);
    }
  }
  return out;
}

Stereo Clicks(int length, int at) {
  Stereo in(2, std::vector<double>(size_t(length), 0.0));
  in[0][size_t(at)] = 1.0;
  in[1][size_t(at + 3)] = -0.5;
  return in;
}

Stereo Noise(int length) {
  Stereo in(2, std::vector<double>(size_t(length)));
  unsigned seed = 5;
  for (auto& ch : in) {
    for (double& x : ch) {
      seed = seed * 1664525u + 1013904223u;
      x = (seed >> 8) / double(1 << 24) - 0.5;
    }
  }
  return in;
}

// Whatever cleared the stages, a click right after it comes out sample for sample as a
// click after long silence does: whole, its response's beginning included, at the same
// latency. Clearing allocates nothing.
TEST(OversamplerOnset, AfterEveryClearAClickComesOutAsAfterLongSilence) {
  const struct {
    const char* name;
    bool heardNoise;  // at the factor `built` gives, before `clear`
    int (*built)(int factor);
    void (*clear)(Oversampler& os, int factor);
  } paths[] = {
      {"build", false, [](int f) { return f; }, [](Oversampler&, int) {}},
      {"switch from the other factor", true, [](int f) { return 6 / f; },
       [](Oversampler& os, int f) { os.SelectFactor(f); }},
      {"switch off and back", true, [](int f) { return f; },
       [](Oversampler& os, int f) {
         os.SelectFactor(1);
         os.SelectFactor(f);
       }},
      {"clear history", true, [](int f) { return f; }, [](Oversampler& os, int) { os.ClearHistory(); }},
  };
  for (double rate : {44100.0, 96000.0}) {
    for (int factor : {2, 4}) {
      for (int block : {1, 64, 512}) {
        Oversampler steady;
        steady.Build(factor, 4, block, 2, 2, rate, 2);
        const int latency = steady.Latency(factor);
        const int tail = 2 * latency + 64;
        const int silence = (latency / block + 4) * block;
        Stereo expected = RoundTrip(steady, Clicks(silence + tail, silence), block);
        for (auto& ch : expected) ch.erase(ch.begin(), ch.begin() + silence);
        for (const auto& path : paths) {
          SCOPED_TRACE(std::string(path.name) + " at " + std::to_string(int(rate)) + " Hz, " +
                       std::to_string(factor) + "x, blocks of " + std::to_string(block));
          Oversampler os;
          os.Build(path.built(factor), 4, block, 2, 2, rate, 2);
          if (path.heardNoise) RoundTrip(os, Noise(4 * block + latency), block);
          {
            testsupport::AllocationGuard guard;
            path.clear(os, factor);
            EXPECT_EQ(guard.Count(), 0u);
          }
          ASSERT_EQ(os.CurrentFactor(), factor);
          EXPECT_EQ(os.Latency(factor), latency);
          EXPECT_EQ(RoundTrip(os, Clicks(tail, 0), block), expected);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRateFactorAndBlock, OversamplerRoad, ::testing::ValuesIn(AllRoads()),
                         [](const auto& info) {
                           return std::to_string(int(info.param.rate)) + "Hz_" +
                                  std::to_string(info.param.factor) + "x_block" +
                                  std::to_string(info.param.block);
                         });

}  // namespace
