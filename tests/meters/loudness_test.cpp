// "EBU ML" and "EBU SL" against libebur128, read at the meter's own publication samples,
// and the K-weighting against the coefficients of ITU-R BS.1770.
#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/level_meter.h"
#include "tests/meters/test_signals.h"

namespace {

using metertest::Stereo;

// Each value selects one of the ten-second generators in test_signals.h.
enum class Signal { kPink, kBursts, kMusic };

struct LoudnessCase {
  double sampleRate;
  int32_t mode;
  // The hop is asserted against the meter itself, so a change in its publication interval fails
  // before any comparison. The expected hops are 4801 for momentary and 4800 for short-term at 48
  // kHz.
  int32_t hop;  // samples between publications
  Signal signal;
  double toleranceLu;
};

// Gives names such as "MomentaryPink48000" or "ShortTermMusic44100".
std::string CaseName(const testing::TestParamInfo<LoudnessCase>& info) {
  const LoudnessCase& c = info.param;
  const char* signal = c.signal == Signal::kPink     ? "Pink"
                       : c.signal == Signal::kBursts ? "Bursts"
                                                     : "Music";
  return std::string(c.mode == kMeterModeEbuMomentary ? "Momentary" : "ShortTerm") + signal +
         std::to_string(static_cast<int>(c.sampleRate));
}

Stereo MakeSignal(Signal signal, double sampleRate) {
  const double seconds = 10.0;
  switch (signal) {
    case Signal::kPink: return metertest::PinkNoise(sampleRate, seconds, 7);
    case Signal::kBursts: return metertest::SineBursts(sampleRate, seconds);
    // Music breaks out of the switch so that the return after it covers this case and any
    // out-of-range value.
    case Signal::kMusic: break;
  }
  return metertest::MusicLike(sampleRate, seconds, 11);
}

// Owns a two-channel libebur128 state in mode S, which also allows momentary reads. The destructor
// frees the state even when an ASSERT ends the test early.
struct EbuState {
  explicit EbuState(double sampleRate)
      : state(ebur128_init(2, static_cast<unsigned long>(sampleRate), EBUR128_MODE_S)) {}
  ~EbuState() { ebur128_destroy(&state); }
  ebur128_state* state;
};

class LoudnessAgainstLibebur128 : public testing::TestWithParam<LoudnessCase> {};

TEST_P(LoudnessAgainstLibebur128, MatchesAtEveryPublication) {
  const LoudnessCase& c = GetParam();
  const Stereo s = MakeSignal(c.signal, c.sampleRate);
  LevelMeter meter;
  meter.SetMode(c.mode, c.sampleRate, 100);
  ASSERT_EQ(meter.MainWindow().HopSamples(), c.hop);
  EbuState ebu(c.sampleRate);
  ASSERT_NE(ebu.state, nullptr);

  // Publications fall on multiples of hop, so each feed is exactly hop frames and fits this
  // buffer.
  std::vector<double> interleaved(2 * static_cast<size_t>(c.hop));
  size_t fed = 0;  // samples given to libebur128
  int compared = 0;
  double worst = 0.0;
  double previous = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    meter.Process(kMeterSelectBoth, s.left[i], s.right[i]);
    const size_t count = i + 1;
    // At 48 kHz momentary, publications fall on sample counts 4801, 9602, and so on.
    const bool publication = count % static_cast<size_t>(c.hop) == 0;
    if (!publication) {
      // Between publications the reading must stay exactly unchanged.
      ASSERT_EQ(meter.Level(), previous) << "level changed between publications at " << count;
      continue;
    }
    previous = meter.Level();
    // Copies the samples since the last publication in the interleaved left/right order that
    // libebur128 takes.
    for (size_t k = fed; k < count; ++k) {
      interleaved[2 * (k - fed)] = s.left[k];
      interleaved[2 * (k - fed) + 1] = s.right[k];
    }
    ASSERT_EQ(ebur128_add_frames_double(ebu.state, interleaved.data(), count - fed), EBUR128_SUCCESS);
    fed = count;
    double expected = 0.0;
    if (c.mode == kMeterModeEbuMomentary) {
      ASSERT_EQ(ebur128_loudness_momentary(ebu.state, &expected), EBUR128_SUCCESS);
    } else {
      ASSERT_EQ(ebur128_loudness_shortterm(ebu.state, &expected), EBUR128_SUCCESS);
    }
    // Quiet readings, such as the gaps between bursts, are skipped, where a dB comparison would
    // mean little.
    if (expected <= -70.0) continue;
    // Level is an amplitude, and 20 log10 puts it on libebur128's LUFS scale.
    const double measured = metertest::AmplitudeToDb(meter.Level());
    EXPECT_NEAR(measured, expected, c.toleranceLu) << "after " << count << " samples";
    worst = std::max(worst, std::fabs(measured - expected));
    ++compared;
  }
  // Ten seconds at about one publication per 0.1 s gives roughly 100 readings. The test requires
  // at least 50 of them above -70.
  EXPECT_GT(compared, 50);
  RecordProperty("worst_lu", std::to_string(worst));
  std::printf("worst difference %.3g LU over %d readings\n", worst, compared);
}

// 48 kHz runs the same filters as BS.1770; at 44.1 kHz libebur128 keeps the high-pass
// numerator at (1, -2, 1) while ours keeps the 48 kHz passband gain (0.004 dB apart).
constexpr double kTolerance48k = 1e-6;
// This tolerance is far wider than the 0.004 dB filter gap, leaving room for its effect on the
// loudness of each signal.
constexpr double kTolerance44k = 0.05;

INSTANTIATE_TEST_SUITE_P(
    Meters, LoudnessAgainstLibebur128,
    testing::Values(
        LoudnessCase{48000.0, kMeterModeEbuMomentary, 4801, Signal::kPink, kTolerance48k},
        LoudnessCase{48000.0, kMeterModeEbuMomentary, 4801, Signal::kBursts, kTolerance48k},
        LoudnessCase{48000.0, kMeterModeEbuMomentary, 4801, Signal::kMusic, kTolerance48k},
        LoudnessCase{48000.0, kMeterModeEbuShortTerm, 4800, Signal::kPink, kTolerance48k},
        LoudnessCase{48000.0, kMeterModeEbuShortTerm, 4800, Signal::kBursts, kTolerance48k},
        LoudnessCase{48000.0, kMeterModeEbuShortTerm, 4800, Signal::kMusic, kTolerance48k},
        LoudnessCase{44100.0, kMeterModeEbuMomentary, 4411, Signal::kPink, kTolerance44k},
        LoudnessCase{44100.0, kMeterModeEbuMomentary, 4411, Signal::kBursts, kTolerance44k},
        LoudnessCase{44100.0, kMeterModeEbuMomentary, 4411, Signal::kMusic, kTolerance44k},
        LoudnessCase{44100.0, kMeterModeEbuShortTerm, 4410, Signal::kPink, kTolerance44k},
        LoudnessCase{44100.0, kMeterModeEbuShortTerm, 4410, Signal::kBursts, kTolerance44k},
        LoudnessCase{44100.0, kMeterModeEbuShortTerm, 4410, Signal::kMusic, kTolerance44k}),
    CaseName);

TEST(KWeighting, CoefficientsAt48kAreThoseOfBs1770) {
  LevelMeter meter;
  meter.SetMode(kMeterModeEbuMomentary, 48000.0, 100);
  // ITU-R BS.1770-4, tables 1 and 2.
  const double pre[5] = {1.53512485958697, -2.69169618940638, 1.19839281085285,
                         -1.69065929318241, 0.73248077421585};
  // Each row is in the order b0, b1, b2, a1, a2, with a0 normalised to 1.
  const double rlb[5] = {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
  for (int channel = 0; channel < 2; ++channel) {
    // Both channels must carry the same design.
    const KWeighting& k = meter.Weighting(channel);
    const KWeightingSection* sections[2] = {&k.preFilter, &k.highPass};
    const double* expected[2] = {pre, rlb};
    for (int s = 0; s < 2; ++s) {
      const double got[5] = {sections[s]->b0, sections[s]->b1, sections[s]->b2, sections[s]->a1,
                             sections[s]->a2};
      for (int j = 0; j < 5; ++j) {
        EXPECT_NEAR(got[j], expected[s][j], 1e-12) << "channel " << channel << " section " << s
                                                   << " coefficient " << j;
      }
    }
  }
}

TEST(LoudnessMeter, SilentUntilTheFirstPublicationWhichDividesByTheFullWindow) {
  const double fs = 48000.0;
  LevelMeter meter;
  meter.SetMode(kMeterModeEbuMomentary, fs, 100);
  // The first reading is the weighted energy so far over the full 0.4 s window.
  KWeighting left, right;
  left.Design(fs);
  right.Design(fs);
  double energy = 0.0;
  // The first publication comes on the 4801st sample, so all 4800 readings before it are zero.
  for (int i = 0; i < 4801; ++i) {
    const double x = 0.5 * std::sin(2.0 * metertest::kPi * 1000.0 * i / fs);
    energy += std::pow(left.Process(x), 2) + std::pow(right.Process(x), 2);
    meter.Process(kMeterSelectBoth, x, x);
    if (i < 4800) {
      ASSERT_EQ(meter.Level(), 0.0) << i;
    }
  }
  // 19200 is 0.4 s at 48 kHz. The energy of only 4801 samples is divided by the full window, so
  // the reading is about 6 dB below that of a full window. The -0.691 is the BS.1770 offset.
  const double expected = 10.0 * std::log10(energy / 19200.0) - 0.691;
  EXPECT_NEAR(metertest::AmplitudeToDb(meter.Level()), expected, 1e-9);
}

}  // namespace
