// The preset browser with 5000 presets in the user's folder: a press on the preset name
// rescans the folder and opens the menu. Goals: the browser opens within 50 ms when nothing
// in the folder changed (only changed files are read again), and a first scan of the 5000
// files takes at most 1 s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/plendor_v4.h"
#include "platform/graphics/igraphics.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPresets = 5000;

class SilentHostLink : public IPlugHostLink {
 public:
  void ParameterChanged(int) override {}
  bool HasLatencyListener() const override { return true; }
  void LatencyChanged() override {}
};

// A plug-in with its editor open, in a scratch user folder holding kPresets preset files.
struct BrowserBench {
  BrowserBench() {
    if (!std::getenv("PLENDOR_RESOURCE_DIR")) setenv("PLENDOR_RESOURCE_DIR", PLENDOR_RESOURCE_DIR_BUILT, 1);
    char folder[] = "/tmp/plendor-bench-presets-XXXXXX";
    if (mkdtemp(folder)) home = folder;
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    plug = std::make_unique<PlendorV4>(InstanceInfo{});
    plug->SetHostLink(&link);
    plug->SetSampleRate(48000.0);
    plug->SetBlockSize(512);
    plug->OnHostInitialize();
    const std::string first = plug->DataFolder() + "/p0000.qvp";
    plug->SavePresetFile(*plug, first, "Preset");
    for (int i = 1; i < kPresets; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/p%04d.qvp", i);
      fs::copy_file(first, plug->DataFolder() + name);
    }
    plug->OpenEditor();
  }
  ~BrowserBench() {
    plug->CloseEditor();
    plug->SetHostLink(nullptr);
    plug.reset();
    std::error_code ignored;
    fs::remove_all(home, ignored);
  }
  // A press on the preset name, as a user opens the browser.
  void Open() {
    IGraphics& g = *plug->GetUI();
    g.OnMouseDown(400.f, 18.f, IMouseMod(true, false));
    g.OnMouseUp(400.f, 18.f, IMouseMod(true, false));
  }
  void Close() { plug->GetUI()->OnKeyDown(kVK_ESCAPE, IMouseMod()); }
  SilentHostLink link;
  std::string home;
  std::unique_ptr<PlendorV4> plug;
};

void BM_BrowserOpensWithFolderUnchanged(benchmark::State& state) {
  BrowserBench b;
  b.Open();  // the first scan
  b.Close();
  for (auto _ : state) {
    b.Open();
    state.PauseTiming();
    if (b.plug->Presets().mFolder.size() != size_t(kPresets)) state.SkipWithError("presets missing");
    b.Close();
    state.ResumeTiming();
  }
  state.SetLabel("5000 presets, goal 50 ms");
}
BENCHMARK(BM_BrowserOpensWithFolderUnchanged)->Unit(benchmark::kMillisecond);

void BM_BrowserFirstScan(benchmark::State& state) {
  BrowserBench b;
  for (auto _ : state) {
    state.PauseTiming();
    b.plug->Presets().mFolder.clear();
    b.plug->Presets().mFolderMemory = PresetFolderMemory();
    state.ResumeTiming();
    b.plug->RescanUserPresets();
  }
  state.SetLabel("5000 presets, goal 1 s");
}
BENCHMARK(BM_BrowserFirstScan)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
