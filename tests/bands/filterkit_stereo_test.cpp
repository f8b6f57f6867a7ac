// Every stereo kernel the processor runs gives the bits of the plain per-stage form, for every
// cascade length (1 to 16 stages, first-order ones among them), for blocks shorter and longer
// than the pipeline, and across blocks.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/filterkit/filterkit.h"

namespace {

using filterkit::StereoKernel;

// A stable cascade of the given stage count with poles and zeros drawn at random.
filterkit::Cascade RandomCascade(int stages, std::mt19937& rng) {
  // Pole radii from 0.3 to 0.999 stay inside the unit circle, so each cascade is stable. Angles
  // stay clear of 0 and of pi. Zero magnitudes reach 1.2, so zeros may sit outside the circle.
  std::uniform_real_distribution<double> radius(0.3, 0.999), angle(0.001, 3.1), zero(-1.2, 1.2);
  filterkit::Layout layout;
  layout.Clear();
  for (int s = 0; s < stages; ++s) {
    // Stages 4, 9 and 14 are first-order. Cascades of five or more stages therefore mix
    // first-order stages into the pairs; a 16-stage cascade gets three of them.
    if (s % 5 == 4) {
      layout.AddSingle(radius(rng), zero(rng));
    } else {
      layout.AddConjugatePairs(std::polar(radius(rng), angle(rng)), std::polar(std::abs(zero(rng)), angle(rng)));
    }
  }
  layout.normalW = 1.0;
  layout.normalGain = 1.0;
  filterkit::Cascade cascade;
  cascade.SetLayout(layout);
  return cascade;
}

// Each available kernel is checked at every cascade length from 1 to kMaxStages, with a different
// random design per channel.
TEST(FilterKitStereo, EveryKernelIsBitIdenticalToThePlainForm) {
  const StereoKernel kernels[] = {StereoKernel::kScalar, StereoKernel::kSse2, StereoKernel::kAvx2,
                                  StereoKernel::kAvx512};
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> uniform(-1, 1);
  for (StereoKernel kernel : kernels) {
    // A kernel that StereoKernelAvailable rejects is skipped, so that kernel goes unchecked on
    // such a machine.
    if (!filterkit::StereoKernelAvailable(kernel)) continue;
    for (int stages = 1; stages <= filterkit::kMaxStages; ++stages) {
      const filterkit::Cascade left = RandomCascade(stages, rng), right = RandomCascade(stages, rng);
      // The states are declared outside the block loop, so both paths carry their memory from one
      // block into the next (125 samples in all).
      filterkit::CascadeState blockL, blockR, plainL, plainR;
      for (int block : {1, 2, 5, 17, 100}) {
        std::vector<double> l(block), r(block), el(block), er(block);
        for (int i = 0; i < block; ++i) {
          l[i] = uniform(rng);
          r[i] = uniform(rng);
          // The plain form runs first, sample by sample, because the stereo call below overwrites
          // l and r in place.
          el[i] = plainL.ProcessSample(left, l[i]);
          er[i] = plainR.ProcessSample(right, r[i]);
        }
        // A chain of length one wraps the single cascade and state of each channel.
        filterkit::StereoChain chain;
        chain.length = 1;
        chain.left[0] = &left;
        chain.leftState[0] = &blockL;
        chain.right[0] = &right;
        chain.rightState[0] = &blockR;
        filterkit::ProcessStereoChainWith(kernel, chain, l.data(), r.data(), block);
        // ASSERT_EQ on the vectors compares every double exactly, so any rounding difference in a
        // kernel fails here.
        ASSERT_EQ(l, el) << "kernel " << int(kernel) << " stages " << stages << " block " << block;
        ASSERT_EQ(r, er) << "kernel " << int(kernel) << " stages " << stages << " block " << block;
      }
    }
  }
}

}  // namespace

// Two cascades in series per channel (up to 32 stages) run as one pipeline.
TEST(FilterKitStereo, ChainsAreBitIdenticalToTheirLinksInSeries) {
  const StereoKernel kernels[] = {StereoKernel::kScalar, StereoKernel::kSse2, StereoKernel::kAvx2,
                                  StereoKernel::kAvx512};
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> uniform(-1, 1);
  // The pairs give link lengths up to 32 stages per channel. {3, 14} puts a short link before a
  // long one.
  const int lengths[][2] = {{1, 1}, {8, 1}, {8, 8}, {16, 16}, {3, 14}};
  for (StereoKernel kernel : kernels) {
    if (!filterkit::StereoKernelAvailable(kernel)) continue;
    for (const auto& len : lengths) {
      filterkit::Cascade left[2], right[2];
      // Each link keeps its own state on both paths, and the states live across the block sizes.
      filterkit::CascadeState blockL[2], blockR[2], plainL[2], plainR[2];
      filterkit::StereoChain chain;
      chain.length = 2;
      for (int i = 0; i < 2; ++i) {
        left[i] = RandomCascade(len[i], rng);
        right[i] = RandomCascade(len[i], rng);
        chain.left[i] = &left[i];
        chain.leftState[i] = &blockL[i];
        chain.right[i] = &right[i];
        chain.rightState[i] = &blockR[i];
      }
      for (int block : {1, 4, 31, 64}) {
        std::vector<double> l(block), r(block), el(block), er(block);
        for (int k = 0; k < block; ++k) {
          l[k] = uniform(rng);
          r[k] = uniform(rng);
          // The reference feeds each sample through link 0 and then link 1, each link with its own
          // plain state.
          el[k] = plainL[1].ProcessSample(left[1], plainL[0].ProcessSample(left[0], l[k]));
          er[k] = plainR[1].ProcessSample(right[1], plainR[0].ProcessSample(right[0], r[k]));
        }
        // Both links run in one call over the whole block.
        filterkit::ProcessStereoChainWith(kernel, chain, l.data(), r.data(), block);
        ASSERT_EQ(l, el) << "kernel " << int(kernel) << " links " << len[0] << "+" << len[1] << " block " << block;
        ASSERT_EQ(r, er) << "kernel " << int(kernel) << " links " << len[0] << "+" << len[1] << " block " << block;
      }
    }
  }
}
