// A host ramps a band's gain or frequency in a FIR mode, as automation or a knob drag
// does, while a steady sine plays. Every change rebuilds the impulses; the output must
// still be as smooth as a sine (no jump where new impulses take over), settle to what a
// fresh instance with the final settings plays, and keep the latency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/eq_band_type.h"
#include "engine/fir_modes.h"
#include "tests/road_e2e/road_harness.h"

namespace {

using namespace roadtest;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kTone = 1000.0;
constexpr double kLevel = 0.25;
constexpr int kBand = 2;
constexpr int kEvery = 2 * kBlock;  // a change every other block, about 47 a second
constexpr int kChanges = 48;        // a ramp of about a second
// A sine's second difference is its value times -4 sin^2(pi f / fs); the worst against
// that at the local level. A jump between two impulses' outputs shows as a multiple.
constexpr double kSmoothRatio = 1.5;

struct Ramp {
  const char* name;
  int field;  // kFilter_Gain or kFilter_Freq
  double from, to;
};
const Ramp kRamps[] = {{"gain -12 to +12 dB", kFilter_Gain, -12.0, 12.0},
                       {"frequency 500 to 2000 Hz", kFilter_Freq, 500.0, 2000.0}};

struct Row {
  int filterMode, osMode;
};

Signal Tone(int length) {
  Signal s(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) s[size_t(i)] = kLevel * std::sin(2 * M_PI * kTone * i / kRate);
  return s;
}

// The worst |second difference| from `from` on, against a sine's at the local level (the
// largest magnitude within two periods).
double WorstSecondDifferenceRatio(const Signal& y, size_t from) {
  const size_t reach = size_t(2 * kRate / kTone);
  const double sine = 4 * std::pow(std::sin(M_PI * kTone / kRate), 2);
  double worst = 0.0;
  for (size_t t = std::max(from, reach); t + reach < y.size(); ++t) {
    const double level = MaxAbs(y, t - reach, t + reach + 1);
    worst = std::max(worst, std::fabs(y[t + 1] - 2 * y[t] + y[t - 1]) / (level * sine));
  }
  return worst;
}

class FirRamp : public ::testing::TestWithParam<Row> {};

TEST_P(FirRamp, IsSmoothSettlesAsAFreshInstanceAndKeepsTheLatency) {
  const Row row = GetParam();
  const int factor = row.osMode == 0 ? 1 : 2 << (row.osMode - 1);
  const int n = FirLength(row.filterMode, factor) / factor;  // host samples
  const int partition = std::min(FirLength(row.filterMode, factor), FirModes::kMaxPartition) / factor;
  for (const Ramp& ramp : kRamps) {
    SCOPED_TRACE(ramp.name);
    const auto setUp = [&](Road& road, double value) {
      road.Set(kFilterMode, row.filterMode);
      road.Set(kos_mode, row.osMode);
      const double gain = ramp.field == kFilter_Gain ? value : 12.0;
      const double freq = ramp.field == kFilter_Freq ? value : kTone;
      road.SetBand(kBand, kBandType_APeak, 0, freq, gain, 1.0);
    };
    Road ramped({kRate, kBlock, 2, "REAPER", true, true});
    setUp(ramped, ramp.from);
    const int latency = ramped.HostLatency();
    // The ramp starts once the tone's onset has passed through the impulses, and the render
    // goes on until the last impulses have taken over and filled.
    const int lead = (latency + 2 * n) / kBlock * kBlock + 4 * kBlock;
    const int length = lead + kChanges * kEvery + latency + 2 * partition + 2 * n + 4 * kBlock;
    const Signal tone = Tone(length);
    const Channels out = ramped.RenderDouble({tone, tone}, kBlock, [&](int start) {
      const int change = (start - lead) / kEvery;
      if (start < lead || (start - lead) % kEvery != 0 || change > kChanges) return;
      ramped.Set(BandParamIndex(ramp.field, kBand), ramp.from + (ramp.to - ramp.from) * change / kChanges);
    });
    EXPECT_EQ(ramped.allocations, 0u);
    EXPECT_EQ(ramped.HostLatency(), latency);

    Road fresh({kRate, kBlock, 2, "REAPER", true, true});
    setUp(fresh, ramp.to);
    EXPECT_EQ(fresh.HostLatency(), latency);
    const Channels settled = fresh.RenderDouble({tone, tone}, kBlock);

    for (int c = 0; c < 2; ++c) {
      const double ratio = WorstSecondDifferenceRatio(out[size_t(c)], size_t(lead));
      EXPECT_LE(ratio, kSmoothRatio) << "channel " << c;
      if (c == 0) std::printf("[ figures  ] %s: worst second difference %.3f x a sine's\n", ramp.name, ratio);
      const size_t since = size_t(lead + kChanges * kEvery + latency + 2 * partition + n);
      const double peak = MaxAbs(settled[size_t(c)], since);
      EXPECT_GT(peak, kLevel);
      EXPECT_LE(MaxAbsDiff(out[size_t(c)], settled[size_t(c)], since), 1e-9 * peak) << "channel " << c;
    }
  }
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  static const char* const kModes[] = {"", "MinimumPhaseEco", "MinimumPhaseHigh", "MinimumPhaseMax",
                                       "LinearPhaseEco", "LinearPhaseHigh",  "LinearPhaseMax"};
  return std::string(kModes[info.param.filterMode]) + (info.param.osMode == 0 ? "_1x" : "_2x");
}

INSTANTIATE_TEST_SUITE_P(EveryFirMode, FirRamp,
                         ::testing::Values(Row{1, 0}, Row{2, 0}, Row{3, 0}, Row{4, 0}, Row{5, 0}, Row{6, 0},
                                           Row{1, 1}, Row{2, 1}, Row{3, 1}, Row{4, 1}, Row{5, 1}, Row{6, 1}),
                         RowName);

}  // namespace
