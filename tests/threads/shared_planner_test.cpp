// FFTW's planner belongs to the whole process: a host (or another plug-in) plans its own
// transforms on its own threads, without any lock of ours, while an instance builds the
// engines of its FIR modes.
#include <gtest/gtest.h>
#include <fftw3.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/road_e2e/road_harness.h"

namespace {

using namespace roadtest;

TEST(SharedPlanner, AHostPlanningItsOwnFftsWhileModesSwitch) {
  Road road({48000.0, 256, 2, "Reaper", true, true});
  road.SetBand(3, kBandType_APeak, 0, 1000.0, 6.0, 1.0);
  std::atomic<bool> done{false};
  std::atomic<int> plans{0}, failed{0};
  std::thread host([&] {
    std::vector<double> in(1024, 0.0);
    std::vector<fftw_complex> out(513);
    for (int i = 0; !done.load(); ++i) {
      const int n = 16 << (i % 7);
      fftw_plan p = fftw_plan_dft_r2c_1d(n, in.data(), out.data(), FFTW_ESTIMATE);
      if (p == nullptr) {
        failed.fetch_add(1);
        continue;
      }
      fftw_destroy_plan(p);
      plans.fetch_add(1);
    }
  });
  const int modes[] = {1, 4, 2, 5, 0, 3, 6, 0};
  for (int round = 0; round < 2; ++round)
    for (int mode : modes) road.Set(kFilterMode, mode);
  done = true;
  host.join();
  EXPECT_GT(plans.load(), 0);
  EXPECT_EQ(failed.load(), 0) << "plans the host's planner could not make";
  // The instance still plays: its last mode is "Zero Latency" with one band.
  const Channels out = road.RenderDouble({Impulse(256, 0), Impulse(256, 0)});
  double energy = 0.0;
  for (double v : out[0]) energy += v * v;
  EXPECT_TRUE(std::isfinite(energy));
  EXPECT_GT(energy, 0.5);
}

}  // namespace
