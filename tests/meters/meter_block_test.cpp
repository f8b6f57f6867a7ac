// Feeding a meter a block at a time must leave it exactly where feeding it sample by
// sample does: level, held peak and over indicator.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/level_meter.h"
#include "engine/meter_modes.h"
#include "engine/peak_hold_envelope.h"
#include "engine/ballistic_coefficient.h"

namespace {

TEST(LevelMeterBlock, EqualsSampleBySampleForEveryModeAndSelect) {
  std::mt19937 rng(3);
  std::normal_distribution<double> noise(0.0, 0.6);  // overs included
  std::vector<double> a(4096), b(4096);
  for (size_t i = 0; i < a.size(); ++i) {
    const double env = i < 1500 ? 1.0 : 0.05;  // a drop, so that hold and release run
    a[i] = env * noise(rng);
    b[i] = env * noise(rng);
  }
  for (int mode : {kMeterModePeak, kMeterModeRms, kMeterModeEbuMomentary, kMeterModeEbuShortTerm, kMeterModeVu}) {
    for (int select : {0, 1, 2, 3, 4}) {
      LevelMeter blockMeter, sampleMeter;
      PeakHoldEnvelope blockOver, sampleOver;
      for (LevelMeter* m : {&blockMeter, &sampleMeter}) m->SetMode(mode, 48000.0, 100);
      for (PeakHoldEnvelope* o : {&blockOver, &sampleOver}) o->Setup(0.0, BallisticCoefficient(0.1, 48000.0), 480);
      for (size_t start = 0; start < a.size(); start += 256) {
        blockMeter.ProcessBlock(select, a.data() + start, b.data() + start, 256, blockOver);
        for (size_t i = start; i < start + 256; ++i) {
          sampleMeter.Process(select, a[i], b[i]);
          sampleMeter.UpdateHoldAndOver(sampleOver);
        }
        ASSERT_EQ(blockMeter.Level(), sampleMeter.Level()) << "mode " << mode << " select " << select;
        ASSERT_EQ(blockMeter.Hold().Value(), sampleMeter.Hold().Value());
        ASSERT_EQ(blockOver.Value(), sampleOver.Value());
        ASSERT_EQ(blockOver.GetState(), sampleOver.GetState());
      }
    }
  }
}

}  // namespace
