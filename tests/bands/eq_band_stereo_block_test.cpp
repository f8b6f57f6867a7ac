// The stereo block path gives exactly what the per-sample path gives, for every shape and
// slope, for blocks shorter and longer than the pipeline, and across redesigns.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/eq_band.h"
#include "platform/filterkit/filterkit.h"

namespace {

TEST(EqBandStereoBlock, BitIdenticalToPerSampleProcessing) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> uniform(-1, 1);
  const int blockSizes[] = {1, 3, 7, 16, 64, 200};
  for (int type = 0; type <= kBandType_Gain; ++type) {
    for (int slope : {0, 1, 4, 15}) {
      EqBand blockL, blockR, sampleL, sampleR;
      // Different settings per channel: the right band is a different design of the same shape.
      blockL.Setup(type, slope, true, false, 900, 6, 1.5, 96000);
      sampleL.Setup(type, slope, true, false, 900, 6, 1.5, 96000);
      blockR.Setup(type, slope, true, false, 1300, -9, 0.8, 96000);
      sampleR.Setup(type, slope, true, false, 1300, -9, 0.8, 96000);
      for (int round = 0; round < 2; ++round) {
        for (int n : blockSizes) {
          std::vector<double> l(n), r(n);
          for (int i = 0; i < n; ++i) {
            l[i] = uniform(rng);
            r[i] = uniform(rng);
          }
          std::vector<double> expectedL(n), expectedR(n);
          for (int i = 0; i < n; ++i) expectedL[i] = sampleL.ProcessSample(l[i]);
          for (int i = 0; i < n; ++i) expectedR[i] = sampleR.ProcessSample(r[i]);
          EqBand::ProcessStereoBlock(blockL, blockR, l.data(), r.data(), n);
          for (int i = 0; i < n; ++i) {
            ASSERT_EQ(l[i], expectedL[i]) << kEqBandTypeTexts[type % 16] << " slope " << slope << " n " << n << " i " << i;
            ASSERT_EQ(r[i], expectedR[i]) << kEqBandTypeTexts[type % 16] << " slope " << slope << " n " << n << " i " << i;
          }
        }
        // A redesign keeps the memory on both paths alike.
        for (EqBand* band : {&blockL, &sampleL}) band->Setup(type, slope, true, false, 1100, 3, 2, 96000);
        for (EqBand* band : {&blockR, &sampleR}) band->Setup(type, slope, true, false, 1700, -3, 0.5, 96000);
      }
    }
  }
}

// Cascades of different lengths cannot share a register; they still give the plain result.
TEST(EqBandStereoBlock, UnequalCascadesRunChannelByChannel) {
  filterkit::FilterDesign<filterkit::butterworth::LowPass> blockL, blockR, sampleL, sampleR;
  blockL.SetParams({48000, 4, 1000});
  sampleL.SetParams({48000, 4, 1000});
  blockR.SetParams({48000, 9, 3000});
  sampleR.SetParams({48000, 9, 3000});
  std::vector<double> l(100), r(100);
  for (int i = 0; i < 100; ++i) l[i] = r[i] = (i % 7) - 3.0;
  std::vector<double> el = l, er = r;
  double* pl[] = {el.data()};
  double* pr[] = {er.data()};
  sampleL.Process(100, pl);
  sampleR.Process(100, pr);
  filterkit::ProcessStereo(blockL, blockR, l.data(), r.data(), 100);
  EXPECT_EQ(l, el);
  EXPECT_EQ(r, er);
}

}  // namespace
