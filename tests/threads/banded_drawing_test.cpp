// Large fills, strokes, bitmaps and layers are drawn in bands of rows on several threads.
// The pictures must not depend on the number of threads, and must be Cairo's own: the
// same calls on a plain Cairo context give the same pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/band_painter.h"
#include "tests/graphics/graphics_fixture.h"  // WriteStrip

using namespace gfxtest;
using testsupport::FakeEditorDelegate;

namespace {

// At scale 1.5 the editor's surface is ceil(1800 - 1e-6) = 1800 by ceil(1200 - 1e-6) = 1200 device
// pixels. The same formula in PlainCairo and in the first test keeps the two pixel vectors the
// same length.
constexpr int kW = 1200, kH = 800;
// The clip's edges fall between device pixels at scale 1.5 (37 × 1.5 = 55.5). PlainCairo's floor
// and ceil widening therefore decides which edge pixels are covered.
const IRECT kClip(37.f, 21.f, 1163.f, 777.f);
// At scale 1.5 the layer is lround(800 × 1.5) = 1200 by lround(500 × 1.5) = 750 pixels. PlainCairo
// places it at device (300, 225).
const IRECT kLayerRect(200.f, 150.f, 1000.f, 650.f);
const IColor kPanel(255, 25, 26, 29);
const IColor kLine(255, 230, 230, 60);
const IColor kTop(31, 200, 120, 40), kBottom(0, 200, 120, 40);

// A wavy curve across the clip, as the display's spectrum: cubic pieces, then down to the
// bottom for its fill.
struct Curve {
  // x and y hold 301 points, for i from 0 to 300, spread evenly from kClip.L to kClip.R. Since
  // sin·cos stays within ±1, y stays between 100 and 700.
  std::vector<float> x, y;
  Curve() {
    for (int i = 0; i <= 300; ++i) {
      x.push_back(kClip.L + (kClip.R - kClip.L) * float(i) / 300.f);
      y.push_back(400.f + 300.f * std::sin(float(i) * 0.07f) * std::cos(float(i) * 0.011f));
    }
  }
  // Build is templated on its two callbacks. The same control points can then feed both the
  // IGraphics path calls and cairo_move_to/cairo_curve_to, so both pictures draw one geometry.
  template <class MoveTo, class CurveTo>
  void Build(MoveTo moveTo, CurveTo curveTo) const {
    moveTo(x[0], y[0]);
    // Each piece's first control point is offset (+1, +2) from the previous point, and its second
    // (−1, −2) from the next point.
    for (size_t i = 1; i < x.size(); ++i) curveTo(x[i - 1] + 1.f, y[i - 1] + 2.f, x[i] - 1.f, y[i] - 2.f, x[i], y[i]);
  }
};

// Builds the layer's bytes from x and y alone, wrapping through uint8_t. The editor and PlainCairo
// each build an identical copy.
std::vector<uint8_t> LayerPixels(int w, int h) {
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      // Alpha is 255 everywhere, so PlainCairo's premultiplied ARGB32 words take the colour bytes
      // unchanged.
      p[0] = uint8_t(x * 7), p[1] = uint8_t(y * 3), p[2] = uint8_t(x + y), p[3] = 255;  // opaque
    }
  return rgba;
}

// Draws the scene through the editor's context in one redraw of the whole editor.
class SceneControl : public IControl {
 public:
  // The control covers the whole editor, so one DrawDirty draws the whole scene.
  SceneControl(const Curve& c, IBitmap b) : IControl(IRECT(0.f, 0.f, float(kW), float(kH))), mCurve(c), mBitmap(b) {}
  // Set by Editor after construction, from the IGraphics that also draws the control.
  ILayerPtr layer;
  // PlainCairo repeats these draws in the same order, since each composites over the ones before
  // it: panel, bitmap, layer, gradient fill, stroke.
  void Draw(IGraphics& g) override {
    g.PathClipRegion(kClip);
    g.FillRect(kPanel, IRECT(0.f, 0.f, 700.f, float(kH)));
    g.DrawBitmap(mBitmap, IRECT(650.f, 60.f, 1150.f, 760.f), 1);  // padded far beyond its 40 x 30 px
    g.DrawLayer(layer);
    g.PathClear();
    mCurve.Build([&](float x, float y) { g.PathMoveTo(x, y); },
                 [&](float a, float b, float c, float d, float e, float f) { g.PathCubicBezierTo(a, b, c, d, e, f); });
    g.PathLineTo(kClip.R, float(kH));
    g.PathLineTo(kClip.L, float(kH));
    g.PathFill(IPattern::CreateLinearGradient(0.f, kClip.T, 0.f, kClip.B, {{kTop, 0.f}, {kBottom, 1.f}}));
    // The stroke gets a fresh path of the curve alone, without the two lines down to the bottom
    // that closed the fill.
    g.PathClear();
    mCurve.Build([&](float x, float y) { g.PathMoveTo(x, y); },
                 [&](float a, float b, float c, float d, float e, float f) { g.PathCubicBezierTo(a, b, c, d, e, f); });
    g.PathStroke(kLine, 3.f);
  }

 private:
  // A reference, so the Curve passed in must outlive the control. The test's curve lives across
  // every Editor call.
  const Curve& mCurve;
  IBitmap mBitmap;
};

// The editor's pixels after a full redraw of the scene.
std::vector<uint32_t> Editor(float scale, int threads, const std::string& png, const Curve& curve) {
  FakeEditorDelegate delegate;
  IGraphics g(delegate, kW, kH, 60, scale);
  g.SetDrawingThreads(threads);
  const IBitmap b = g.LoadBitmap(png.c_str(), 1, false, 1);
  EXPECT_TRUE(b.IsValid());
  auto* scene = new SceneControl(curve, b);
  // Same rounding as PlainCairo, so both sides build LayerPixels of equal size.
  const int lw = int(std::lround(kLayerRect.W() * scale)), lh = int(std::lround(kLayerRect.H() * scale));
  scene->layer = g.MakeLayer(kLayerRect, lw, lh);
  EXPECT_TRUE(scene->layer);
  const std::vector<uint8_t> rgba = LayerPixels(lw, lh);
  g.ReplaceLayerPixels(*scene->layer, rgba.data(), lw, lh);
  g.AttachControl(scene);
  IRECT region;
  g.DrawDirty(region);
  const ISurfaceInfo s = g.GetSurface();
  std::vector<uint32_t> px(size_t(s.width) * size_t(s.height));
  // Copied row by row because the surface's stride may exceed width × 4. The result is packed like
  // PlainCairo's.
  for (int y = 0; y < s.height; ++y)
    std::memcpy(&px[size_t(y) * size_t(s.width)], s.pixels + size_t(y) * size_t(s.stride), size_t(s.width) * 4);
  return px;
}

// The same scene with Cairo's own calls on one context, as the editor's context makes them.
std::vector<uint32_t> PlainCairo(float scale, const std::string& png, const Curve& curve) {
  const int w = int(std::ceil(kW * scale - 1e-6)), h = int(std::ceil(kH * scale - 1e-6));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, scale, scale);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
  // The surface starts opaque black, and every later draw composites over it.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  const auto rgba = [&](const IColor& c) {
    cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
  };
  // The editor's clips cover the device pixels they touch.
  const double l = std::floor(kClip.L * scale), t = std::floor(kClip.T * scale);
  // The rectangle is built in device space, then the scale is restored before clipping so that the
  // drawing after it is in points.
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, l, t, std::ceil(kClip.R * scale) - l, std::ceil(kClip.B * scale) - t);
  cairo_scale(cr, scale, scale);
  cairo_clip(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, 700, kH);
  rgba(kPanel);
  cairo_fill(cr);
  // The bitmap, its edges padded over the rest of the destination.
  cairo_surface_t* bmp = cairo_image_surface_create_from_png(png.c_str());
  cairo_save(cr);
  cairo_rectangle(cr, 650, 60, 500, 700);
  cairo_clip(cr);
  cairo_translate(cr, 650, 60);
  cairo_set_source_surface(cr, bmp, 0, 0);
  // PAD repeats the 40 × 30 bitmap's edge pixels over the rest of the 500 × 700 destination.
  // Without it, the area outside the bitmap would stay unpainted.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(bmp);
  // The layer, one pixel to one device pixel.
  const int lw = int(std::lround(kLayerRect.W() * scale)), lh = int(std::lround(kLayerRect.H() * scale));
  const std::vector<uint8_t> pixels = LayerPixels(lw, lh);
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, lw, lh);
  uint8_t* data = cairo_image_surface_get_data(layer);
  for (int y = 0; y < lh; ++y)
    for (int x = 0; x < lw; ++x) {
      const uint8_t* p = &pixels[(size_t(y) * size_t(lw) + size_t(x)) * 4];
      // ARGB32 words hold alpha in the top byte, then red, green and blue. p[0] to p[2] map to
      // red, green and blue.
      reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(cairo_image_surface_get_stride(layer)))[x] =
          0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  cairo_surface_mark_dirty(layer);
  cairo_save(cr);
  // The identity matrix and NEAREST filter place one layer pixel on one device pixel, at the
  // rounded device origin, without interpolation.
  cairo_identity_matrix(cr);
  const double lx = std::round(kLayerRect.L * scale), ly = std::round(kLayerRect.T * scale);
  cairo_rectangle(cr, lx, ly, lw, lh);
  cairo_clip(cr);
  cairo_set_source_surface(cr, layer, lx, ly);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(layer);
  // The fill under the curve, then its stroke.
  const auto build = [&] {
    // Each build starts from an empty path, so the stroke does not carry the fill's two closing
    // lines.
    cairo_new_path(cr);
    curve.Build([&](float x, float y) { cairo_move_to(cr, x, y); },
                [&](float a, float b, float c, float d, float e, float f) { cairo_curve_to(cr, a, b, c, d, e, f); });
  };
  build();
  cairo_line_to(cr, kClip.R, kH);
  cairo_line_to(cr, kClip.L, kH);
  cairo_pattern_t* grad = cairo_pattern_create_linear(0, kClip.T, 0, kClip.B);
  cairo_pattern_add_color_stop_rgba(grad, 0, kTop.R / 255.0, kTop.G / 255.0, kTop.B / 255.0, kTop.A / 255.0);
  cairo_pattern_add_color_stop_rgba(grad, 1, kBottom.R / 255.0, kBottom.G / 255.0, kBottom.B / 255.0,
                                    kBottom.A / 255.0);
  cairo_set_source(cr, grad);
  // Drops only this reference; the context holds the gradient as its source until cairo_fill.
  cairo_pattern_destroy(grad);
  cairo_fill(cr);
  build();
  rgba(kLine);
  cairo_set_line_width(cr, 3.0);
  // Miter joins and butt caps are set explicitly; they are also Cairo's defaults.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr);
  // Flushed before the surface's data is read directly.
  cairo_surface_flush(s);
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    std::memcpy(&px[size_t(y) * size_t(w)],
                cairo_image_surface_get_data(s) + size_t(y) * size_t(cairo_image_surface_get_stride(s)), size_t(w) * 4);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return px;
}

}  // namespace

TEST(BandedDrawing, ThePictureIsCairosOwnWhateverTheNumberOfThreads) {
  testsupport::TempDir dir;
  const std::string png = dir / "b.png";
  WriteStrip(png, 40, 30, {0x3366CC});
  const Curve curve;
  // Scale 1.5 puts the clip, layer and band edges between device pixels, where rounding
  // differences would show.
  for (float scale : {1.f, 2.f, 1.5f}) {
    SCOPED_TRACE(scale);
    const std::vector<uint32_t> plain = PlainCairo(scale, png, curve);
    // Zero threads draws without workers. That picture is the reference for 1 and 3 threads and
    // for plain Cairo.
    const std::vector<uint32_t> alone = Editor(scale, 0, png, curve);
    ASSERT_EQ(alone.size(), plain.size());
    for (int threads : {1, 3}) EXPECT_TRUE(Editor(scale, threads, png, curve) == alone) << threads << " threads";
    // The rows beside a band's edge too: a band draws beyond its rows as far as Cairo's
    // rasteriser reaches.
    const int w = int(std::ceil(kW * scale - 1e-6));
    int differing = 0, firstY = -1;
    for (size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == alone[i]) continue;
      // firstY is the row of the first differing pixel, from its index divided by the packed
      // width.
      if (differing++ == 0) firstY = int(i / size_t(w));
    }
    EXPECT_EQ(differing, 0) << "the first in row " << firstY;
  }
}

TEST(BandedDrawing, EveryBandMeetingTheRowsIsDrawnOnceAndClippedToItsRows) {
  constexpr int kRows = BandPainter::kBandRows;
  // Three whole bands plus 70 rows, so the surface's last band is cut short.
  constexpr int kHeight = 3 * kRows + 70;
  struct Case {
    int top, bottom, firstRow, endRow;  // asked; painted
  } cases[] = {
      {0, 1, 0, kRows},
      {kRows - 1, kRows + 1, 0, 2 * kRows},
      {kRows, 2 * kRows, kRows, 2 * kRows},
      {-50, 3 * kRows + 10, 0, kHeight},
      {3 * kRows + 5, 10000, 3 * kRows, kHeight},  // the surface ends mid-band
      {40, 40, 0, 0},                              // nothing asked, nothing drawn
  };
  // With 0 workers the caller draws every band; with 2, bands are shared.
  for (int workers : {0, 2}) {
    BandPainter painter(workers);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << workers << " workers, rows " << c.top << " to " << c.bottom);
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, kHeight);
      // Each band adds one to every pixel it may touch: a pixel drawn twice, or outside
      // its band, shows.
      painter.Paint(s, c.top, c.bottom, [](cairo_t* cr) {
        // ADD with alpha 1/255 raises each painted pixel's alpha byte by one. A pixel drawn twice
        // would read 0x02000000, and a pixel outside the painted rows stays 0.
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        cairo_set_source_rgba(cr, 0, 0, 0, 1.0 / 255.0);
        cairo_paint(cr);
      });
      cairo_surface_flush(s);
      for (int y = 0; y < kHeight; ++y) {
        // Column 3 stands for its row, since each paint covers whole rows.
        const uint32_t px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                              size_t(y) * size_t(cairo_image_surface_get_stride(s)))[3];
        // Case {kRows − 1, kRows + 1} meets bands 0 and 1, so rows 0 to 2·kRows − 1 read
        // 0x01000000 and the rest 0.
        const uint32_t expected = y >= c.firstRow && y < c.endRow ? 0x01000000u : 0u;
        ASSERT_EQ(px, expected) << "row " << y;
      }
      cairo_surface_destroy(s);
    }
  }
}

TEST(BandedDrawing, TheThreadsStartWhenADrawingFirstHasBandsToShare) {
  BandPainter painter(2);
  // Before any Paint there are no workers; they start lazily.
  EXPECT_EQ(painter.Workers(), 0);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 3 * BandPainter::kBandRows);
  const auto paint = [](cairo_t* cr) { cairo_paint(cr); };
  painter.Paint(s, 0, BandPainter::kBandRows, paint);  // one band: the caller's alone
  EXPECT_EQ(painter.Workers(), 0);
  // Two bands to share start both workers.
  painter.Paint(s, 0, 2 * BandPainter::kBandRows, paint);
  EXPECT_EQ(painter.Workers(), 2);
  cairo_surface_destroy(s);
}

TEST(BandedDrawing, AKeptBandStartsEachDrawingFromItsOwnState) {
  constexpr int kRows = BandPainter::kBandRows;
  const struct {
    const char* name;
    void (*first)(cairo_t*);
  } firsts[] = {
      {"leaves a clip, an operator and a transform",
       [](cairo_t* cr) {
         cairo_rectangle(cr, 0, 0, 1, 1);
         cairo_clip(cr);
         cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
         cairo_translate(cr, 3, 3);
       }},
      {"puts its context in error", [](cairo_t* cr) { cairo_scale(cr, 0, 0); }},
  };
  for (int workers : {0, 2}) {
    for (const auto& f : firsts) {
      SCOPED_TRACE(::testing::Message() << workers << " workers, a drawing that " << f.name);
      BandPainter painter(workers);
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 3 * kRows);
      // The first drawing meets all three bands, so every band context it used is left altered
      // before the second Paint.
      painter.Paint(s, 0, 3 * kRows, f.first);
      painter.Paint(s, 0, 3 * kRows, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
      });
      cairo_surface_flush(s);
      int unpainted = 0;
      for (int y = 0; y < 3 * kRows; ++y)
        for (int x = 0; x < 8; ++x)
          unpainted += reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                         size_t(y) * size_t(cairo_image_surface_get_stride(s)))[x] !=
                       0xFFFF0000u;
      EXPECT_EQ(unpainted, 0);
      cairo_surface_destroy(s);
    }
  }
}
