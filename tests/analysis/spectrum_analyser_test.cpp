/*
 * Tests SpectrumAnalyser, which takes one hop of samples per channel into the newest slot of a
 * ring of frames; AnalyseFrame then transforms the windowed ring and updates per-channel smoothed
 * and peak-hold curves and a delta curve between channels 0 and 2. Configure sets the sizes,
 * UpdateCoefficients turns the attack and release times into per-frame coefficients, and samples
 * must be written through NewestFrame before each AnalyseFrame. The main check runs a float64
 * model script on the same samples and compares all seven curves. The rest pin down the gain, ring
 * sizes, coefficient rule, clamping, reset, ring rotation, absence of allocations, rejected sizes
 * and the shortcuts for silent channels.
 */
#include "analysis/spectrum_analyser.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "engine/fft.h"
#include "tests/analysis/magnitude_match.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/oracle.h"

namespace {

// Samples per channel per frame; every test here feeds the analyser in blocks of this size.
constexpr int kHop = 1024;

// Deterministic test audio: a sine per channel under a loud/quiet envelope that changes
// every few frames (so that both attack and release act), plus a little noise.
float TestSample(int frame, int channel, int i, double fs) {
  // t is the sample's index across all frames, so the sine runs on without a jump from one frame
  // to the next.
  const long t = static_cast<long>(frame) * kHop + i;
  const double hz[3] = {997.0, 3150.0, 211.0};
  // The level flips between 0.8 and 0.05 every three frames, and adding the channel number makes
  // neighbouring channels loud and quiet in turn.
  const double envelope = ((frame / 3 + channel) % 2 == 0) ? 0.8 : 0.05;
  unsigned x = static_cast<unsigned>(t * 2654435761u + channel * 40503u);
  x ^= x >> 13;
  x *= 0x5bd1e995u;
  x ^= x >> 15;
  // Hashed noise in [-0.5, 0.5), scaled below to at most 0.005 in size.
  const double noise = (x & 0xffff) / 65536.0 - 0.5;
  return static_cast<float>(envelope * std::sin(2.0 * M_PI * hz[channel % 3] * t / fs) +
                            0.01 * noise);
}

struct OracleCase {
  const char* name;
  int bins;
  float fs;
  float attackMs;
  float releaseMs;
  float slope;
  float offset;
  bool deltaOn;
  bool deltaBoost;
  int channelMask;
  int frames;
};

class SpectrumAnalyserOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(SpectrumAnalyserOracle, MatchesTheFloat64Model) {
  const OracleCase& k = GetParam();
  constexpr int kChannels = 3;
  SpectrumAnalyser a;
  a.Configure(kChannels, kHop, k.bins);
  a.mSampleRate = k.fs;
  a.mAttackMs = k.attackMs;
  a.mReleaseMs = k.releaseMs;
  a.UpdateCoefficients();
  // Bit c of the mask switches channel c on: 7 is all three, 5 channels 0 and 2, 3 channels 0 and
  // 1, 1 only channel 0.
  for (int c = 0; c < kChannels; ++c) a.mChannelOn[c] = (k.channelMask >> c) & 1;
  a.mDeltaOn = k.deltaOn;
  a.mDeltaBoost = k.deltaBoost;

  // Each sample is kept as written to the slot, so the model gets exactly the float values the
  // analyser saw.
  std::vector<double> fed;
  fed.reserve(static_cast<size_t>(k.frames) * kChannels * kHop);
  for (int f = 0; f < k.frames; ++f) {
    for (int c = 0; c < kChannels; ++c) {
      float* slot = a.NewestFrame(c);
      for (int i = 0; i < kHop; ++i) {
        slot[i] = TestSample(f, c, i, k.fs);
        fed.push_back(slot[i]);
      }
    }
    a.AnalyseFrame(k.slope, k.offset);
  }

  // The model gets the whole setup as arguments and the samples on its input; the order here must
  // match what the script reads.
  const std::vector<std::string> args = {
      std::to_string(kChannels), std::to_string(kHop), std::to_string(k.bins),
      std::to_string(k.fs), std::to_string(k.attackMs), std::to_string(k.releaseMs),
      std::to_string(k.slope), std::to_string(k.offset), k.deltaOn ? "1" : "0",
      k.deltaBoost ? "1" : "0", std::to_string(k.channelMask), std::to_string(k.frames)};
  const std::vector<double> want = testsupport::ParseDoubles(
      testsupport::RunOracle("spectrum_analyser_model.py", args, testsupport::JoinDoubles(fed)));
  // The model answers bins values per curve: smoothed for each channel, then peak for each
  // channel, then delta, so 4096 bins give 4096 x 7 values.
  ASSERT_EQ(want.size(), static_cast<size_t>(k.bins) * (2 * kChannels + 1));

  for (int c = 0; c < kChannels; ++c) {
    analysistest::ExpectMagnitudesMatch(a.mSmoothed[c], &want[c * k.bins],
                                        "smoothed channel " + std::to_string(c));
    analysistest::ExpectMagnitudesMatch(a.mPeak[c], &want[(kChannels + c) * k.bins],
                                        "peak channel " + std::to_string(c));
  }
  analysistest::ExpectMagnitudesMatch(a.mDelta, &want[2 * kChannels * k.bins], "delta");
  EXPECT_TRUE(a.mNewData);
}

const OracleCase kOracleCases[] = {
    {"SystemDefaults", 4096, 44100.0f, 5.0f, 300.0f, 0.0f, 0.0f, true, false, 7, 11},
    {"TiltedSpectrogramWithBoost", 8192, 48000.0f, 0.0f, 1.0f, 4.5f, -6.0f, true, true, 5, 20},
    {"SlowReleaseOneChannelOff", 4096, 96000.0f, 5.0f, 2000.0f, -3.0f, 12.0f, false, false, 3, 9},
    {"LargestTransform", 16384, 44100.0f, 5.0f, 100.0f, 3.0f, 0.0f, false, false, 1, 5},
};

INSTANTIATE_TEST_SUITE_P(Cases, SpectrumAnalyserOracle, ::testing::ValuesIn(kOracleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The analyser after Configure(3, kHop, bins) at 44.1 kHz with every channel on.
struct Configured {
  SpectrumAnalyser a;
  // The defaults give an instant attack (0 ms) and a 10 ms release.
  explicit Configured(int bins = 4096, float attackMs = 0.0f, float releaseMs = 10.0f) {
    a.Configure(3, kHop, bins);
    a.mAttackMs = attackMs;
    a.mReleaseMs = releaseMs;
    a.UpdateCoefficients();
    for (int c = 0; c < 3; ++c) a.mChannelOn[c] = true;
  }
  // Fills the channel's newest slot with one constant value; the caller still has to run
  // AnalyseFrame.
  void Feed(int channel, float value) {
    float* slot = a.NewestFrame(channel);
    for (int i = 0; i < kHop; ++i) slot[i] = value;
  }
  void FeedAll(float value) {
    for (int c = 0; c < 3; ++c) Feed(c, value);
  }
};

TEST(SpectrumAnalyser, ConfigureWithTheSameSizeKeepsEverything) {
  Configured k(4096, 5.0f, 300.0f);
  k.a.mDeltaOn = true;
  k.FeedAll(0.5f);
  k.a.AnalyseFrame(0.0f, 0.0f);
  const std::vector<float> smoothed = k.a.mSmoothed[0];
  const std::vector<float> ring = k.a.mFrames;
  const std::vector<int32_t> order = k.a.mFrameOrder;
  k.a.mAttackCoeff = 0.25f;  // a rule-breaking value that only a rebuild would replace

  // Configuring with the sizes already in use keeps the ring, the curves, the flags and even the
  // coefficients as they were.
  k.a.Configure(3, kHop, 4096);
  EXPECT_EQ(k.a.mSmoothed[0], smoothed);
  EXPECT_EQ(k.a.mFrames, ring);
  EXPECT_EQ(k.a.mFrameOrder, order);
  EXPECT_TRUE(k.a.mDeltaOn);
  EXPECT_TRUE(k.a.mChannelOn[1]);
  EXPECT_EQ(k.a.mAttackCoeff, 0.25f);

  // A new bin count rebuilds: the ring becomes 16384 / 1024 = 16 slots, every flag and channel
  // switch goes off, the buffers are zeroed and the coefficients are worked out again.
  k.a.Configure(3, kHop, 8192);
  EXPECT_EQ(k.a.mNumBins, 8192);
  EXPECT_EQ(k.a.mFftSize, 16384);
  EXPECT_EQ(k.a.mNumFrames, 16);
  EXPECT_FALSE(k.a.mDeltaOn);
  EXPECT_FALSE(k.a.mDeltaBoost);
  for (int c = 0; c < 3; ++c) EXPECT_FALSE(k.a.mChannelOn[c]);
  for (float v : k.a.mFrames) ASSERT_EQ(v, 0.0f);
  for (float v : k.a.mSmoothed[0]) ASSERT_EQ(v, 0.0f);
  EXPECT_NE(k.a.mAttackCoeff, 0.25f);
  EXPECT_FLOAT_EQ(k.a.mGain, 4.4668355f);
}

TEST(SpectrumAnalyser, GainAndRingFollowTheBinCount) {
  // The gain rises 3 dB per doubling of the bins, 2048 bins giving 10^(7/20) = 2.2387 and 4096
  // giving 10^(10/20) = 3.1623; the ring holds 2 x bins / hop slots, 8 for 4096 bins at a hop of
  // 1024.
  const struct { int bins; float gain; int slots; } table[] = {
      {2048, 2.2387211f, 4},   {4096, 3.1622777f, 8},   {8192, 4.4668355f, 16},
      {16384, 6.3095737f, 32}, {32768, 8.9125099f, 64}, {1024, 1.5848932f, 2},
  };
  for (const auto& t : table) {
    SpectrumAnalyser a;
    a.Configure(3, kHop, t.bins);
    EXPECT_FLOAT_EQ(a.mGain, t.gain) << t.bins;
    EXPECT_EQ(a.mNumFrames, t.slots) << t.bins;
    double sum = 0.0;
    for (float w : a.mWindow) sum += w;
    EXPECT_NEAR(sum, 1.0, 1e-4) << t.bins;  // summed in single precision
  }
}

TEST(SpectrumAnalyser, CoefficientRuleUsesTheHopFactor) {
  // Only the power-of-two hops from 1024 to 8192 have a factor below 1, halving per doubling;
  // every other hop uses 1.
  const struct { int hop; float factor; } table[] = {
      {1024, 0.5f}, {2048, 0.25f}, {3072, 1.0f}, {4096, 0.125f},
      {8192, 0.0625f}, {512, 1.0f}, {1536, 1.0f}, {9216, 1.0f},
  };
  for (const auto& t : table) {
    SpectrumAnalyser a;
    a.Configure(1, t.hop, 16384);
    a.mSampleRate = 48000.0f;
    a.mAttackMs = 5.0f;
    a.mReleaseMs = 250.0f;
    a.UpdateCoefficients();
    // The per-frame coefficient is 10^(-1/(time x g)) with g = rate x 0.02 x factor: at 48 kHz and
    // a hop of 1024, g = 480, so a 5 ms attack gives 10^(-1/2.4).
    const double g = 48000.0 * 0.02 * t.factor;
    EXPECT_NEAR(a.mAttackCoeff, std::pow(10.0, -1.0 / (0.005 * g)), 2e-6) << t.hop;
    EXPECT_NEAR(a.mReleaseCoeff, std::pow(10.0, -1.0 / (0.25 * g)), 2e-6) << t.hop;
  }
  SpectrumAnalyser a;
  a.Configure(3, kHop, 4096);
  a.mAttackMs = 0.0f;
  a.mReleaseMs = 10.0f;
  // At the 44.1 kHz default, g = 44100 x 0.02 x 0.5 = 441, so 10 ms gives 4.41; an attack of 0 ms
  // gives a coefficient of exactly 0.
  a.UpdateCoefficients();
  EXPECT_EQ(a.mAttackCoeff, 0.0f);
  EXPECT_NEAR(a.mReleaseCoeff, 0.5932567f, 1e-6);  // 10^(-1/4.41)
}

TEST(SpectrumAnalyser, SilenceSitsAtTheSmallestNormalAndReleasesByTheCoefficient) {
  Configured k(4096, 0.0f, 300.0f);
  k.FeedAll(0.0f);
  k.a.AnalyseFrame(0.0f, 0.0f);
  // Silent input leaves the curve at FLT_MIN rather than zero, in every bin checked.
  for (int j : {0, 1, 100, 4095}) EXPECT_NEAR(k.a.mSmoothed[0][j] / FLT_MIN, 1.0, 1e-4) << j;

  // One loud frame, then silence until it has left the ring: the curve then shrinks by
  // the release coefficient per frame.
  k.FeedAll(0.9f);
  k.a.AnalyseFrame(0.0f, 0.0f);
  // Eight silent frames push the loud frame out of the eight-slot ring, so the next frame's input
  // is pure silence and only the release acts.
  for (int f = 0; f < 8; ++f) {
    k.FeedAll(0.0f);
    k.a.AnalyseFrame(0.0f, 0.0f);
  }
  const float before = k.a.mSmoothed[0][0];
  k.FeedAll(0.0f);
  k.a.AnalyseFrame(0.0f, 0.0f);
  EXPECT_NEAR(k.a.mSmoothed[0][0] / before, k.a.mReleaseCoeff, 1e-5);
}

TEST(SpectrumAnalyser, BinZeroIsTiltedAsIfAtOneHertz) {
  // A constant input filling the ring puts gain x (unit window sum) into bin 0; no
  // smoothing, so that the partial rings before (whose sums differ) leave no trace.
  const float slopes[] = {0.0f, 3.0f, -4.5f};
  for (float slope : slopes) {
    Configured k(4096, 0.0f, 0.0f);
    // Eight frames of 1.0 fill all eight slots, so the whole window sees the constant.
    for (int f = 0; f < 8; ++f) {
      k.FeedAll(1.0f);
      k.a.AnalyseFrame(slope, -2.0f);
    }
    // With slope 0 the expected value is the gain times 10^(-2/20), about 0.794 x gain; slope 3
    // adds a further 3 x -9.965784, about -29.9 dB.
    const double want = k.a.mGain * std::pow(10.0, (slope * -9.965784 - 2.0) / 20.0);
    EXPECT_NEAR(k.a.mSmoothed[0][0] / want, 1.0, 1e-4) << slope;
  }
}

TEST(SpectrumAnalyser, DeltaIsClampedOnBothSides) {
  const struct { bool boost; float in; float out; double lo; double hi; } table[] = {
      {false, 0.0f, 0.0f, 1.0, 1.0},    // both silent: both sides at -120 dB
      {true, 0.0f, 0.0f, 1.0, 1.0},
      {false, 0.0f, 0.8f, 1.0, 1.0},    // output far above the input: capped at 0 dB
      {true, 0.0f, 0.8f, 1.0, 1e6},     // capped at +120 dB
      {false, 0.8f, 0.0f, 0.0, 1.0},    // output below the input
  };
  for (const auto& t : table) {
    Configured k;
    k.a.mDeltaOn = true;
    k.a.mDeltaBoost = t.boost;
    for (int f = 0; f < 8; ++f) {
      // Channel 0 is fed as the input and channel 2 as the output of the delta.
      k.Feed(0, t.in);
      k.Feed(2, t.out);
      k.a.AnalyseFrame(0.0f, 0.0f);
    }
    // Every bin must lie within the row's bounds; the upper bound allows a relative rounding of
    // 1e-6.
    for (int j = 0; j < k.a.mNumBins; ++j) {
      ASSERT_GE(k.a.mDelta[j], t.lo) << j;
      ASSERT_LE(k.a.mDelta[j], t.hi * (1.0 + 1e-6)) << j;
    }
    if (t.boost && t.out > 0.0f) {
      EXPECT_GT(k.a.mDelta[0], 10.0f);  // the boost does lift it
    }
  }
}

TEST(SpectrumAnalyser, PeakHoldNeverFallsAndResetClearsEverything) {
  Configured k(4096, 5.0f, 10.0f);
  k.a.mDeltaOn = true;
  // highest holds the previous frame's peak per bin; each frame must match or exceed it, even when
  // the level falls to silence.
  std::vector<float> highest(k.a.mNumBins, 0.0f);
  const float levels[] = {0.1f, 0.9f, 0.3f, 0.0f, 0.5f, 0.0f, 0.0f};
  for (float level : levels) {
    k.FeedAll(level);
    k.a.AnalyseFrame(0.0f, 0.0f);
    for (int j = 0; j < k.a.mNumBins; ++j) {
      ASSERT_GE(k.a.mPeak[0][j], highest[j]) << j;
      highest[j] = k.a.mPeak[0][j];
    }
  }
  // Reset zeroes the ring and the smoothed and peak curves, and sets delta to 1 (0 dB) in every
  // bin.
  k.a.Reset();
  for (float v : k.a.mFrames) ASSERT_EQ(v, 0.0f);
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < k.a.mNumBins; ++j) {
      ASSERT_EQ(k.a.mSmoothed[c][j], 0.0f);
      ASSERT_EQ(k.a.mPeak[c][j], 0.0f);
    }
  }
  for (float d : k.a.mDelta) ASSERT_EQ(d, 1.0f);
}

TEST(SpectrumAnalyser, RingRotatesSlotReferences) {
  Configured k;
  const std::vector<int32_t> start = k.a.mFrameOrder;
  // The order lists ring slots oldest first; NewestFrame hands out the slot at its end.
  ASSERT_EQ(start, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(k.a.NewestFrame(1), k.a.SlotSamples(7, 1));
  k.a.AnalyseFrame(0.0f, 0.0f);
  // Each AnalyseFrame rotates the order by one, so the slot that held the oldest frame becomes the
  // one NewestFrame hands out next.
  EXPECT_EQ(k.a.mFrameOrder, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(k.a.NewestFrame(1), k.a.SlotSamples(0, 1));
}

TEST(SpectrumAnalyser, AnalyseFrameDoesNotAllocate) {
  Configured k(8192, 5.0f, 300.0f);
  k.a.mDeltaOn = true;
  k.FeedAll(0.25f);
  // The guard counts heap allocations from here on; AnalyseFrame must make none, even at 8192 bins
  // with delta and tilt on.
  testsupport::AllocationGuard guard;
  k.a.AnalyseFrame(1.5f, 3.0f);
  EXPECT_EQ(guard.Count(), 0u);
}

TEST(SpectrumAnalyser, SizesTheTransformCannotRunLeaveItEmpty) {
  // A bin count that is not a power of two, a hop of 0, no channels, a hop of 3000 and a single
  // bin each leave the analyser empty.
  const struct { int channels, hop, bins; } table[] = {
      {3, 1024, 3000}, {3, 0, 4096}, {0, 1024, 4096}, {3, 3000, 4096}, {3, 1024, 1},
  };
  for (const auto& t : table) {
    SpectrumAnalyser a;
    // Configuring a working size first shows that a rejected Configure also clears what was built
    // before.
    a.Configure(3, kHop, 4096);
    a.Configure(t.channels, t.hop, t.bins);
    EXPECT_EQ(a.mNumBins, 0);
    EXPECT_EQ(a.mNumFrames, 0);
    EXPECT_EQ(a.NewestFrame(0), nullptr);
    a.AnalyseFrame(0.0f, 0.0f);  // does nothing
  }
}

TEST(SpectrumAnalyser, FloatRealFftAgreesWithTheDoubleOne) {
  for (int n : {4, 8, 64, 4096}) {
    std::vector<float> f(n + 2, 0.0f);
    std::vector<double> d(n + 2, 0.0);
    for (int i = 0; i < n; ++i) {
      f[i] = TestSample(0, i % 3, i, 44100.0);
      d[i] = f[i];
    }
    SpectrumAnalyser::RealFft(f.data(), n);
    // The double transform runs forward (+1) on the same samples; both write n + 2 values.
    RealFft(d.data(), n, +1);
    double largest = 0.0;
    for (double v : d) largest = std::max(largest, std::fabs(v));
    // The tolerance scales with the largest output, since float rounding grows with the size of
    // the sums.
    for (int i = 0; i < n + 2; ++i) ASSERT_NEAR(f[i], d[i], 2e-6 * largest + 1e-7) << n << " " << i;
    // The imaginary parts of the first and last outputs (0 Hz and half the rate) are exactly zero.
    EXPECT_EQ(f[1], 0.0f);
    EXPECT_EQ(f[n + 1], 0.0f);
  }
}

}  // namespace

// Whether a frame changed a channel's results, and the shortcuts a silent channel takes
// (a window of zeros without its transform, a settled one without any work): its results
// must be those of the full analysis, bit for bit, at every step, tilted or not.
TEST(SpectrumAnalyser, SettledSilenceChangesNothingAndComesOutAsTheFullAnalysis) {
  struct Tilt {
    float slope, offset;
  };
  // Each tilt starts with new analysers, so the shortcuts are also checked with a non-zero slope
  // and offset.
  for (const Tilt tilt : {Tilt{0.0f, 0.0f}, Tilt{0.0f, -6.0f}, Tilt{4.5f, 3.0f}}) {
    const std::string at = "slope " + std::to_string(tilt.slope) + ", offset " + std::to_string(tilt.offset);
    Configured quick(4096, 5.0f, 10.0f), full(4096, 5.0f, 10.0f);
    struct Step {
      const char* what;
      float value;   // every sample of the frame, channel 0
      int frames;
      bool changed;  // after the last frame of the step
    };
    const Step steps[] = {
        {"a constant level rises", 0.5f, 3, true},
        {"silence releases the level", 0.0f, 10, true},
        {"silence long after, settled", 0.0f, 400, false},
        {"a level after the silence", 0.25f, 1, true},
        {"and silence again, settled", 0.0f, 400, false},
    };
    for (const Step& s : steps) {
      for (int f = 0; f < s.frames; ++f) {
        for (Configured* k : {&quick, &full}) {
          k->Feed(0, s.value);
          k->Feed(2, 0.0f);
        }
        // Never a run of silent frames nor the same settings: never a shortcut.
        full.a.mQuietFrames[0] = full.a.mQuietFrames[2] = 0;
        full.a.mLastSettings.gain = -1.0f;
        quick.a.AnalyseFrame(tilt.slope, tilt.offset);
        full.a.AnalyseFrame(tilt.slope, tilt.offset);
        // Exact equality: a shortcut must give the very same floats as the full analysis, not just
        // close ones.
        ASSERT_EQ(quick.a.mSmoothed[0], full.a.mSmoothed[0]) << at << ": " << s.what << ", frame " << f;
        ASSERT_EQ(quick.a.mPeak[0], full.a.mPeak[0]) << at << ": " << s.what << ", frame " << f;
        ASSERT_EQ(quick.a.mSmoothed[2], full.a.mSmoothed[2]) << at << ": " << s.what << ", frame " << f;
      }
      // SmoothedChanged reports whether the last frame moved the channel's smoothed curve; after
      // 400 silent frames it no longer does.
      EXPECT_EQ(quick.a.SmoothedChanged(0), s.changed) << at << ": " << s.what;
      if (!s.changed) {
        EXPECT_GT(quick.a.mQuietFrames[0], quick.a.mNumFrames) << at << ": " << s.what;  // took the shortcut
      }
      EXPECT_EQ(full.a.SmoothedChanged(0), s.changed) << at << ": " << s.what;
      // Channel 2 gets silence all along, so over the long steps its curve must have stopped
      // changing.
      EXPECT_FALSE(quick.a.SmoothedChanged(2) && s.frames > 20) << at << ": " << s.what;  // silent all along
    }
    // The peak rises with a louder level than before.
    for (int f = 0; f < 8; ++f) {
      quick.Feed(0, 0.9f);
      quick.a.AnalyseFrame(tilt.slope, tilt.offset);
    }
    // Only channel 0 was fed the louder level; silent channel 2's peak stays where it was.
    EXPECT_TRUE(quick.a.PeakChanged(0)) << at;
    EXPECT_FALSE(quick.a.PeakChanged(2)) << at;
  }
}
