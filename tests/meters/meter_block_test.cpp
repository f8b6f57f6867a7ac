// Feeding a meter a block at a time must leave it where feeding it sample by sample does:
// level, held peak and over indicator; exactly, but for the peak meter's falling runs,
// which it takes at once within rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/level_meter.h"
#include "engine/meter_modes.h"
#include "engine/peak_hold_envelope.h"
#include "engine/ballistic_coefficient.h"

namespace {

TEST(LevelMeterBlock, EqualsSampleBySampleForEveryAveragingModeAndSelect) {
  std::mt19937 rng(3);
  std::normal_distribution<double> noise(0.0, 0.6);  // overs included
  std::vector<double> a(4096), b(4096);
  for (size_t i = 0; i < a.size(); ++i) {
    const double env = i < 1500 ? 1.0 : 0.05;  // a drop, so that hold and release run
    a[i] = env * noise(rng);
    b[i] = env * noise(rng);
  }
  for (int mode : {kMeterModeRms, kMeterModeEbuMomentary, kMeterModeEbuShortTerm, kMeterModeVu}) {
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

// Relative to the larger of the two, so that a value that fell to 0 compares exactly.
void ExpectWithinRounding(double block, double sample, const char* what, size_t at) {
  const double scale = std::max(std::fabs(block), std::fabs(sample));
  ASSERT_LE(std::fabs(block - sample), 1e-12 * scale) << what << " at sample " << at;
}

TEST(LevelMeterBlock, PeakMeterFollowsSampleBySampleWithinRounding) {
  // At 8 kHz the held peak's 3 s hold ends inside the signal: loud with overs, a fall,
  // exact silence, a whisper below the held peak's floor, loud again.
  const double rate = 8000.0;
  std::mt19937 rng(5);
  std::normal_distribution<double> noise(0.0, 0.6);
  const struct { double seconds, level; } parts[] = {{1.0, 1.0}, {4.0, 0.05}, {1.0, 0.0}, {1.0, 1e-9}, {1.0, 1.0}};
  std::vector<double> a, b;
  for (const auto& p : parts)
    for (int i = 0; i < int(p.seconds * rate); ++i) {
      a.push_back(p.level * noise(rng));
      b.push_back(p.level * noise(rng));
    }
  for (int select : {0, 1, 2, 3, 4}) {
    for (int block : {256, 64, 37}) {
      SCOPED_TRACE("select " + std::to_string(select) + ", block " + std::to_string(block));
      LevelMeter blockMeter, sampleMeter;
      PeakHoldEnvelope blockOver, sampleOver;
      for (LevelMeter* m : {&blockMeter, &sampleMeter}) m->SetMode(kMeterModePeak, rate, 100);
      for (PeakHoldEnvelope* o : {&blockOver, &sampleOver}) o->Setup(0.0, BallisticCoefficient(0.1, rate), 480);
      for (size_t start = 0; start < a.size(); start += size_t(block)) {
        const int n = int(std::min(size_t(block), a.size() - start));
        blockMeter.ProcessBlock(select, a.data() + start, b.data() + start, n, blockOver);
        for (size_t i = start; i < start + size_t(n); ++i) {
          sampleMeter.Process(select, a[i], b[i]);
          sampleMeter.UpdateHoldAndOver(sampleOver);
        }
        ExpectWithinRounding(blockMeter.Level(), sampleMeter.Level(), "level", start);
        ExpectWithinRounding(blockMeter.Hold().Value(), sampleMeter.Hold().Value(), "held peak", start);
        ExpectWithinRounding(blockOver.Value(), sampleOver.Value(), "over", start);
        ASSERT_EQ(blockMeter.Hold().GetState(), sampleMeter.Hold().GetState()) << start;
        ASSERT_EQ(blockOver.GetState(), sampleOver.GetState()) << start;
      }
    }
  }
}

}  // namespace
