// The loudness matcher against the closed form of its one-pole followers.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/loudness_matcher.h"

namespace {

// One parametrised run: the matcher mode, the follower time T assumed for that mode, and the
// sample rate.
struct BoostCase {
  int32_t mode;
  double seconds;  // T: the followers' time per tenfold change
  double sampleRate;
};

// Gives names such as "Fast48000", "Fast44100" and "Slow48000", which differ for the three
// instantiated cases.
std::string BoostName(const testing::TestParamInfo<BoostCase>& info) {
  return std::string(info.param.mode == kLoudnessMatchFast ? "Fast" : "Slow") +
         std::to_string(static_cast<int>(info.param.sampleRate));
}

class BroadbandBoost : public testing::TestWithParam<BoostCase> {};

// The equaliser turns into a +6.02 dB gain (x2) after 3T of steady noise. The output
// follower then closes the distance to four times the power tenfold per T:
// 10 log10(1 / (4 - 3 x 0.1)) = -5.68 dB after T, within 0.005 dB of -6.02 dB after 3T.
TEST_P(BroadbandBoost, IsMatchedByTheFollowers) {
  const BoostCase& c = GetParam();
  LoudnessMatcher matcher;
  matcher.Setup(c.mode, 0, c.sampleRate, 12.0);
  // t is one follower time T in samples, e.g. 0.6 s at 48 kHz is 28800 samples. The loop runs for
  // 8T: 3T of equal input and output, then 5T with the output doubled.
  const int64_t t = std::llround(c.seconds * c.sampleRate);
  const int64_t boostAt = 3 * t;
  // A fixed seed makes the noise repeat from run to run, and with it the recorded at_T and
  // worst_settled values.
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0.0, 0.1);
  double atT = 0.0;
  double worstSettled = 0.0;
  for (int64_t i = 0; i < boostAt + 5 * t; ++i) {
    const double l = noise(random);
    const double r = noise(random);
    const double boost = i >= boostAt ? 2.0 : 1.0;
    // Before boostAt the output pair equals the input pair sample for sample, so the difference
    // must be exactly zero.
    const double gain = matcher.ComputeGain(true, l, r, l * boost, r * boost);
    const double difference = matcher.MatchedDifference();
    // On every sample the returned gain is the matched difference converted from dB to amplitude.
    ASSERT_DOUBLE_EQ(gain, std::pow(10.0, difference / 20.0));
    if (i < boostAt) {
      ASSERT_EQ(difference, 0.0) << "before the boost, at " << i;
    }
    // When i + 1 == boostAt + t, exactly one T of doubled output has been fed, so the reading
    // should sit near the closed-form -5.68 dB.
    if (i + 1 == boostAt + t) atT = difference;
    // From 3T after the boost onwards, each reading is compared with -20 log10 2 = -6.0206 dB, and
    // the largest deviation is kept.
    if (i + 1 >= boostAt + 3 * t) {
      worstSettled = std::max(worstSettled, std::fabs(difference + 20.0 * std::log10(2.0)));
    }
  }
  // The 0.1 dB tolerance allows for random noise, whose short-term power is not steady.
  EXPECT_NEAR(atT, -5.68, 0.1);
  EXPECT_LT(worstSettled, 0.05);
  RecordProperty("at_T", testing::PrintToString(atT));
  RecordProperty("worst_settled", testing::PrintToString(worstSettled));
}

INSTANTIATE_TEST_SUITE_P(Matcher, BroadbandBoost,
                         testing::Values(BoostCase{kLoudnessMatchFast, 0.6, 48000.0},
                                         BoostCase{kLoudnessMatchFast, 0.6, 44100.0},
                                         BoostCase{kLoudnessMatchSlow, 3.0, 48000.0}),
                         BoostName);

// Each row gives an output/input amplitude ratio and the expected difference with a 12 dB range. A
// ratio of 10 (+20 dB) clamps to -12, a ratio of 0.1 clamps to +12, and +11 dB lies inside the
// range, so it reads -11.
TEST(LoudnessMatcher, DifferenceIsClampedToTheRange) {
  struct Row {
    double equaliserGain;
    double expectedDb;
  } rows[] = {{10.0, -12.0}, {0.1, 12.0}, {std::pow(10.0, 11.0 / 20.0), -11.0}};
  for (const Row& row : rows) {
    LoudnessMatcher matcher;
    matcher.Setup(kLoudnessMatchFast, 0, 48000.0, 12.0);
    double gain = 0.0;
    // 6 s at 48 kHz is ten times the fast mode's 0.6 s follower time.
    for (int i = 0; i < 48000 * 6; ++i) {
      const double x = 0.25 * std::sin(0.05 * i);
      gain = matcher.ComputeGain(true, x, x, x * row.equaliserGain, x * row.equaliserGain);
      // The clamp must hold on every sample, not only once the followers settle.
      ASSERT_LE(std::fabs(matcher.MatchedDifference()), 12.0);
    }
    EXPECT_NEAR(matcher.MatchedDifference(), row.expectedDb, 1e-3) << row.equaliserGain;
    // For example, -12 dB should give a gain of about 0.2512, within 1e-4.
    EXPECT_NEAR(gain, std::pow(10.0, row.expectedDb / 20.0), 1e-4) << row.equaliserGain;
  }
}

TEST(LoudnessMatcher, SilenceGivesUnityGain) {
  LoudnessMatcher matcher;
  matcher.Setup(kLoudnessMatchSlow, 0, 48000.0, 12.0);
  // With zero power on both sides, the gain must be exactly 1 on each of the 1000 calls.
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(matcher.ComputeGain(true, 0.0, 0.0, 0.0, 0.0), 1.0);
  EXPECT_EQ(matcher.MatchedDifference(), 0.0);
}

TEST(LoudnessMatcher, ManualGainAppliesWhileOff) {
  LoudnessMatcher matcher;
  matcher.Setup(kLoudnessMatchOff, 0, 48000.0, 12.0);
  matcher.SetManualGain(-6.0);
  // In Off mode the levels are ignored: inputs at 1.0 and outputs at 0.1 still give only the
  // manual -6 dB.
  EXPECT_DOUBLE_EQ(matcher.ComputeGain(true, 1.0, 1.0, 0.1, 0.1), std::pow(10.0, -6.0 / 20.0));
  matcher.SetManualGain(-150.0);
  // Both -150 and -144 dB give exactly 0, so -144 dB counts as silence and the boundary is
  // inclusive.
  EXPECT_EQ(matcher.ComputeGain(true, 1.0, 1.0, 0.1, 0.1), 0.0);
  matcher.SetManualGain(-144.0);
  EXPECT_EQ(matcher.ComputeGain(true, 1.0, 1.0, 0.1, 0.1), 0.0);
  // Off keeps the manual gain; switching matching on resets it to 0 dB.
  matcher.SetManualGain(4.0);
  // Calling Setup with Off again keeps the 4 dB manual gain. Setting up Fast then resets it to 0
  // dB and records the mode.
  matcher.Setup(kLoudnessMatchOff, 0, 48000.0, 12.0);
  EXPECT_EQ(matcher.ManualGain(), 4.0);
  matcher.Setup(kLoudnessMatchFast, 0, 48000.0, 12.0);
  EXPECT_EQ(matcher.ManualGain(), 0.0);
  EXPECT_EQ(matcher.Mode(), kLoudnessMatchFast);
}

TEST(LoudnessMatcher, MonoIgnoresTheRightValues) {
  LoudnessMatcher mono, reference;
  mono.Setup(kLoudnessMatchFast, 0, 48000.0, 12.0);
  reference.Setup(kLoudnessMatchFast, 0, 48000.0, 12.0);
  for (int i = 0; i < 20000; ++i) {
    const double x = std::sin(0.01 * i);
    // With the stereo flag false, the right values 5.0 and -3.0 must change nothing. The result
    // must be bit-identical to a stereo matcher whose right side is zero.
    const double a = mono.ComputeGain(false, x, 5.0, 0.7 * x, -3.0);
    const double b = reference.ComputeGain(true, x, 0.0, 0.7 * x, 0.0);
    ASSERT_EQ(a, b) << i;
  }
}

// With the plug-in's latency as input delay, an output that is the input delayed by that
// latency matches exactly, bursts included; without it the bursts' edges disagree.
TEST(LoudnessMatcher, InputDelayLinesUpWithTheLatency) {
  // The input is a 0.5-amplitude sine in 3000-sample bursts alternating with 3000-sample silences
  // over one second.
  const int32_t latency = 256;
  std::vector<double> input(48000);
  for (size_t i = 0; i < input.size(); ++i) {
    input[i] = (i / 3000) % 2 == 0 ? 0.5 * std::sin(0.03 * static_cast<double>(i)) : 0.0;
  }
  for (const int32_t delay : {latency, 0}) {
    LoudnessMatcher matcher;
    matcher.Setup(kLoudnessMatchFast, delay, 48000.0, 12.0);
    EXPECT_EQ(matcher.InputDelay(), delay);
    double worst = 0.0;
    for (size_t i = 0; i < input.size(); ++i) {
      // The output is the input delayed by exactly 256 samples, with zeros before it starts.
      const double out = i >= latency ? input[i - latency] : 0.0;
      matcher.ComputeGain(true, input[i], input[i], out, out);
      worst = std::max(worst, std::fabs(matcher.MatchedDifference()));
    }
    if (delay == latency) {
      // With matching delay, both followers see identical samples at every step, so the difference
      // stays exactly zero. With no delay, the burst edges disagree for 256 samples and the
      // difference exceeds 1 dB.
      EXPECT_EQ(worst, 0.0);
    } else {
      EXPECT_GT(worst, 1.0);
    }
  }
}

}  // namespace
