// What an editor draws 60 times a second must not churn the heap.
// - The drawing calls and a redraw allocate nothing of their own: operator new, counted in
//   every thread, stays at zero, also at the larger size, where the large drawing is shared
//   out in bands between the editor's thread and the drawing threads.
// - Cairo allocates inside its calls (a gradient's pattern, a path copied into each band,
//   its rasteriser's and stroker's buffers, pixman's images), as it does on one context,
//   and for each band that reads a bitmap or layer, the surface it reads it through. The
//   bands keep their own surfaces and contexts while the editor's size holds, so a large
//   opaque fill, where Cairo itself allocates nothing per band, costs the same mallocs
//   (counted in every thread) in 2 bands as in 8.
#include <gtest/gtest.h>

#include "platform/graphics/band_painter.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/malloc_counter.h"

using namespace gfxtest;
using testsupport::FakeEditorDelegate;

class DrawingAllocations : public ::testing::TestWithParam<int> {};

TEST_P(DrawingAllocations, DrawingCallsAndRedrawsAllocateNothing) {
  const float k = float(GetParam());  // the editor's size, in multiples of 300 x 200
  testsupport::TempDir dir;
  ResourceDir res(BuiltResources());
  WriteStrip(dir / "f.png", 8, 16, {0xFF0000, 0x00FF00});
  FakeEditorDelegate d;
  IGraphics g(d, int(300.f * k), int(200.f * k));
  g.SetDrawingThreads(2);
  ASSERT_TRUE(g.LoadFont("Verdana Bold", "verdanab.ttf"));
  const IBitmap b = g.LoadBitmap((dir / "f.png").c_str(), 2);
  ASSERT_TRUE(b.IsValid());
  g.StartLayer(nullptr, IRECT(0.f, 0.f, 20.f, 20.f));
  ILayerPtr layer = g.EndLayer();
  ILayerPtr rows = g.MakeLayer(IRECT(30.f, 0.f, 50.f, 20.f), 20, 40);
  ASSERT_TRUE(rows);
  std::vector<uint8_t> rgba(20 * 20 * 4, 200);
  auto* label = g.AttachControl(new ITextControl(IRECT(0.f, 0.f, 100.f, 20.f), "-12.5 dB", IText(12.f, COLOR_WHITE, "Verdana Bold")));
  auto* sw = g.AttachControl(new IBSwitchControl(150.f, 10.f, b));
  const IText text(12.f, COLOR_WHITE, "Verdana Bold");
  float xs[690], ys[690];
  for (int i = 0; i < 690; ++i) xs[i] = float(i) * 0.4f, ys[i] = 100.f + float(i % 7);
  const auto drawAll = [&] {
    g.PathClipRegion(IRECT(0.f, 0.f, 280.f * k, 190.f * k));
    g.FillRect(COLOR_GRAY, IRECT(0.f, 0.f, 50.f * k, 50.f * k));
    g.DrawText(text, "1.5k", IRECT(10.f, 10.f, 90.f, 30.f));
    IRECT r(0.f, 0.f, 100.f, 20.f);
    g.MeasureText(text, "20k", r);
    g.PathMoveTo(xs[0], ys[0]);
    for (int i = 1; i < 690; ++i) g.PathLineTo(xs[i], ys[i]);
    g.PathStroke(COLOR_WHITE, 1.f * k);
    g.PathConvexPolygon(xs, ys, 50);
    g.PathRect(IRECT(0.f, 0.f, 280.f * k, 190.f * k));
    g.PathFill(IPattern::CreateLinearGradient(0.f, 0.f, 0.f, 100.f, {{COLOR_WHITE, 0.f}, {COLOR_BLACK, 1.f}}));
    g.DrawBitmap(b, IRECT(200.f / k, 100.f / k, 208.f * k, 108.f * k), 2);
    g.ReplaceLayerPixels(*layer, rgba.data(), 20, 20);
    g.DrawLayer(layer);
    g.ReplaceLayerRows(*rows, rgba.data(), 20, 25, 2);
    g.DrawLayerRows(rows, 7, 20);
    g.DrawHorizontalLine(COLOR_WHITE, IRECT(0.f, 0.f, 100.f, 100.f), 0.5f);
    g.PathClipRegion();
  };
  IRECT region;
  drawAll();  // Cairo's caches warm up
  g.DrawDirty(region);
  testsupport::ProcessAllocationGuard guard;
  for (int k = 0; k < 3; ++k) {
    drawAll();
    label->SetDirty(false);
    sw->SetDirty(false);
    g.DrawDirty(region);
    g.DrawDirty(region);  // nothing dirty
  }
  EXPECT_EQ(guard.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DrawingAllocations, ::testing::Values(1, 4));

namespace {

class OpaqueFill : public IControl {
 public:
  using IControl::IControl;
  void Draw(IGraphics& g) override { g.FillRect(COLOR_GRAY, mRECT); }
};

}  // namespace

TEST(DrawingAllocations, TheBandsAllocateNothingOfTheirOwn) {
  constexpr int kRedraws = 4, kFewBands = 2, kMoreBands = 8;
  for (int threads : {0, 3}) {
    size_t mallocs[2] = {};
    for (int i = 0; i < 2; ++i) {
      const int bands = i == 0 ? kFewBands : kMoreBands;
      FakeEditorDelegate d;
      IGraphics g(d, 1200, bands * BandPainter::kBandRows);
      g.SetDrawingThreads(threads);
      auto* fill = g.AttachControl(new OpaqueFill(IRECT(0.f, 0.f, 1200.f, float(bands * BandPainter::kBandRows))));
      IRECT region;
      for (int k = 0; k < 2; ++k) {  // the threads start, Cairo's caches warm up
        fill->SetDirty(false);
        g.DrawDirty(region);
      }
      testsupport::MallocCounter counter;
      for (int k = 0; k < kRedraws; ++k) {
        fill->SetDirty(false);
        g.DrawDirty(region);
      }
      mallocs[i] = counter.OnThisThread() + counter.OnOtherThreads();
    }
    ASSERT_GT(mallocs[0], 0u) << "Cairo's copies of the clip and path went uncounted";
    // The same in any number of bands, give or take Cairo's caches of free objects, which
    // now and then miss when threads meet in them: fewer than one more per added band and
    // redraw, where a band's surface and context made again cost two in each of the
    // redraw's two large drawings (the black ground and the fill).
    EXPECT_LT(mallocs[1], mallocs[0] + size_t(kRedraws * (kMoreBands - kFewBands)))
        << threads << " threads: " << mallocs[0] << " mallocs in " << kRedraws << " redraws of " << kFewBands
        << " bands, " << mallocs[1] << " of " << kMoreBands;
  }
}
