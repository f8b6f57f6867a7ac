// What reaches each output: a band's channel routing, solo, phase, the output gains, the
// bypass crossfade and loudness matching, in stereo and in a mono instance. The reference
// for a band is an EqBand set up as the processing bank's band and run on the same input.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/ui_command.h"
#include "engine/eq_band.h"
#include "engine/eq_band_type.h"
#include "tests/road_e2e/road_harness.h"

namespace {

using namespace roadtest;

// The block size passed to every Road here; the bypass tests place their parameter changes on
// multiples of it so they land exactly at a block start.
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
// Zeros first: the measured noise starts on filters that have only heard silence.
constexpr int kSettle = 9600;
// 9600 frames of silence followed by 6000 of noise, 15600 frames in all, which is the length
// SettledNoise builds.
constexpr int kLength = kSettle + 6000;

// Holds the five band settings that both SetBand and Filtered take, so the plug-in band and its
// reference are always set up from the same values.
struct BandSpec {
  int type;
  int slope;
  double freq, gain, q;
};

// kBoost is the band under test everywhere; kCut is used only as a second active band in the solo
// test, where its output must not show.
const BandSpec kBoost{kBandType_APeak, 0, 1000.0, 12.0, 1.0};
const BandSpec kCut{kBandType_DLowShelf, 1, 300.0, -9.0, 0.7071};

// The processing bank's band at the host rate, run on x.
Signal Filtered(const BandSpec& b, const Signal& x, double rate = kRate) {
  // A fresh band with its state reset, run from sample 0 over the same silence as the plug-in, so
  // both start from zero history; the comparisons begin at kSettle.
  EqBand band;
  band.Setup(b.type, b.slope, false, false, b.freq, b.gain, b.q, rate);
  band.ResetState();
  Signal y(x.size());
  // Processes one sample at a time with no blocks, while the plug-in works in 256-frame blocks; a
  // match within 1e-12 therefore also shows that the block splitting leaves the filter unchanged.
  for (size_t i = 0; i < x.size(); ++i) y[i] = band.ProcessSample(x[i]);
  return y;
}

// Mid and Side are halved so that L = M + S and R = M - S (L = 1, R = 0.5 gives M = 0.75, S =
// 0.25); checking Mid and Side of the output therefore pins down both channels.
Signal Mid(const Signal& l, const Signal& r) {
  Signal m(l.size());
  for (size_t i = 0; i < l.size(); ++i) m[i] = (l[i] + r[i]) / 2.0;
  return m;
}
Signal Side(const Signal& l, const Signal& r) {
  Signal s(l.size());
  for (size_t i = 0; i < l.size(); ++i) s[i] = (l[i] - r[i]) / 2.0;
  return s;
}

Signal SettledNoise(unsigned seed) { return Concat(Zeros(kSettle), Noise(kLength - kSettle, seed)); }

void SetBand(Road& road, int band, const BandSpec& b, int routing) {
  road.SetBand(band, b.type, b.slope, b.freq, b.gain, b.q, routing);
}

TEST(RoadRouting, ABandChangesOnlyItsSignal) {
  // Three stretches of stereo noise one after the other: uncorrelated, identical, and
  // partly correlated channels.
  const Signal n1 = Noise(6000, 11), n2 = Noise(6000, 12);
  Signal mix(n1.size());
  for (size_t i = 0; i < mix.size(); ++i) mix[i] = 0.7 * n1[i] + 0.3 * n2[i];
  // The left channel is silence, then n1, n1, n1; the right is silence, then n2, n1, mix. In the
  // middle stretch L equals R, so Side is zero there and the Side routing must leave that stretch
  // silent in Side.
  const Signal inL = Concat(Concat(Concat(Zeros(kSettle), n1), n1), n1);
  const Signal inR = Concat(Concat(Concat(Zeros(kSettle), n2), n1), mix);
  // The index is the routing value sent to the band, and the switch below gives its meaning: 0
  // both channels, 1 left, 2 right, 3 mid, 4 side. The names only label the trace.
  const char* routings[] = {"All", "Left", "Right", "Mid", "Side"};
  const size_t from = kSettle;
  for (int routing = 0; routing < 5; ++routing) {
    SCOPED_TRACE(routings[routing]);
    // A new instance for each routing, so no filter state or parameter from the previous case
    // carries over.
    Road road({kRate, kBlock, 2, "REAPER", true, true});
    SetBand(road, 0, kBoost, routing);
    const Channels out = road.RenderDouble({inL, inR});
    const Signal &l = out[0], &r = out[1];
    // This bound is reachable only because RenderDouble stays in double precision; Render's float
    // buffers would round far above it.
    constexpr double tol = 1e-12;
    switch (routing) {
      case 0:
        EXPECT_LT(MaxAbsDiff(l, Filtered(kBoost, inL), from), tol);
        EXPECT_LT(MaxAbsDiff(r, Filtered(kBoost, inR), from), tol);
        break;
      case 1:
        EXPECT_LT(MaxAbsDiff(l, Filtered(kBoost, inL), from), tol);
        EXPECT_LT(MaxAbsDiff(r, inR, from), tol);
        break;
      case 2:
        EXPECT_LT(MaxAbsDiff(l, inL, from), tol);
        EXPECT_LT(MaxAbsDiff(r, Filtered(kBoost, inR), from), tol);
        break;
      case 3:
        EXPECT_LT(MaxAbsDiff(Mid(l, r), Filtered(kBoost, Mid(inL, inR)), from), tol);
        EXPECT_LT(MaxAbsDiff(Side(l, r), Side(inL, inR), from), tol);
        break;
      case 4:
        EXPECT_LT(MaxAbsDiff(Mid(l, r), Mid(inL, inR), from), tol);
        EXPECT_LT(MaxAbsDiff(Side(l, r), Filtered(kBoost, Side(inL, inR)), from), tol);
        break;
    }
    // Without this check, a band that did nothing would still pass every comparison against the
    // unfiltered input.
    EXPECT_GT(MaxAbsDiff(l, inL, from) + MaxAbsDiff(r, inR, from), 0.01) << "the band acts";
    // The AllocationGuard in RenderDouble counts only the processing calls, so zero means none of
    // them allocated.
    EXPECT_EQ(road.allocations, 0u);
  }
}

TEST(RoadRouting, SoloSilencesTheOtherBandsFilteringNotTheSignal) {
  const Signal l = SettledNoise(21), r = SettledNoise(22);
  Road road({kRate, kBlock, 2, "REAPER", true, true});
  SetBand(road, 0, kBoost, 0);
  SetBand(road, 1, kCut, 0);
  // Band 1 stays active, but with band 0 soloed the output must equal band 0's filtering alone.
  road.Set(BandParamIndex(kFilter_Solo, 0), 1);
  Channels out = road.RenderDouble({l, r});
  EXPECT_LT(MaxAbsDiff(out[0], Filtered(kBoost, l), kSettle), 1e-12);
  EXPECT_LT(MaxAbsDiff(out[1], Filtered(kBoost, r), kSettle), 1e-12);

  // Exclusive: soloing band 2 turns band 1's solo off and tells the host.
  road.host.changedParams.clear();
  // changedParams was cleared just before this, so exactly one notification, for band 0's solo,
  // must follow; the parameter value and the cache must both show band 0 unsoloed.
  road.Set(BandParamIndex(kFilter_Solo, 1), 1);
  EXPECT_EQ(road.Plug().GetParam(BandParamIndex(kFilter_Solo, 0))->Value(), 0.0);
  EXPECT_EQ(road.Plug().Cache().bandSolo[0], 0);
  EXPECT_EQ(road.host.changedParams, (std::vector<int>{BandParamIndex(kFilter_Solo, 0)}));

  // Soloing a band that is off: every band stops acting, the signal passes.
  road.Set(BandParamIndex(kFilter_Solo, 5), 1);
  out = road.RenderDouble({l, r});
  EXPECT_LT(MaxAbsDiff(out[0], l, kSettle), 1e-12);
  EXPECT_LT(MaxAbsDiff(out[1], r, kSettle), 1e-12);
}

TEST(RoadRouting, PhaseAndOutputGains) {
  const Signal l = Noise(4000, 31), r = Noise(4000, 32);
  // With dual 0, only kOutputGain counts: case two sets L and R to +3 dB but expects -6 dB. With
  // dual 1, only the L and R gains count: case three expects -48 and +6 dB despite a -6 dB output
  // gain. Phase flips the sign.
  const struct {
    int phase, dual;
    double gain, gainL, gainR;
    double expectL, expectR;
  } cases[] = {
      {1, 0, 0.0, 0.0, 0.0, -1.0, -1.0},
      {0, 0, -6.0, 3.0, 3.0, std::pow(10.0, -6.0 / 20), std::pow(10.0, -6.0 / 20)},
      {0, 1, -6.0, -48.0, 6.0, std::pow(10.0, -48.0 / 20), std::pow(10.0, 6.0 / 20)},
      {1, 1, 0.0, 2.5, -12.0, -std::pow(10.0, 2.5 / 20), -std::pow(10.0, -12.0 / 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("phase " + std::to_string(c.phase) + " dual " + std::to_string(c.dual));
    Road road({kRate, kBlock, 2, "REAPER", true, true});
    road.Set(kPhase, c.phase);
    road.Set(kDualGainMode, c.dual);
    road.Set(kOutputGain, c.gain);
    road.Set(kOutputLGain, c.gainL);
    road.Set(kOutputRGain, c.gainR);
    const Channels out = road.RenderDouble({l, r});
    // The expectations hold from the first sample, so the gains must apply without any ramp from
    // their previous values.
    for (size_t i = 0; i < l.size(); ++i) {
      ASSERT_NEAR(out[0][i], c.expectL * l[i], 1e-15) << i;
      ASSERT_NEAR(out[1][i], c.expectR * r[i], 1e-15) << i;
    }
  }
}

TEST(RoadRouting, OutputGainsCannotReachTheSilencingFloor) {
  // The road silences a gain of -144 dB, but the parameters stop at -48 dB.
  Road road({kRate, kBlock, 2, "REAPER", true, true});
  road.Set(kDualGainMode, 1);
  road.Set(kOutputLGain, -144.0);
  EXPECT_EQ(road.Plug().GetParam(kOutputLGain)->Value(), -48.0);
  const Signal l = Noise(1000, 41), r = Noise(1000, 42);
  const Channels out = road.RenderDouble({l, r});
  // -48 dB is a factor of about 0.00398; the right channel passes unchanged because only the left
  // gain was set.
  EXPECT_NEAR(out[0][500], std::pow(10.0, -48.0 / 20) * l[500], 1e-15);
  EXPECT_NEAR(out[1][500], r[500], 1e-15);
}

TEST(RoadRouting, BypassCrossfadesToTheDryInputOver50ms) {
  const int length = kSettle + 16000;
  const Signal l = Concat(Zeros(kSettle), Noise(16000, 51)), r = Concat(Zeros(kSettle), Noise(16000, 52));
  Road road({kRate, kBlock, 2, "REAPER", true, true});
  SetBand(road, 0, kBoost, 0);
  // Gives (9600 / 256 + 2) * 256 = 9984, the first block start at least two blocks past the
  // silence.
  const int switchAt = (kSettle / kBlock + 2) * kBlock;
  const Channels out = road.RenderDouble({l, r}, kBlock, [&](int start) {
    if (start == switchAt) road.Set(kFilterBypass, 1);
  });
  const Signal wetL = Filtered(kBoost, l), wetR = Filtered(kBoost, r);
  // The per-sample factor is 10^(-1/2400): after 2400 samples, which is 50 ms at 48 kHz, the
  // distance to 1 has shrunk tenfold, that is by 20 dB.
  const double c = std::pow(10.0, -1.0 / (kRate * 0.05));
  double state = 0.0;
  int fadeEnd = -1;
  for (int i = switchAt; i < length; ++i) {
    // A one-pole approach from 0 to 1. State is the weight of the dry input and 1 - state the
    // weight of the wet band; after k samples it equals 1 - c^k.
    state = (state - 1.0) * c + 1.0;
    // After the first step the state is already about 9.6e-4, so the fade begins on the switch
    // sample. Once the state reaches 0.9999 (80 dB, k = 9600) the output is taken as pure dry
    // input.
    const bool fading = state > 1e-4 && state < 0.9999;
    const double el = fading ? l[size_t(i)] * state + (1 - state) * wetL[size_t(i)] : l[size_t(i)];
    const double er = fading ? r[size_t(i)] * state + (1 - state) * wetR[size_t(i)] : r[size_t(i)];
    ASSERT_NEAR(out[0][size_t(i)], el, 1e-12) << i - switchAt;
    ASSERT_NEAR(out[1][size_t(i)], er, 1e-12) << i - switchAt;
    if (!fading && fadeEnd < 0) fadeEnd = i - switchAt;
    // At offset 2399 the state has taken 2400 steps, so it equals 1 - 0.1 = 0.9.
    if (i - switchAt == int(0.05 * kRate) - 1) {
      EXPECT_NEAR(state, 0.9, 1e-9) << "20 dB in 50 ms";
    }
  }
  EXPECT_NEAR(fadeEnd, 0.2 * kRate, 2.0) << "80 dB after 200 ms";
  // Before the switch, the output must equal the wet reference from sample 0, silence included.
  EXPECT_LT(MaxAbsDiff(out[0], wetL, 0, size_t(switchAt)), 1e-12);
}

TEST(RoadRouting, FirBypassLinesUpWithTheDelayedDryInput) {
  const Signal l = Noise(30000, 61), r = Noise(30000, 62);
  Road road({kRate, kBlock, 2, "REAPER", true, true});
  road.Set(kFilterMode, 4);  // "LinearPhase Eco": every band off, a delay of the latency
  // The latency is read after an idle tick, as the host sees it; the comparison below shifts the
  // input by exactly this amount.
  const int latency = road.HostLatency();
  const Channels out = road.RenderDouble({l, r}, kBlock, [&](int start) {
    // The switches at blocks 50 and 100 cover both directions of the crossfade; the check runs
    // over the whole render, so each fade must keep within 1e-6 of the delayed dry input.
    if (start == 12800) road.Set(kFilterBypass, 1);
    if (start == 25600) road.Set(kFilterBypass, 0);
  });
  double worst = 0.0;
  // The first `latency` output samples have no delayed input to compare with.
  for (size_t i = size_t(latency); i < l.size(); ++i) {
    worst = std::max(worst, std::fabs(out[0][i] - l[i - size_t(latency)]));
    worst = std::max(worst, std::fabs(out[1][i] - r[i - size_t(latency)]));
  }
  EXPECT_LT(worst, 1e-6) << "the crossfade between the convolution and the delayed dry input";
}

TEST(RoadRouting, LoudnessMatchingBringsTheOutputBackToTheInputLevel) {
  // The render is 144000 frames long, and the level is read over the last 24000, so the matcher
  // has had 2.5 s to settle.
  const int length = int(3.0 * kRate);
  const Signal l = Noise(length, 71), r = Noise(length, 72);
  const BandSpec lift{kBandType_ALowShelf, 1, 18000.0, 6.0, 0.7071};
  const size_t tailFrom = size_t(length) - size_t(0.5 * kRate);
  const double inRms = Rms(l, tailFrom, size_t(length));

  // A separate instance without matching measures the lift that matching has to undo; the check
  // above 4 dB confirms that the shelf raises the broadband noise.
  Road off({kRate, kBlock, 2, "REAPER", true, true});
  SetBand(off, 0, lift, 0);
  const Channels loud = off.RenderDouble({l, r});
  const double liftDb = 20 * std::log10(Rms(loud[0], tailFrom, size_t(length)) / inRms);
  EXPECT_GT(liftDb, 4.0);

  Road road({kRate, kBlock, 2, "REAPER", true, true});
  SetBand(road, 0, lift, 0);
  road.Set(kLevmatchLiteMode, 1);
  const Channels matched = road.RenderDouble({l, r});
  const double matchedDb = 20 * std::log10(Rms(matched[0], tailFrom, size_t(length)) / inRms);
  EXPECT_NEAR(matchedDb, 0.0, 0.5) << "lifted by " << liftDb << " dB without matching";
  const double frozen = road.Plug().Matcher().MatchedDifference();
  // The matcher's correction in dB must be the negative of the measured lift.
  EXPECT_NEAR(frozen, -liftDb, 0.5);

  // Freezing the matched gain keeps the level, now as the manual gain.
  road.Plug().HandleParamChange(kCmdLevmatchApply, kFromEditor, 0);
  // Applying turns matching off and stores the frozen correction as the manual gain.
  EXPECT_EQ(road.Plug().GetParam(kLevmatchLiteMode)->Value(), 0.0);
  EXPECT_NEAR(road.Plug().GetParam(kLevmatchLiteGain)->Value(), frozen, 0.05);
  // The same instance renders again, now with matching off, and the level must still return to the
  // input's.
  const Channels kept = road.RenderDouble({l, r});
  EXPECT_NEAR(20 * std::log10(Rms(kept[0], tailFrom, size_t(length)) / inRms), 0.0, 0.5);
}

TEST(RoadRouting, MonoInstance) {
  const Signal x = SettledNoise(81);
  const struct {
    int routing;
    bool filtered;
  } cases[] = {{0, true}, {1, true}, {3, true}, {2, false}, {4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("routing " + std::to_string(c.routing));
    Road road({kRate, kBlock, 1, "REAPER", true, true});
    // Guards the channel setup, so the routing cases really run on one channel.
    ASSERT_EQ(road.Plug().NInChansConnected(), 1);
    SetBand(road, 0, kBoost, c.routing);
    const Channels out = road.RenderDouble({x});
    EXPECT_LT(MaxAbsDiff(out[0], c.filtered ? Filtered(kBoost, x) : x, kSettle), 1e-12);
    // This renders the float host path on the same instance after the double render; the instance
    // must refuse no block and produce finite output.
    const Channels viaHost = road.Render({x});
    EXPECT_EQ(road.refusedBlocks, 0);
    EXPECT_TRUE(AllFinite(viaHost[0]));
  }
}

}  // namespace
