// Resizing and rescaling: limits, no-op repeats, the layout callback, OnRescale, bitmaps
// from the cache, the host's hook, and the corner resizer's drag.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "tests/graphics/graphics_fixture.h"

using namespace gfxtest;
using testsupport::FakeEditorDelegate;

namespace {

struct Rescaled : IControl {
  explicit Rescaled(int& count) : IControl(IRECT(0.f, 0.f, 10.f, 10.f)), mCount(count) {}
  void Draw(IGraphics&) override {}
  void OnRescale() override { ++mCount; }
  int& mCount;
};

struct Editor {
  FakeEditorDelegate delegate;
  IGraphics g{delegate, 872, 632};
  int rescales = 0, sizeChanges = 0;
  Editor() {
    g.SetSizeConstraints(872, 2616, 632, 1896);
    g.SetScaleConstraints(0.5f, 3.f);
    g.SetLayoutOnResize(true);
    g.AttachControl(new Rescaled(rescales));
    IGraphicsHostHooks hooks;
    hooks.sizeChanged = [this] { ++sizeChanges; };
    g.SetHostHooks(hooks);
  }
};

}  // namespace

TEST(Resize, SameSizeAndScaleTwiceDoesNothingTheSecondTime) {
  Editor e;
  e.g.Resize(1000, 700, 1.5f);
  EXPECT_EQ(e.delegate.layoutCalls, 1);
  EXPECT_EQ(e.rescales, 1);
  EXPECT_EQ(e.sizeChanges, 1);
  EXPECT_EQ(e.g.GetSurface().width, 1500);
  EXPECT_EQ(e.g.GetSurface().height, 1050);
  e.g.Resize(1000, 700, 1.5f);
  EXPECT_EQ(e.delegate.layoutCalls, 1);
  EXPECT_EQ(e.rescales, 1);
  EXPECT_EQ(e.sizeChanges, 1);
}

TEST(Resize, LimitsHold) {
  struct Case {
    int w, h;
    float s;
    int ew, eh;
    float es;
  } cases[] = {
      {100, 100, 0.1f, 872, 632, 0.5f},
      {9000, 9000, 10.f, 2616, 1896, 3.f},
      {-5, 700, 1.f, 872, 700, 1.f},
      {1000, 700, std::numeric_limits<float>::quiet_NaN(), 1000, 700, 1.f},
  };
  for (const Case& k : cases) {
    Editor e;
    e.g.Resize(k.w, k.h, k.s);
    EXPECT_EQ(e.g.Width(), k.ew);
    EXPECT_EQ(e.g.Height(), k.eh);
    EXPECT_FLOAT_EQ(e.g.GetDrawScale(), k.es);
  }
}

TEST(Resize, WithoutLayoutOnResizeTheLayoutIsNotRun) {
  Editor e;
  e.g.SetLayoutOnResize(false);
  e.g.Resize(900, 700, 1.f);
  EXPECT_EQ(e.delegate.layoutCalls, 0);
  EXPECT_EQ(e.rescales, 1);
}

TEST(Resize, EverythingIsRedrawnAfterwards) {
  Editor e;
  IRECT region;
  e.g.DrawDirty(region);
  EXPECT_FALSE(e.g.DrawDirty(region));
  e.g.Resize(900, 700, 2.f);
  ASSERT_TRUE(e.g.DrawDirty(region));
  EXPECT_EQ(region, IRECT(0.f, 0.f, 1800.f, 1400.f));
}

TEST(Resize, BitmapsReloadAtTheNewScaleFromTheCache) {
  testsupport::TempDir dir;
  ResourceDir res(dir.Path());
  WriteStrip(dir / "k.png", 10, 20, {0xFF0000, 0x00FF00});
  WriteStrip(dir / "k@2x.png", 20, 40, {0x0000FF, 0xFFFF00});
  Editor e;
  auto* knob = static_cast<IBSwitchControl*>(e.g.AttachControl(new IBSwitchControl(5.f, 5.f, e.g.LoadBitmap("k.png", 2))));
  EXPECT_EQ(knob->GetBitmap().GetScale(), 1);
  const BitmapData* oneX = knob->GetBitmap().GetData();
  e.g.Resize(872, 632, 2.f);
  EXPECT_EQ(knob->GetBitmap().GetScale(), 2);
  EXPECT_FLOAT_EQ(knob->GetBitmap().FW(), 10.f);
  const BitmapData* twoX = knob->GetBitmap().GetData();
  // Both files are decoded once: deleting them changes nothing on the way back and forth.
  std::remove((dir / "k.png").c_str());
  std::remove((dir / "k@2x.png").c_str());
  e.g.Resize(872, 632, 1.f);
  EXPECT_EQ(knob->GetBitmap().GetData(), oneX);
  e.g.Resize(872, 632, 2.5f);
  EXPECT_EQ(knob->GetBitmap().GetData(), twoX);
}

TEST(Resize, ScreenScaleMultipliesTheSurface) {
  Editor e;
  e.g.SetScreenScale(2.f);
  e.g.Resize(872, 632, 1.5f);
  EXPECT_FLOAT_EQ(e.g.GetTotalScale(), 3.f);
  EXPECT_EQ(e.g.GetSurface().width, 2616);
}

// The surface holds the device pixels the editor covers whole, and a full redraw covers
// every one of them: a pixel the edge only begins would show the black beneath as a dark
// seam (1.7 x 872 is 1482.4). A scale such as 1.7, which a float holds a hair off, neither
// adds nor drops a pixel where the product is whole.
TEST(Resize, TheSurfaceIsTheEditorsWholePixelsAndAFullRedrawCoversThem) {
  struct Case {
    int w, h, hundredths;
  } cases[] = {{900, 700, 170}, {880, 640, 110}, {872, 632, 110}, {1000, 700, 125}, {873, 633, 133},
               {1200, 900, 70}, {2000, 1500, 290}, {872, 632, 170}, {2615, 1895, 170}, {1001, 701, 50}};
  for (const Case& k : cases) {
    Editor e;
    std::vector<std::string> log;
    auto* ground = e.g.AttachControl(new LogControl(e.g.GetBounds(), log));
    e.g.Resize(k.w, k.h, float(k.hundredths) / 100.f);
    ground->SetTargetAndDrawRECTs(e.g.GetBounds());
    // In whole hundredths, as the scale was meant: the pixels a length covers whole.
    const auto pixels = [&](int units) { return units * k.hundredths / 100; };
    const std::string what = std::to_string(k.w) + "x" + std::to_string(k.h) + " at " +
                             std::to_string(k.hundredths) + "%";
    const auto& surface = e.g.GetSurface();
    ASSERT_EQ(surface.width, pixels(k.w)) << what;
    ASSERT_EQ(surface.height, pixels(k.h)) << what;
    IRECT region;
    e.g.DrawDirty(region);
    const auto at = [&](int x, int y) {
      return *reinterpret_cast<const uint32_t*>(surface.pixels + size_t(y) * size_t(surface.stride) + size_t(x) * 4);
    };
    EXPECT_EQ(at(surface.width - 1, surface.height - 1), at(0, 0)) << what;
    EXPECT_EQ(at(surface.width - 1, 0), at(0, 0)) << what;
    EXPECT_EQ(at(0, surface.height - 1), at(0, 0)) << what;
  }
}

// A size Cairo cannot make a surface of leaves the context not ready with Cairo's reason;
// drawing and reading the pixels stay harmless, and a size it can make brings it back.
TEST(Resize, ASurfaceThatCannotBeMadeLeavesTheContextNotReadyUntilOneCan) {
  struct Case {
    int w, h;
    float scale;
    const char* pixels;
  } cases[] = {
      {40000, 10, 1.f, "40000 x 10 px"},
      {10, 40000, 1.f, "10 x 40000 px"},
      {20000, 10, 2.f, "40000 x 20 px"},
  };
  for (const Case& c : cases) {
    FakeEditorDelegate delegate;
    std::vector<std::string> log;
    IGraphics g(delegate, c.w, c.h, 60, c.scale);
    g.AttachControl(new LogControl(IRECT(0.f, 0.f, 10.f, 10.f), log));
    EXPECT_FALSE(g.IsReady()) << c.pixels;
    const std::string& why = g.SurfaceError();
    EXPECT_NE(why.find(c.pixels), std::string::npos) << why;
    EXPECT_NE(why.find(cairo_status_to_string(CAIRO_STATUS_INVALID_SIZE)), std::string::npos) << why;
    IRECT region;
    g.DrawDirty(region);
    EXPECT_EQ(g.GetSurface().pixels, nullptr) << c.pixels;

    g.Resize(100, 80, 1.f);
    EXPECT_TRUE(g.IsReady()) << c.pixels;
    EXPECT_EQ(g.SurfaceError(), "") << c.pixels;
    EXPECT_EQ(g.GetSurface().width, 100) << c.pixels;
    EXPECT_NE(g.GetSurface().pixels, nullptr) << c.pixels;
  }
}

TEST(CornerResizer, DragChangesTheSizeOrTheScaleUntilRelease) {
  struct Case {
    EUIResizerMode mode;
    int w, h;
    float s;
  } cases[] = {
      {EUIResizerMode::Size, 972, 682, 1.f},
      {EUIResizerMode::Scale, 872, 632, 1.5f},
  };
  for (const Case& k : cases) {
    Editor e;
    e.g.AttachCornerResizer(new ICornerResizerControl(e.g.GetBounds(), 16.f), k.mode, true);
    const IMouseMod left(true, false);
    e.g.OnMouseDown(865.f, 625.f, left);
    EXPECT_TRUE(e.g.IsDragResizing());
    if (k.mode == EUIResizerMode::Size) {
      e.g.OnMouseDrag(972.f, 682.f, 107.f, 57.f, left);  // beyond the old edge: allowed
    } else {
      // Pointer at 1.5 x its press distance from the corner's origin, in both directions.
      e.g.OnMouseDrag(865.f * 1.5f, 625.f * 1.5f, 0.f, 0.f, left);
    }
    e.g.OnMouseUp(900.f, 650.f, left);
    EXPECT_FALSE(e.g.IsDragResizing());
    EXPECT_EQ(e.g.Width(), k.w);
    EXPECT_EQ(e.g.Height(), k.h);
    EXPECT_NEAR(e.g.GetDrawScale(), k.s, 1e-5);
    // The resizer follows the corner.
    EXPECT_EQ(e.g.GetCornerResizer()->GetRECT(), IRECT(float(k.w) - 16.f, float(k.h) - 16.f, float(k.w), float(k.h)));
    const int drags = e.delegate.layoutCalls;
    e.g.OnMouseDrag(1200.f, 900.f, 1.f, 1.f, left);  // after release: nothing
    EXPECT_EQ(e.delegate.layoutCalls, drags);
  }
}

TEST(CornerResizer, DoubleClickGoesBackToTheOpeningSizeAndScale) {
  Editor e;
  e.g.AttachCornerResizer(new ICornerResizerControl(e.g.GetBounds(), 16.f), EUIResizerMode::Size, true);
  e.g.Resize(1200, 800, 2.f);
  e.g.OnMouseDoubleClick(1195.f, 795.f, IMouseMod(true, false));
  EXPECT_EQ(e.g.Width(), 872);
  EXPECT_EQ(e.g.Height(), 632);
  EXPECT_FLOAT_EQ(e.g.GetDrawScale(), 1.f);
}
