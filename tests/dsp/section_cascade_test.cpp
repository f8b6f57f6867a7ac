/*
 * Checks, for every kernel SectionCascade can be set to, that processing a stereo pair of section
 * chains gives the same bits as running each BiquadSection's own Process over the samples. It also
 * checks that every section's memory ends up bit for bit as the scalar run leaves it. RandomChains
 * builds randomly designed sections that start from nonzero state. A copy of those chains,
 * re-pointed at its own sections, is filtered by ScalarReference as the reference, while the
 * cascade works on the original through its pointer arrays. Further tests redesign sections and
 * switch kernels between blocks, check that Process allocates nothing, and check that the best
 * kernel is available.
 */
#include "engine/section_cascade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "tests/support/alloc_counter.h"

namespace {

// A chain per channel of designed sections, with a scalar twin to compare against.
struct Chains {
  // Owns each channel's sections, and pointers[c] holds their addresses; after this vector is
  // resized or the whole struct is copied, Point must run before the pointers are used again.
  std::vector<BiquadSection> sections[2];
  std::vector<BiquadSection*> pointers[2];

  // Rebuilds the pointer arrays from the sections; otherwise a copied Chains still points at the
  // sections of the one it was copied from.
  void Point() {
    for (int c = 0; c < 2; ++c) {
      pointers[c].clear();
      for (auto& s : sections[c]) pointers[c].push_back(&s);
    }
  }
};

// Design codes drawn for ordinary sections; 12 and 15 are left out here and come only from the
// double-rate roll in RandomChains.
constexpr std::uint32_t kPlainDesigns[] = {0, 3, 4, 9, 10, 11, 13, 14, 17, 18, 19, 20};

// doubleRatePercent: share of sections with the two-step designs 12 and 15.
Chains RandomChains(std::mt19937_64& rng, int countL, int countR, int doubleRatePercent) {
  // Frequency is drawn uniform in its logarithm between 20 Hz and 20 kHz, so each decade is as
  // likely as another; Q is drawn the same way between 0.3 and 10.
  std::uniform_real_distribution<double> logf(std::log(20.0), std::log(20000.0));
  std::uniform_real_distribution<double> gain(-24.0, 24.0);
  std::uniform_real_distribution<double> logq(std::log(0.3), std::log(10.0));
  std::uniform_real_distribution<double> mem(-0.5, 0.5);
  // The upper bound is inclusive, so the index runs from 0 to 11 over the twelve codes.
  std::uniform_int_distribution<int> pick(0, sizeof(kPlainDesigns) / sizeof(kPlainDesigns[0]) - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  Chains ch;
  const int counts[2] = {countL, countR};
  for (int c = 0; c < 2; ++c) {
    ch.sections[c].resize(counts[c]);
    for (auto& s : ch.sections[c]) {
      std::uint32_t design = kPlainDesigns[pick(rng)];
      // A rate of 0 never replaces the design, since percent is never below 0, and a rate of 100
      // always does, since percent is at most 99; a second roll then takes 12 or 15 with even
      // odds.
      if (percent(rng) < doubleRatePercent) design = percent(rng) < 50 ? 12 : 15;
      s.Design(design, std::exp(logf(rng)), gain(rng), std::exp(logq(rng)), 96000.0);
      // Start from a running state so that the memory hand-over is exercised too.
      s.x1 = mem(rng);
      s.x2 = mem(rng);
      s.y1 = mem(rng);
      s.y2 = mem(rng);
    }
  }
  ch.Point();
  return ch;
}

// Runs each section over the whole channel before moving to the next one; each section still sees
// its input samples in order, so this gives the same values as passing every sample through the
// chain in turn.
void ScalarReference(Chains& ch, std::vector<double>* io) {
  for (int c = 0; c < 2; ++c) {
    for (auto& s : ch.sections[c]) {
      for (double& v : io[c]) v = s.Process(v);
    }
  }
}

// Compares raw bytes, so 0.0 and -0.0 count as different and a NaN matches only the same NaN,
// which is stricter than ==.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Covers all six state values, x0 and y0 included, so whatever the last call left in them must
// match as well.
void ExpectSameMemory(const BiquadSection& a, const BiquadSection& b, int c, int i) {
  const double va[] = {a.x0, a.x1, a.x2, a.y0, a.y1, a.y2};
  const double vb[] = {b.x0, b.x1, b.x2, b.y0, b.y1, b.y2};
  for (int k = 0; k < 6; ++k) {
    EXPECT_TRUE(SameBits(va[k], vb[k])) << "channel " << c << " section " << i << " value " << k;
  }
}

// countL and countR are the sections per channel, frames is the length of each block, and blocks
// is how many blocks run in turn through the same chains.
struct Shape {
  int countL, countR, frames, blocks;
  int doubleRatePercent;
};

// Full groups, partial groups, channels of different lengths, blocks shorter than the
// pipeline, one-sample blocks, an empty channel and double-rate sections in the chain;
// blocks as long as a group's pipeline or one frame longer (groups of 8, 12 and 24
// sections per channel), where the fill's last step meets the drain's first; and groups
// that fit in half the vectors (4, 6 and 12 sections), full or not.
constexpr Shape kShapes[] = {
    {192, 192, 512, 3, 0}, {1, 1, 64, 2, 0},    {7, 13, 100, 3, 0},   {40, 25, 9, 5, 0},
    {24, 24, 1, 40, 0},    {0, 30, 128, 2, 0},  {96, 96, 257, 2, 10}, {33, 17, 64, 4, 10},
    {48, 48, 200, 3, 50},  {5, 70, 31, 3, 100}, {16, 16, 9, 3, 10},   {16, 16, 8, 3, 0},
    {36, 36, 13, 3, 10},   {36, 36, 12, 3, 0},  {48, 48, 25, 3, 10},  {48, 48, 24, 3, 0},
    {12, 12, 64, 3, 10},   {12, 9, 13, 3, 50},  {6, 6, 7, 3, 0},      {4, 3, 40, 3, 30},
};

class SectionCascadeKernels : public ::testing::TestWithParam<SectionCascade::Kernel> {};

TEST_P(SectionCascadeKernels, BitIdenticalToSectionBySection) {
  const SectionCascade::Kernel kernel = GetParam();
  if (!SectionCascade::KernelAvailable(kernel)) GTEST_SKIP() << "not on this processor";
  std::mt19937_64 rng(1234);
  std::normal_distribution<double> noise(0.0, 0.3);
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(testing::Message() << shape.countL << "/" << shape.countR << " sections, "
                                    << shape.frames << " frames");
    Chains fast = RandomChains(rng, shape.countL, shape.countR, shape.doubleRatePercent);
    Chains slow = fast;
    // Without this the reference would filter through fast's sections, and both runs would share
    // one state.
    slow.Point();
    SectionCascade cascade;
    // SetKernel returns the kernel it took; the skip above has already ruled out an unavailable
    // one, so any other value is a failure.
    ASSERT_EQ(cascade.SetKernel(kernel), kernel);
    // The cascade works on fast's sections through these pointer arrays, so neither may change
    // during the shape; the final memory check depends on that.
    cascade.SetChains(fast.pointers[0].data(), shape.countL, fast.pointers[1].data(), shape.countR);
    for (int block = 0; block < shape.blocks; ++block) {
      // Each block gets fresh noise while section state carries over from the block before, so the
      // joins between blocks are tested.
      std::vector<double> io[2], ref[2];
      for (int c = 0; c < 2; ++c) {
        io[c].resize(shape.frames);
        for (double& v : io[c]) v = noise(rng);
        ref[c] = io[c];
      }
      ScalarReference(slow, ref);
      cascade.Process(io[0].data(), io[1].data(), shape.frames);
      for (int c = 0; c < 2; ++c) {
        for (int t = 0; t < shape.frames; ++t) {
          // ASSERT stops at the first differing sample, so one fault does not report every later
          // sample too.
          ASSERT_TRUE(SameBits(io[c][t], ref[c][t]))
              << "block " << block << " channel " << c << " frame " << t << ": " << io[c][t]
              << " vs " << ref[c][t];
        }
      }
    }
    // After the last block, the state the cascade left in fast's sections must match what the
    // reference run left in slow's.
    for (int c = 0; c < 2; ++c) {
      for (size_t i = 0; i < fast.sections[c].size(); ++i) {
        ExpectSameMemory(fast.sections[c][i], slow.sections[c][i], c, static_cast<int>(i));
      }
    }
  }
}

TEST_P(SectionCascadeKernels, RedesignBetweenBlocksAndSwitchingPathsStaySeamless) {
  const SectionCascade::Kernel kernel = GetParam();
  if (!SectionCascade::KernelAvailable(kernel)) GTEST_SKIP() << "not on this processor";
  std::mt19937_64 rng(99);
  std::normal_distribution<double> noise(0.0, 0.3);
  Chains fast = RandomChains(rng, 50, 50, 0);
  Chains slow = fast;
  slow.Point();
  SectionCascade cascade;
  // SetChains is called only once; every redesign below reaches the cascade only through the
  // sections themselves.
  cascade.SetChains(fast.pointers[0].data(), 50, fast.pointers[1].data(), 50);
  for (int block = 0; block < 6; ++block) {
    // Alternate the fast kernel and the scalar path, and redesign a few sections.
    cascade.SetKernel(block % 2 ? SectionCascade::kKernelScalar : kernel);
    // i takes the values 0, 7, ..., 49, so eight sections per channel are redesigned each block,
    // and the other 42 keep their coefficients and state.
    for (int i = 0; i < 50; i += 7) {
      // For block 2 and i = 14 this gives 300 + 14 = 314 Hz, so every block brings new
      // coefficients.
      const double f = 100.0 * (block + 1) + i;
      // Both chains get identical designs, so any difference afterwards comes from how the cascade
      // picks up the changed sections.
      for (Chains* ch : {&fast, &slow}) {
        ch->sections[0][i].Design(kDesign_PeakMatched, f, 6.0, 1.0, 48000.0);
        ch->sections[1][i].Design(kDesign_LowShelf, f, -3.0, 0.7, 48000.0);
      }
    }
    std::vector<double> io[2], ref[2];
    for (int c = 0; c < 2; ++c) {
      io[c].resize(300);
      for (double& v : io[c]) v = noise(rng);
      ref[c] = io[c];
    }
    ScalarReference(slow, ref);
    cascade.Process(io[0].data(), io[1].data(), 300);
    for (int c = 0; c < 2; ++c) {
      for (int t = 0; t < 300; ++t) ASSERT_TRUE(SameBits(io[c][t], ref[c][t])) << block << " " << t;
    }
  }
}

TEST_P(SectionCascadeKernels, ProcessDoesNotAllocate) {
  const SectionCascade::Kernel kernel = GetParam();
  if (!SectionCascade::KernelAvailable(kernel)) GTEST_SKIP() << "not on this processor";
  std::mt19937_64 rng(5);
  Chains ch = RandomChains(rng, 192, 192, 10);
  SectionCascade cascade;
  cascade.SetKernel(kernel);
  cascade.SetChains(ch.pointers[0].data(), 192, ch.pointers[1].data(), 192);
  std::vector<double> left(256, 0.1), right(256, -0.1);
  // The guard is made only after the chains, cascade and buffers exist, so it counts only
  // allocations made during Process.
  testsupport::AllocationGuard guard;
  cascade.Process(left.data(), right.data(), 256);
  EXPECT_EQ(guard.Count(), 0u);
}

// Each instance is named by KernelName; a kernel the processor lacks is skipped inside the tests
// rather than failing.
INSTANTIATE_TEST_SUITE_P(AllKernels, SectionCascadeKernels,
                         ::testing::Values(SectionCascade::kKernelScalar, SectionCascade::kKernelSse2,
                                           SectionCascade::kKernelAvx2, SectionCascade::kKernelAvx512),
                         [](const auto& info) { return std::string(SectionCascade::KernelName(info.param)); });

// Whatever BestKernel picks must be usable here, and SSE2 is expected on every machine these tests
// run on.
TEST(SectionCascade, BestKernelIsAvailable) {
  EXPECT_TRUE(SectionCascade::KernelAvailable(SectionCascade::BestKernel()));
  EXPECT_TRUE(SectionCascade::KernelAvailable(SectionCascade::kKernelSse2));
}

}  // namespace
