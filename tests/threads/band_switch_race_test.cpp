// A band switched on from the main thread while the audio thread renders the first block
// after a reset: that block plays the band as its settings say or not at all, never the
// design it had before it was switched off. While a band is off its settings change
// without a redesign; the switch and the design must reach the audio thread together.
// Built under ThreadSanitizer (tools/tsan.sh), a switch read without the lock is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "tests/road_e2e/road_harness.h"

namespace {

using namespace roadtest;

constexpr int kBlock = 512;
constexpr int kBand = 4;  // "band 5"

double MaxDifference(const Channels& a, const Channels& b) {
  double d = 0.0;
  for (size_t c = 0; c < a.size(); ++c)
    for (size_t i = 0; i < a[c].size(); ++i) d = std::max(d, std::fabs(a[c][i] - b[c][i]));
  return d;
}

TEST(BandSwitchRace, TheFirstBlockAfterAResetPlaysTheSwitchWithItsDesign) {
  Road road({48000.0, kBlock, 2, "Reaper", true, true});
  const int active = BandParamIndex(kFilter_Active, kBand);
  const int freq = BandParamIndex(kFilter_Freq, kBand);
  road.SetBand(kBand, kBandType_APeak, 0, 200.0, 18.0, 1.0);
  road.Set(active, 0);
  const Channels in = {Noise(kBlock, 1, 0.3), Noise(kBlock, 2, 0.3)};
  const double freqs[2] = {200.0, 8000.0};

  // What the first block after a reset plays with the band off, and on at each frequency.
  auto firstBlock = [&] {
    road.Plug().OnHostReset();
    return road.RenderDouble(in);
  };
  const Channels off = firstBlock();
  Channels on[2];
  for (int f = 0; f < 2; ++f) {
    road.Set(freq, freqs[f]);
    road.Set(active, 1);
    on[f] = firstBlock();
    road.Set(active, 0);
  }
  ASSERT_GT(MaxDifference(on[0], on[1]), 0.1);
  ASSERT_GT(MaxDifference(on[0], off), 0.1);

  // The audio thread renders one block each time `go` moves on; `started` says it is
  // about to, `done` that it has.
  std::atomic<int> go{0}, started{0}, done{0};
  std::atomic<bool> stop{false};
  Channels raced;
  std::thread audio([&] {
    for (int seen = 0;;) {
      while (go.load() == seen && !stop.load()) {
      }
      if (stop.load()) return;
      seen = go.load();
      started.store(seen);
      raced = road.RenderDouble(in);
      done.store(seen);
    }
  });

  int wrong = 0, playedOn = 0;
  double worst = 0.0;
  constexpr int kTrials = 3000;
  for (int t = 1; t <= kTrials; ++t) {
    // Off, the band keeps the design it had; its frequency moves to the other one.
    const int f = t % 2;
    road.Set(freq, freqs[f]);
    road.Plug().OnHostReset();
    go.store(t);
    // The switch lands at every point of the block's start, one trial after another.
    while (started.load() != t) {
    }
    for (volatile int spin = (t * 37) % 4000; spin > 0; --spin) {
    }
    road.Set(active, 1);
    while (done.load() != t) {
    }
    const double fromOff = MaxDifference(raced, off);
    const double fromOn = MaxDifference(raced, on[f]);
    if (std::min(fromOff, fromOn) > 1e-9) {
      ++wrong;
      worst = std::max(worst, std::min(fromOff, fromOn));
    }
    playedOn += fromOn <= 1e-9;
    road.Set(active, 0);
  }
  stop.store(true);
  audio.join();
  EXPECT_EQ(wrong, 0) << "of " << kTrials << " first blocks, up to " << worst << " from both right outputs";
  // How often the switch came first, for the record: the scheduler decides.
  RecordProperty("playedOn", playedOn);
}

}  // namespace
