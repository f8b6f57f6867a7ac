// The display's main-thread work per frame (about 47 a second at 48 kHz): receiving and
// analysing one frame, and redrawing the display with both live curves, their peak
// holds, the summed response and the reference; then with the spectrogram; then on
// editors of 1744 x 1264 and 2616 x 1896. The plug-in is real (its response and reference
// callbacks), the context draws with Cairo, its large drawing shared out between the
// machine's drawing threads, and again on the editor's thread alone ("one thread"). Goal: a
// redraw at 2616 x 1896 within 6 ms. Each figure also comes as the least of its repetitions
// (_min), the one least disturbed by other work on a shared machine.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/plendor_v4.h"
#include "display/control_tags.h"
#include "display/spectrum_control.h"
#include "platform/graphics/igraphics.h"
#include "tests/display/spectrum_control_probe.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

IVStyle DisplayStyle() {
  IVStyle s;
  s.showLabel = s.showValue = s.drawFrame = s.drawShadows = false;
  s.colors[kFG] = IColor(255, 30, 34, 38);
  s.colors[kHL] = IColor(255, 240, 240, 240);
  s.labelText = IText(16.f, IColor(255, 127, 127, 127), "Roboto-Regular");
  return s;
}

// The plug-in in a folder of its own, its editor open headless with the display alone.
class Bench {
 public:
  Bench(int width, int height, bool spectrogram, int resolution) {
    char dir[] = "/tmp/plendor-bench-XXXXXX";
    mHome = mkdtemp(dir);
    setenv("XDG_DATA_HOME", mHome.c_str(), 1);
    // The fonts the build copies beside the libraries.
    const std::string fonts = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/../lib/resources";
    setenv("PLENDOR_RESOURCE_DIR", fonts.c_str(), 0);
    plug = std::make_unique<PlendorV4>(InstanceInfo{});
    plug->SetSampleRate(48000.0);
    plug->SetBlockSize(512);
    plug->OnHostInitialize();
    plug->mMakeGraphicsFunc = [this, width, height]() -> IGraphics* { return new IGraphics(*plug, width, height); };
    plug->mLayoutFunc = [this](IGraphics* ui) {
      ui->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
      control = static_cast<SpectrumDisplayControl*>(
          ui->AttachControl(plug->MakeSpectrumControl(DisplayStyle()), kCtrlTagSpectrum));
      plug->SetEditorBuiltForTesting();
    };
    plug->OpenEditor();
    if (width > 872) {
      control->SetTargetAndDrawRECTs(IRECT(92.f, 84.f, float(width) - 82.f, float(height) - 204.f));
      control->OnResize();
    }
    Set(kOnlineUpdateCheck, 0);
    Set(kShowAddEQCurves, 0);
    Set(kShowMax, 1);
    Set(kShowReference, 1);
    Set(kAnalyzerResolution, resolution);
    Set(kShowSpectrogram, spectrogram ? 1 : 0);
    const double freqs[4] = {80.0, 400.0, 2500.0, 9000.0};
    for (int b = 2; b < 6; ++b) {
      Set(BandParamIndex(kFilter_Freq, b), freqs[b - 2]);
      Set(BandParamIndex(kFilter_Gain, b), b % 2 ? 6.0 : -4.0);
      Set(BandParamIndex(kFilter_Active, b), 1);
    }
    frame = std::make_unique<SpectrumFrame>();
    frame->controlTag = kCtrlTagSpectrum;
    frame->sampleRate = 48000.f;
    frame->size1 = frame->size2 = 1024;
    for (int i = 0; i < 64; ++i) Frame();  // a full analysis window, the layer and caches made
    Draw();
  }
  ~Bench() {
    plug.reset();
    std::filesystem::remove_all(mHome);
  }
  void Set(int idx, double v) { plug->SetParameterFromUI(idx, plug->GetParam(idx)->ToNormalized(v), true); }
  void Frame() {
    for (int i = 0; i < 1024; ++i, ++mSample) {
      const double t = double(mSample) / 48000.0;
      frame->samples[0][i] = float(0.2 * std::sin(2.0 * kPi * 440.0 * t) + 0.05 * std::sin(2.0 * kPi * 3100.0 * t));
      frame->samples[2][i] = 0.8f * frame->samples[0][i];
    }
    plug->GetUI()->SendControlMsgFromDelegate(kCtrlTagSpectrum, 0, int(sizeof(SpectrumFrame)), frame.get());
  }
  void Draw() {
    control->SetDirty(false);
    IRECT region;
    plug->GetUI()->DrawDirty(region);
  }

  std::unique_ptr<PlendorV4> plug;
  SpectrumDisplayControl* control = nullptr;
  std::unique_ptr<SpectrumFrame> frame;

 private:
  std::string mHome;
  long mSample = 0;
};

double Least(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{872, 632}, {1744, 1264}, {2616, 1896}};

std::string SizeName(const Size& s) { return std::to_string(s.width) + " x " + std::to_string(s.height); }

// Receiving and analysing one frame (both live channels) at each analyser resolution.
void BM_DisplayFrameAnalysis(benchmark::State& state) {
  Bench b(872, 632, false, int(state.range(0)));
  for (auto _ : state) b.Frame();
  state.SetLabel(std::to_string(b.control->Analyser().mNumBins) + " bins");
}
BENCHMARK(BM_DisplayFrameAnalysis)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// One redraw of the display, at each size, with the drawing threads and without.
void BM_DisplayRedraw(benchmark::State& state) {
  const Size size = kSizes[state.range(0)];
  const bool spectrogram = state.range(1) != 0;
  const bool alone = state.range(2) != 0;
  Bench b(size.width, size.height, spectrogram, 1);
  if (alone) b.plug->GetUI()->SetDrawingThreads(0);
  for (auto _ : state) {
    SpectrumControlProbe{*b.control}.Analyser().mNewData = true;  // a spectrogram row per drawing, as with a new frame
    b.Draw();
  }
  state.SetLabel(SizeName(size) + (spectrogram ? ", spectrogram" : ", curves") + (alone ? ", one thread" : ""));
}
BENCHMARK(BM_DisplayRedraw)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMicrosecond);

// The goal: a frame's analysis and a full redraw within 5 ms at 872 x 632, 8192 bins.
void BM_DisplayFrameAndRedraw(benchmark::State& state) {
  Bench b(872, 632, state.range(0) != 0, 1);
  for (auto _ : state) {
    b.Frame();
    b.Draw();
  }
  state.SetLabel(state.range(0) ? "8192 bins, spectrogram" : "8192 bins, curves");
}
BENCHMARK(BM_DisplayFrameAndRedraw)->Arg(0)->Arg(1)->ComputeStatistics("min", Least)->Unit(benchmark::kMicrosecond);

}  // namespace
