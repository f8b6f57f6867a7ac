// Every shape at every slope, at the corners of the gain, frequency and Q ranges and at every
// design rate, gives finite output for white noise and for a step.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/eq_band.h"

namespace {

TEST(EqBandStability, EveryShapeSlopeAndCornerStaysFinite) {
  const double rates[] = {44100, 96000, 192000, 768000};
  const double gains[] = {-48, 48};
  const double freqs[] = {10, 48000};
  const double qs[] = {0.01, 100};
  constexpr int kSamples = 1024;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::vector<double> noise(kSamples);
  for (double& v : noise) v = uniform(rng);

  EqBand band;
  for (double rate : rates) {
    for (int type = 0; type <= kBandType_Gain; ++type) {
      for (int slope = 0; slope < kEqBandSlopeCount; ++slope) {
        for (double gain : gains) {
          for (double f : freqs) {
            for (double q : qs) {
              band.Setup(type, slope, false, false, f, gain, q, rate);
              for (int signal = 0; signal < 2; ++signal) {
                band.ResetState();
                for (int i = 0; i < kSamples; ++i) {
                  const double y = band.ProcessSample(signal == 0 ? noise[i] : 1.0);
                  ASSERT_TRUE(std::isfinite(y)) << type << " slope " << slope << " rate " << rate << " gain " << gain
                                                << " f " << f << " Q " << q << (signal ? " step" : " noise") << " at " << i;
                }
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
