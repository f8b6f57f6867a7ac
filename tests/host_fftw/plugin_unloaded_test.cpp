// A host that scans plug-ins loads and unloads the library again and again, without
// RTLD_NODELETE, now and then opening instances, building their FIR modes or drawing the
// editor headless. Each time, the library must leave nothing of its own behind: under
// AddressSanitizer, LeakSanitizer finds what only the unloaded library knew of.
//
// This host links no graphics library: those the plug-in draws with (cairo, pixman,
// FreeType, fontconfig) come and go with it unless the plug-in keeps them, and each load
// would leave their setup behind. It plans with its own libfftw3, whose plans and wisdom
// the plug-in's unloading must not touch.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fftw3.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/param_ids.h"
#include "tests/support/hosted_component.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::HostedComponent;
using testsupport::ScopedUserDataHome;

constexpr uint32_t kBlock = 256;
constexpr int kCycles = 20;

// The host's own transform, planned with measurement so that it leaves wisdom.
class HostTransform {
 public:
  explicit HostTransform(int n) : mN(n), mIn(size_t(n)), mOut(fftw_alloc_complex(size_t(n / 2 + 1))) {
    mPlan = fftw_plan_dft_r2c_1d(n, mIn.data(), mOut, FFTW_MEASURE);
  }
  ~HostTransform() {
    fftw_destroy_plan(mPlan);
    fftw_free(mOut);
  }
  HostTransform(const HostTransform&) = delete;
  HostTransform& operator=(const HostTransform&) = delete;

  // A transform of ones gives the length at DC, exactly.
  bool Works() {
    std::fill(mIn.begin(), mIn.end(), 1.0);
    fftw_execute(mPlan);
    return mOut[0][0] == double(mN) && mOut[0][1] == 0.0;
  }

 private:
  int mN;
  std::vector<double> mIn;
  fftw_complex* mOut;
  fftw_plan mPlan;
};

std::string HostWisdom() {
  char* text = fftw_export_wisdom_to_string();
  std::string wisdom = text ? text : "";
  std::free(text);
  return wisdom;
}

// One instance taken through what a scanning host, or a user trying the plug-in, does.
void UseInstance(HostedComponent& plugin, double firMode, bool editor) {
  ASSERT_EQ(plugin.OpenStatus(), kPvNoErr);
  ASSERT_EQ(plugin.SetParameter(kOnlineUpdateCheck, 0.0), kPvNoErr);
  ASSERT_EQ(plugin.SetParameter(kFilter_Active, 1.0), kPvNoErr);
  ASSERT_EQ(plugin.SetParameter(kFilterMode, firMode), kPvNoErr);
  ASSERT_EQ(plugin.SetUpToRender(kBlock, 48000.0), kPvNoErr);
  if (editor) {
    const float screenScale = 1.f;
    ASSERT_EQ(plugin.SetProperty(kPvPropertyEditorOpen, &screenScale, sizeof screenScale), kPvNoErr);
  }
  for (int b = 0; b < 3; ++b) {
    std::vector<float> left;
    ASSERT_EQ(plugin.RenderOnce(kBlock, &left), kPvNoErr);
    for (float v : left) ASSERT_TRUE(std::isfinite(v));
    ASSERT_EQ(plugin.SetProperty(kPvPropertyRunIdle, nullptr, 0), kPvNoErr);
    if (editor) {
      ASSERT_EQ(plugin.SetProperty(kPvPropertyEditorDraw, nullptr, 0), kPvNoErr);
    }
  }
  if (editor) {
    ASSERT_EQ(plugin.SetProperty(kPvPropertyEditorClose, nullptr, 0), kPvNoErr);
  }
  ASSERT_EQ(plugin.Uninitialize(), kPvNoErr);
}

bool LibraryIsLoaded() {
  void* handle = dlopen(PLENDOR_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

TEST(PluginUnloaded, LoadingAndUnloadingLeavesNothingOfThePluginBehind) {
  const struct {
    const char* use;
    int instances;
    double firMode;  // kFilterMode: 0 zero latency, 1 to 6 the FIR modes
    bool editor;
  } uses[] = {
      {"loaded only", 0, 0.0, false},
      {"an instance, zero latency", 1, 0.0, false},
      {"an instance in a FIR mode", 1, 1.0, false},
      {"two instances in FIR modes", 2, 1.0, false},
      {"an instance in a FIR mode with its editor drawn", 1, 4.0, true},
  };
  ScopedUserDataHome home;
  HostTransform hostTransform(4096);
  const std::string wisdom = HostWisdom();
  ASSERT_FALSE(wisdom.empty());
  ASSERT_FALSE(LibraryIsLoaded());

  for (int cycle = 0; cycle < kCycles; ++cycle) {
    const auto& use = uses[cycle % std::size(uses)];
    SCOPED_TRACE("cycle " + std::to_string(cycle) + ": " + use.use);
    if (use.instances == 0) {
      void* library = dlopen(PLENDOR_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
      ASSERT_NE(library, nullptr) << dlerror();
      EXPECT_NE(dlsym(library, "PlendorV4_Factory"), nullptr);
      dlclose(library);
    } else {
      std::vector<std::unique_ptr<HostedComponent>> instances;
      for (int i = 0; i < use.instances; ++i) {
        instances.push_back(std::make_unique<HostedComponent>(PLENDOR_PLUGIN_PATH, true));
        ASSERT_NO_FATAL_FAILURE(UseInstance(*instances.back(), use.firMode + i, use.editor));
      }
    }
    ASSERT_FALSE(LibraryIsLoaded()) << "the library stayed loaded after its last handle was closed";
  }

  EXPECT_TRUE(hostTransform.Works());
  EXPECT_EQ(HostWisdom(), wisdom) << "the plug-in's unloading touched the host's FFTW";
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "memory left behind by the unloaded library (report above)";
#endif
}

}  // namespace
