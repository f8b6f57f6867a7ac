// The audio thread renders while the main thread changes, in turn, every kind of setting
// that reaches it, rebuilds the engine for new rates and resets it as a host does on a
// stop: each change is made
// under the plug-in mutex or through an atomic, and the road runs every block whole. Built
// under ThreadSanitizer (tools/tsan.sh), a field written without either is reported.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/road_e2e/road_harness.h"

namespace {

using namespace roadtest;

struct Change {
  int index;
  std::vector<double> values;
};

TEST(ConcurrentRoad, EveryKindOfChangeWhileTheAudioThreadRenders) {
  Road road({48000.0, 256, 2, "Reaper", true, true});
  road.SetBand(0, kBandType_APeak, 0, 200.0, 6.0, 1.0);
  road.SetBand(5, kBandType_APeak, 0, 3000.0, -6.0, 2.0, 3);
  std::atomic<bool> done{false};
  std::atomic<int> blocks{0}, nonFinite{0};
  std::thread audio([&] {
    std::vector<double> l(256), r(256), outL(256), outR(256);
    double* in[2] = {l.data(), r.data()};
    double* out[2] = {outL.data(), outR.data()};
    for (uint32_t seed = 1; !done.load(); ++blocks) {
      for (size_t i = 0; i < l.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        l[i] = r[i] = (double(seed >> 8) / 16777216.0 - 0.5) * 0.2;
      }
      road.Plug().ProcessAudio(in, out, 256);
      for (size_t i = 0; i < outL.size(); ++i)
        if (!std::isfinite(outL[i]) || !std::isfinite(outR[i])) ++nonFinite;
    }
  });
  const int band = 5;
  const Change changes[] = {
      {kFilterMode, {1, 4, 2, 0}},
      {kos_mode, {1, 2, 0}},
      {kMainMeterMode, {1, 2, 3, 4, 0}},
      {kMainMeterChannelMode, {1, 2, 3, 4, 5, 0}},
      {kDualGainMode, {1, 0}},
      {kOutputGain, {-6.0, 0.0}},
      {kOutputLGain, {3.0, 0.0}},
      {kOutputRGain, {-3.0, 0.0}},
      {kPhase, {1, 0}},
      {kFilterBypass, {1, 0}},
      {kHold, {1, 0}},
      {kAnalyzerMode, {1, 4, 0}},
      {kLevmatchLiteMode, {1, 2, 0}},
      {kLevmatchLiteGain, {-3.0, 0.0}},
      {BandParamIndex(kFilter_Active, band), {0, 1}},
      {BandParamIndex(kFilter_Type, band), {12, 0}},
      {BandParamIndex(kFilter_Source, band), {1, 4, 0}},
      {BandParamIndex(kFilter_Slope, band), {3, 0}},
      {BandParamIndex(kFilter_Gain, band), {12.0, -6.0}},
      {BandParamIndex(kFilter_Freq, band), {500.0, 3000.0}},
      {BandParamIndex(kFilter_Q, band), {0.5, 2.0}},
      {BandParamIndex(kFilter_Solo, band), {1, 0}},
  };
  auto settle = [&] {
    const int until = blocks.load() + 2;
    while (blocks.load() < until) std::this_thread::yield();
  };
  for (const Change& c : changes) {
    for (double v : c.values) {
      road.Set(c.index, v);
      settle();
    }
  }
  // A FIR mode at 2x, then new rates (each a reset that rebuilds the engine) while the
  // blocks go on.
  road.Set(kFilterMode, 5);
  road.Set(kos_mode, 1);
  for (double rate : {44100.0, 96000.0, 48000.0}) {
    road.Plug().SetSampleRate(rate);
    settle();
  }
  // The host's reset, with the FIR engine and the oversampler in the road and without.
  road.Plug().OnHostReset();
  settle();
  road.Set(kFilterMode, 0);
  road.Set(kos_mode, 0);
  road.Plug().OnHostReset();
  settle();
  done = true;
  audio.join();
  EXPECT_EQ(nonFinite.load(), 0);
}

}  // namespace
