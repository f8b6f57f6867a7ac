// Redrawing an editor-like scene with the graphics layer: a full-size background bitmap,
// 60 text labels and five 690-point curves stroked at 1 px, two of them also filled with
// a two-stop linear gradient. Timed: the curves alone redrawn (their control dirty: the
// plot region with the background and labels under it), and the whole scene; at the
// editor's base size and at its largest (both at scale 1).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics/igraphics.h"

namespace {

// A delegate with no parameters, whose callbacks all do nothing and whose GetParam returns null.
// It lets IGraphics run without a plugin behind it.
class NoPlugin : public IGEditorDelegate {
 public:
  int NParams() const override { return 0; }
  const IParam* GetParam(int) const override { return nullptr; }
  void SendParameterValueFromUI(int, double) override {}
  void SendCommandFromUI(int) override {}
  void BeginInformHostOfParamChangeFromUI(int) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}
  void GestureBeginFromUI() override {}
  void GestureEndFromUI() override {}
  void SetLastTouchedParamFromUI(int) override {}
  void LayoutUI(IGraphics*) override {}
};

// The built resources (fonts) beside this program's build: bin/../lib/resources.
std::string BuiltResources() {
  char exe[PATH_MAX];
  // readlink does not null-terminate the buffer, so the string is built from the returned length
  // n. If the call fails, "." contains no '/', rfind returns npos, and substr keeps "." whole,
  // giving "./../lib/resources".
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string(".");
  dir = dir.substr(0, dir.rfind('/'));
  return dir + "/../lib/resources";
}

// A background picture of the scene's size, written once to a temporary file.
std::string Background(int w, int h) {
  // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array. If it fails,
  // an empty path is returned.
  char folder[] = "/tmp/plendor_bench_XXXXXX";
  if (!mkdtemp(folder)) return "";
  const std::string path = std::string(folder) + "/background_" + std::to_string(w) + ".png";
  // The picture is a vertical two-stop gradient at full scene size. It is written as PNG and every
  // cairo object is released.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.12, 0.13, 0.15);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.05, 0.05, 0.06);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  return path;
}

class Curves : public IControl {
 public:
  // Five 690-point curves are precomputed in pixel y coordinates. sin * cos stays within [-1, 1],
  // so each y lies between T + 0.2H and T + 0.8H. k shifts both frequency and phase.
  explicit Curves(const IRECT& r) : IControl(r) {
    const int n = 690;
    for (int k = 0; k < 5; ++k) {
      std::vector<float> y(n);
      for (int i = 0; i < n; ++i) {
        const double t = double(i) / (n - 1);
        y[size_t(i)] = float(r.T + r.H() * (0.5 + 0.3 * std::sin(6.28318 * (t * (2 + k) + 0.1 * k)) *
                                                     std::cos(17.0 * t + k)));
      }
      mY.push_back(std::move(y));
    }
  }
  void Draw(IGraphics& g) override {
    // Clipping to the control's rectangle keeps the fill and strokes inside the plot region.
    g.PathClipRegion(mRECT);
    const int n = int(mY[0].size());
    // At base size the rectangle is 698 px wide, so dx = 698 / 689 ≈ 1.013 px.
    const float dx = mRECT.W() / float(n - 1);
    for (int k = 0; k < 5; ++k) {
      const std::vector<float>& y = mY[size_t(k)];
      const auto path = [&] {
        g.PathMoveTo(mRECT.L, y[0]);
        for (int i = 1; i < n; ++i) g.PathLineTo(mRECT.L + dx * float(i), y[size_t(i)]);
      };
      // The first two curves are closed along the bottom edge and filled with the gradient. The
      // path is then built again for the stroke.
      if (k < 2) {
        path();
        g.PathLineTo(mRECT.R, mRECT.B);
        g.PathLineTo(mRECT.L, mRECT.B);
        g.PathClose();
        g.PathFill(IPattern::CreateLinearGradient(0.f, mRECT.T, 0.f, mRECT.B,
                                                  {{IColor(160, 80, 160, 255), 0.f}, {IColor(0, 80, 160, 255), 1.f}}));
      }
      path();
      // The stroke colour changes with k, so the five curves are drawn in different colours.
      g.PathStroke(IColor(255, 200, 220 - 30 * k, 120 + 20 * k), 1.f);
    }
  }

 private:
  std::vector<std::vector<float>> mY;
};

struct Scene {
  NoPlugin plugin;
  IGraphics g;
  IControl* curves = nullptr;
  Scene(int w, int h) : g(plugin, w, h) {
    // The resource directory must be set before LoadFont so the font file can be found.
    setenv("PLENDOR_RESOURCE_DIR", BuiltResources().c_str(), 1);
    g.LoadFont("Verdana Bold", "verdanab.ttf");
    const std::string background = Background(w, h);
    g.AttachControl(new IBitmapControl(0.f, 0.f, g.LoadBitmap(background.c_str(), 1)));
    // Decoded and cached: the file is no longer needed.
    std::remove(background.c_str());
    // The temporary folder is the path up to its last '/'.
    rmdir(background.substr(0, background.rfind('/')).c_str());
    // These scale factors map the 872×632 layout to the requested size. At 2616×1896 both are 3.
    const float sx = float(w) / 872.f, sy = float(h) / 632.f;
    const IText label(12.f, IColor(255, 197, 198, 199), "Verdana Bold");
    for (int i = 0; i < 60; ++i) {
      // The labels form a grid of 10 columns by 6 rows. For example, i = 23 falls in column 3, row
      // 2, at (265, 500) at base size.
      const float x = (10.f + float(i % 10) * 85.f) * sx, y = (440.f + float(i / 10) * 30.f) * sy;
      char text[32];
      // For i = 23 this gives "-7.3 dB".
      std::snprintf(text, sizeof text, "%d.%d dB", i - 30, i % 10);
      g.AttachControl(new ITextControl(IRECT(x, y, x + 80.f, y + 20.f), text, label));
    }
    // At base size the curves' rectangle is (92, 84) to (790, 428).
    curves = g.AttachControl(new Curves(IRECT(92.f * sx, 84.f * sy, float(w) - 82.f * sx, 428.f * sy)));
    IRECT region;
    // This first full draw clears the pending dirty state, so the timed draws start from nothing
    // pending.
    g.DrawDirty(region);
  }
};

void BM_CurvesRedrawn(benchmark::State& state) {
  Scene scene(int(state.range(0)), int(state.range(1)));
  IRECT region;
  for (auto _ : state) {
    // Only the curves control is marked dirty, so each draw covers the plot region with whatever
    // lies under it.
    scene.curves->SetDirty(false);
    benchmark::DoNotOptimize(scene.g.DrawDirty(region));
  }
  // The region comes from the last DrawDirty call, giving the pixel area redrawn per iteration.
  state.counters["region_px"] = double(region.W() * region.H());
}

void BM_WholeSceneRedrawn(benchmark::State& state) {
  Scene scene(int(state.range(0)), int(state.range(1)));
  IRECT region;
  for (auto _ : state) {
    scene.g.SetAllControlsDirty();
    benchmark::DoNotOptimize(scene.g.DrawDirty(region));
  }
  state.counters["region_px"] = double(region.W() * region.H());
}

void BM_NothingDirty(benchmark::State& state) {
  Scene scene(int(state.range(0)), int(state.range(1)));
  IRECT region;
  // This measures the cost of a draw pass when nothing is pending.
  for (auto _ : state) benchmark::DoNotOptimize(scene.g.DrawDirty(region));
}

}  // namespace

// The scene runs at base size and at three times base size.
BENCHMARK(BM_CurvesRedrawn)->Args({872, 632})->Args({2616, 1896})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSceneRedrawn)->Args({872, 632})->Args({2616, 1896})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NothingDirty)->Args({872, 632})->Unit(benchmark::kMicrosecond);
