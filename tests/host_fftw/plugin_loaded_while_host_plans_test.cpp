// A host that uses FFTW itself (this program links the shared libfftw3) plans transforms on
// one thread in a loop while two other threads load the built plug-in, each with an
// instance that it initialises in a FIR mode and switches through others (between them,
// every FIR mode). Neither may find the other inside its planner: the plug-in's instances
// plan one at a time among themselves, and the host plans without knowing of them. Each
// run is a child process with a time limit, so that a crash or a hang fails the test
// instead of ending or stalling it.
#include <gtest/gtest.h>
#include <fftw3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/param_ids.h"
#include "tests/support/hosted_component.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::HostedComponent;

constexpr unsigned kTimeLimitSeconds = 120;
constexpr uint32_t kBlock = 256;
constexpr int kFirModes[] = {1, 2, 3, 4, 5, 6};

// The host's own work: plans, runs and checks a real transform of ones (its DC bin is the
// length, exactly) until told to stop. Returns the number of wrong results.
long PlanUntilStopped(const std::atomic<bool>& stop, std::atomic<bool>& planned) {
  constexpr int kLargest = 1 << 14;
  std::vector<double> in(kLargest, 1.0);
  fftw_complex* out = fftw_alloc_complex(kLargest / 2 + 1);
  long wrong = 0;
  for (int i = 0; !stop.load(); ++i) {
    const int n = 16 << (i % 11);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out, FFTW_ESTIMATE);
    if (!plan) {
      ++wrong;
      continue;
    }
    fftw_execute(plan);
    if (out[0][0] != double(n) || out[0][1] != 0.0) ++wrong;
    fftw_destroy_plan(plan);
    planned.store(true);
  }
  fftw_free(out);
  return wrong;
}

// The plug-in's side: one instance, initialised in the FIR mode kFirModes[first] and then
// switched to every `step`-th mode after it, rendering a block in each. Returns the number
// of calls that failed.
int BuildFirModes(size_t first, size_t step) {
  int failures = 0;
  auto expect = [&](bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "%s\n", what.c_str());
    ++failures;
  };
  HostedComponent plugin(PLENDOR_PLUGIN_PATH);
  if (plugin.OpenStatus() != kPvNoErr) {
    std::fprintf(stderr, "the plug-in did not open\n");
    return 1;
  }
  expect(plugin.SetChannels(2) == kPvNoErr, "channels refused");
  expect(plugin.SetMaximumFrames(kBlock) == kPvNoErr, "block size refused");
  expect(plugin.SetSampleRate(48000.0) == kPvNoErr, "rate refused");
  expect(plugin.SetParameter(kFilter_Active, 1.0) == kPvNoErr, "band refused");
  for (size_t m = first; m < std::size(kFirModes); m += step) {
    const int mode = kFirModes[m];
    const std::string inMode = " in filter mode " + std::to_string(mode);
    expect(plugin.SetParameter(kFilterMode, mode) == kPvNoErr, "refused" + inMode);
    if (m == first) expect(plugin.Initialize() == kPvNoErr, "not initialised" + inMode);
    std::vector<float> left;
    expect(plugin.RenderOnce(kBlock, &left) == kPvNoErr, "no render" + inMode);
    bool finite = true;
    for (float v : left) finite = finite && std::isfinite(v);
    expect(finite, "output not finite" + inMode);
  }
  expect(plugin.Uninitialize() == kPvNoErr, "not uninitialised");
  return failures;
}

// The child's whole run; its exit code is 0 when everything held.
[[noreturn]] void RunHostAndPlugin() {
  alarm(kTimeLimitSeconds);
  std::atomic<bool> stop{false}, planned{false};
  long wrongPlans = 0;
  std::thread host([&] { wrongPlans = PlanUntilStopped(stop, planned); });
  // The plug-in loads while the host is inside its planner, as it is most of the time.
  while (!planned.load()) std::this_thread::yield();
  int failures[2] = {};
  std::thread first([&] { failures[0] = BuildFirModes(0, 2); });
  std::thread second([&] { failures[1] = BuildFirModes(1, 2); });
  first.join();
  second.join();
  stop.store(true);
  host.join();
  if (wrongPlans) std::fprintf(stderr, "%ld of the host's transforms were wrong\n", wrongPlans);
  _exit(failures[0] + failures[1] == 0 && wrongPlans == 0 ? 0 : 1);
}

// How the child ended, in words; empty when it ended well.
std::string WhatWentWrong(int status) {
  if (WIFEXITED(status))
    return WEXITSTATUS(status) == 0 ? "" : "failures (printed above)";
  if (WTERMSIG(status) == SIGALRM) return "no end within " + std::to_string(kTimeLimitSeconds) + " s (a hang)";
  return std::string("died by ") + strsignal(WTERMSIG(status));
}

TEST(HostFftw, HostPlansWhileThePluginLoadsAndBuildsItsFirModes) {
  testsupport::ScopedUserDataHome home;
  // Each run loads the plug-in once; a shared planner fails most runs, rarely none of three.
  for (int run = 0; run < 3; ++run) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) RunHostAndPlugin();
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string wrong = WhatWentWrong(status);
    ASSERT_TRUE(wrong.empty()) << "run " << run << ": " << wrong;
  }
}

}  // namespace
