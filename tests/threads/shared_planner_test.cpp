// The plug-in's FFTW is one copy for all its instances, and a host may set instances up on
// several threads at once: their plans are made one at a time, whatever the threads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "tests/road_e2e/road_harness.h"

namespace {

using namespace roadtest;

TEST(SharedPlanner, InstancesSwitchingModesOnTwoThreads) {
  constexpr int kInstances = 2;
  std::vector<std::unique_ptr<Road>> roads;
  for (int i = 0; i < kInstances; ++i) {
    roads.push_back(std::make_unique<Road>(RoadConfig{48000.0, 256, 2, "Reaper", true, true}));
    roads.back()->SetBand(3, kBandType_APeak, 0, 1000.0, 6.0, 1.0);
  }
  const int modes[] = {1, 4, 2, 5, 0, 3, 6, 0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kInstances; ++i)
    threads.emplace_back([&, i] {
      for (int mode : modes) roads[size_t(i)]->Set(kFilterMode, mode);
    });
  for (auto& t : threads) t.join();
  // Each still plays: its last mode is "Zero Latency" with one band.
  for (auto& road : roads) {
    const Channels out = road->RenderDouble({Impulse(256, 0), Impulse(256, 0)});
    double energy = 0.0;
    for (double v : out[0]) energy += v * v;
    EXPECT_TRUE(std::isfinite(energy));
    EXPECT_GT(energy, 0.5);
  }
}

}  // namespace
