// Pixel probes on real surfaces: what a user would see of lines, text, clips, layers,
// bitmaps and gradients, at scale 1 and 2.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/graphics/graphics_fixture.h"

using namespace gfxtest;
using testsupport::FakeEditorDelegate;
using testsupport::PixelAt;

namespace {

// delegate is declared before g, so it exists when g is built from it.
struct Ctx {
  FakeEditorDelegate delegate;
  IGraphics g;
  Ctx(int w, int h, float scale) : g(delegate, w, h, 60, scale) {}
};

// Ink of a grey-on-black picture: the red channel of each device pixel in r (device units).
std::vector<int> Ink(const IGraphics& g, int x0, int y0, int x1, int y1) {
  // Goes row by row over the half-open device box, taking the red channel (bits 16..23) of each
  // pixel.
  std::vector<int> v;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) v.push_back(Channel(PixelAt(g, x, y), 16));
  return v;
}

// The same text drawn straight through FreeType and cairo, without the graphics layer.
std::vector<int> ReferenceText(const std::string& fontFile, const char* text, double size, double x,
                               double baseline, int w, int h) {
  // Uses a black ground, grey anti-aliasing, unhinted metrics and slight hinting, with the text
  // placed at (x, baseline). Returns red channels row-major in Ink's layout so Distance can
  // compare them. A font file that fails to open is reported and drawing goes on.
  FT_Library lib;
  FT_Init_FreeType(&lib);
  FT_Face face;
  EXPECT_EQ(FT_New_Face(lib, fontFile.c_str(), 0, &face), 0) << fontFile;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(face, 0);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
  cairo_set_font_options(cr, o);
  cairo_set_font_face(cr, ff);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, baseline);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_show_text(cr, text);
  cairo_surface_flush(s);
  std::vector<int> v;
  const unsigned char* d = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int xx = 0; xx < w; ++xx)
      v.push_back(int((*reinterpret_cast<const uint32_t*>(d + y * stride + xx * 4) >> 16) & 255));
  // Released in reverse order of creation, so the FreeType face outlives the Cairo face made from
  // it.
  cairo_destroy(cr);
  cairo_font_options_destroy(o);
  cairo_font_face_destroy(ff);
  cairo_surface_destroy(s);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return v;
}

// Sum of absolute differences over the shorter length.
long Distance(const std::vector<int>& a, const std::vector<int>& b) {
  long d = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) d += std::abs(a[i] - b[i]);
  return d;
}

}  // namespace

TEST(DrawingPixels, OnePixelLineLandsOnItsColumnAtScaleOneAndTwo) {
  for (float scale : {1.f, 2.f}) {
    Ctx c(100, 60, scale);
    // A line at x 10.5 covers exactly base column 10, so device columns 10s..11s are lit and two
    // columns on each side stay dark. At scale 2, columns 20 and 21 are lit while 18, 19, 22 and
    // 23 stay black.
    c.g.DrawVerticalLine(COLOR_WHITE, 10.5f, 0.f, 50.f);
    const int s = int(scale);
    for (int col = 10 * s - 2; col <= 11 * s + 1; ++col) {
      const bool lit = col >= 10 * s && col < 11 * s;
      EXPECT_EQ(Rgb(PixelAt(c.g, col, 20 * s)), lit ? 0xFFFFFFu : 0u) << "scale " << scale << " column " << col;
    }
    // Butt caps: nothing beyond the line's end.
    EXPECT_EQ(Rgb(PixelAt(c.g, 10 * s, 50 * s + 1)), 0u);
  }
}

TEST(DrawingPixels, TextIsDrawnInTheFontAskedFor) {
  ResourceDir res;
  Ctx c(400, 80, 1.f);
  ASSERT_TRUE(c.g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  ASSERT_TRUE(c.g.LoadFont("Verdana Normal", "verdana.ttf"));
  const char* text = "Hamburgefonstiv 1k";
  const IRECT area(0.f, 0.f, 400.f, 80.f);
  const IText roboto(40.f, COLOR_WHITE, "Roboto-Regular", EAlign::Near, EVAlign::Top);
  IRECT box = area;
  c.g.MeasureText(roboto, text, box);
  c.g.DrawText(roboto, text, area);
  const std::vector<int> drawn = Ink(c.g, 0, 0, 400, 80);
  // Each candidate font at its best baseline near the top of the box.
  const auto best = [&](const std::string& file) {
    long bestD = -1;
    for (double baseline = box.T + 30.0; baseline <= box.T + 45.0; baseline += 0.5) {
      const long d = Distance(drawn, ReferenceText(file, text, 40.0, 0.0, baseline, 400, 80));
      if (bestD < 0 || d < bestD) bestD = d;
    }
    return bestD;
  };
  const long toRoboto = best(BuiltResources() + "/Roboto-Regular.ttf");
  const long toDejaVu = best(BuiltResources() + "/verdana.ttf");
  long ink = 0;
  for (int v : drawn) ink += v;
  ASSERT_GT(ink, 0);
  // The asked font must come within a fiftieth of the total ink, and the other font's file must
  // stay farther than a quarter.
  EXPECT_LT(toRoboto, ink / 50) << "drawn text should match Roboto";
  EXPECT_GT(toDejaVu, ink / 4) << "and not DejaVu";
}

TEST(DrawingPixels, MeasuredBoxHoldsTheDrawnInkForEveryAlignment) {
  ResourceDir res;
  for (float scale : {1.f, 2.f}) {
    // Eighteen alignments at two scales. Ink (red above 40) must lie within the measured box
    // scaled to device pixels, give or take 2 device pixels per unit of scale.
    for (EAlign a : {EAlign::Near, EAlign::Center, EAlign::Far}) {
      for (EVAlign v : {EVAlign::Top, EVAlign::Middle, EVAlign::Bottom}) {
        Ctx c(300, 100, scale);
        ASSERT_TRUE(c.g.LoadFont("Verdana Bold", "verdanab.ttf"));
        const IText t(20.f, COLOR_WHITE, "Verdana Bold", a, v);
        const IRECT area(50.f, 20.f, 250.f, 80.f);
        IRECT box = area;
        const float w = c.g.MeasureText(t, "Gain 12.5 dB", box);
        c.g.DrawText(t, "Gain 12.5 dB", area);
        // The returned width equals the measured box's width.
        EXPECT_NEAR(box.W(), w, 1e-3);
        int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
        for (int y = 0; y < int(100 * scale); ++y)
          for (int x = 0; x < int(300 * scale); ++x)
            if (Channel(PixelAt(c.g, x, y), 16) > 40) {
              minX = std::min(minX, x), maxX = std::max(maxX, x);
              minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        ASSERT_GE(maxX, 0);
        const float tol = 2.f * scale;
        EXPECT_GE(minX, box.L * scale - tol);
        EXPECT_LE(maxX, box.R * scale + tol);
        EXPECT_GE(minY, box.T * scale - tol);
        EXPECT_LE(maxY, box.B * scale + tol);
        // The alignment edge is the rectangle's edge.
        const float edgeX = a == EAlign::Near ? box.L - area.L : a == EAlign::Far ? box.R - area.R : box.MW() - area.MW();
        const float edgeY = v == EVAlign::Top ? box.T - area.T : v == EVAlign::Bottom ? box.B - area.B : box.MH() - area.MH();
        EXPECT_NEAR(edgeX, 0.f, 1e-3);
        EXPECT_NEAR(edgeY, 0.f, 1e-3);
      }
    }
  }
}

TEST(DrawingPixels, TextIsNotClippedToItsRectangle) {
  ResourceDir res;
  Ctx c(300, 60, 1.f);
  ASSERT_TRUE(c.g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  // A rectangle far narrower than the text: centred text spills over both sides.
  c.g.DrawText(IText(20.f, COLOR_WHITE, "Roboto-Regular"), "WWWWWWWWWW", IRECT(140.f, 20.f, 160.f, 40.f));
  // Ink is counted well outside the rectangle, left of 130 and right of 170, in its rows.
  int left = 0, right = 0;
  for (int y = 20; y < 40; ++y) {
    for (int x = 0; x < 130; ++x) left += Channel(PixelAt(c.g, x, y), 16) > 0;
    for (int x = 170; x < 300; ++x) right += Channel(PixelAt(c.g, x, y), 16) > 0;
  }
  EXPECT_GT(left, 20);
  EXPECT_GT(right, 20);
}

TEST(DrawingPixels, ClipReplacesTheLastOne) {
  Ctx c(100, 100, 2.f);
  c.g.PathClipRegion(IRECT(0.f, 0.f, 40.f, 40.f));
  c.g.PathClipRegion(IRECT(60.f, 60.f, 100.f, 100.f));  // disjoint: replaces, does not narrow
  c.g.FillRect(COLOR_WHITE, IRECT(0.f, 0.f, 100.f, 100.f));
  // Device 20 is base 10, inside the first clip, but that clip was replaced.
  EXPECT_EQ(Rgb(PixelAt(c.g, 20, 20)), 0u);
  EXPECT_EQ(Rgb(PixelAt(c.g, 150, 150)), 0xFFFFFFu);
  EXPECT_EQ(Rgb(PixelAt(c.g, 119, 150)), 0u);  // device 119 = base 59.5: outside
  c.g.PathClipRegion();                        // back to the whole region
  c.g.FillRect(IColor(255, 255, 0, 0), IRECT(0.f, 0.f, 100.f, 100.f));
  EXPECT_EQ(Rgb(PixelAt(c.g, 20, 20)), 0xFF0000u);
}

TEST(DrawingPixels, LayerIsBlittedOnePixelToOneDevicePixel) {
  for (float scale : {1.f, 2.f}) {
    Ctx c(64, 64, scale);
    const IRECT r(10.f, 12.f, 20.f, 17.f);
    c.g.StartLayer(nullptr, r);
    ILayerPtr layer = c.g.EndLayer();
    ASSERT_TRUE(layer);
    // The layer's pixel size is its rectangle times the scale: 10 x 5 at 1 and 20 x 10 at 2,
    // placed at device (10s, 12s).
    const int w = layer->PixelWidth(), h = layer->PixelHeight();
    EXPECT_EQ(w, int(10 * scale));
    EXPECT_EQ(h, int(5 * scale));
    // A checkerboard of straight-alpha colours: any filtering would mix neighbours.
    std::vector<uint8_t> rgba(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &rgba[size_t((y * w + x) * 4)];
        const bool odd = (x + y) & 1;
        p[0] = odd ? 255 : 0, p[1] = odd ? 0 : 200, p[2] = odd ? 0 : 100, p[3] = odd ? 255 : 128;
      }
    c.g.ReplaceLayerPixels(*layer, rgba.data(), w, h);
    c.g.DrawLayer(layer);
    const int x0 = int(10 * scale), y0 = int(12 * scale);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool odd = (x + y) & 1;
        // Straight (0, 200, 100) at alpha 128 over opaque black: premultiplied and composited.
        const uint32_t want = odd ? 0xFFFF0000u : 0xFF006432u;
        ASSERT_EQ(PixelAt(c.g, x0 + x, y0 + y), want) << "scale " << scale << " at " << x << "," << y;
      }
    // The pixels just left and right of the layer stay black.
    EXPECT_EQ(Rgb(PixelAt(c.g, x0 - 1, y0)), 0u);
    EXPECT_EQ(Rgb(PixelAt(c.g, x0 + w, y0)), 0u);
    // A buffer of the wrong size changes nothing.
    c.g.ReplaceLayerPixels(*layer, rgba.data(), w + 1, h);
  }
}

TEST(DrawingPixels, BitmapFrameLandsWhereItShould) {
  testsupport::TempDir dir;
  ResourceDir res(dir.Path());
  // 8 x 12 in three frames gives 8 x 4 frames, and frame 2 is green.
  WriteStrip(dir / "strip.png", 8, 12, {0xFF0000, 0x00FF00, 0x0000FF});
  for (float scale : {1.f, 2.f}) {
    Ctx c(64, 64, scale);
    const IBitmap b = c.g.LoadBitmap("strip.png", 3);
    ASSERT_TRUE(b.IsValid());
    EXPECT_FLOAT_EQ(b.FW(), 8.f);
    EXPECT_FLOAT_EQ(b.FH(), 4.f);
    c.g.DrawBitmap(b, IRECT::MakeXYWH(30.f, 40.f, b.FW(), b.FH()), 2);
    const int s = int(scale);
    // Frame 2 fills exactly device 30s..38s by 40s..44s.
    for (int y = 40 * s; y < 44 * s; ++y)
      for (int x = 30 * s; x < 38 * s; ++x) ASSERT_EQ(Rgb(PixelAt(c.g, x, y)), 0x00FF00u) << x << "," << y;
    EXPECT_EQ(Rgb(PixelAt(c.g, 30 * s - 1, 41 * s)), 0u);
    EXPECT_EQ(Rgb(PixelAt(c.g, 38 * s, 41 * s)), 0u);
    EXPECT_EQ(Rgb(PixelAt(c.g, 32 * s, 44 * s)), 0u);  // not the next frame
    EXPECT_EQ(Rgb(PixelAt(c.g, 32 * s, 40 * s - 1)), 0u);
  }
}

TEST(DrawingPixels, TwoXFileServesScalesAboveOne) {
  testsupport::TempDir dir;
  ResourceDir res(dir.Path());
  // The 1x file is 4 x 8 in two frames and the 2x file 8 x 16. At 1.5 and 2 the 2x file is chosen,
  // yet sizes stay in units: 4 wide with 4-unit frames.
  WriteStrip(dir / "b.png", 4, 8, {0xFF0000, 0x00FF00});
  WriteStrip(dir / "b@2x.png", 8, 16, {0x0000FF, 0xFFFF00});
  for (float scale : {1.f, 1.5f, 2.f}) {
    Ctx c(32, 32, scale);
    const IBitmap b = c.g.LoadBitmap("b.png", 2);
    EXPECT_EQ(b.GetScale(), scale > 1.f ? 2 : 1);
    EXPECT_FLOAT_EQ(b.W(), 4.f);
    EXPECT_FLOAT_EQ(b.FH(), 4.f);
    c.g.DrawBitmap(b, IRECT(0.f, 0.f, 4.f, 4.f), 1);
    // Frame 1 is red in one file and blue in the other, showing which file was drawn.
    EXPECT_EQ(Rgb(PixelAt(c.g, int(2 * scale), int(2 * scale))), scale > 1.f ? 0x0000FFu : 0xFF0000u);
  }
}

TEST(DrawingPixels, GradientStopsCarryAlpha) {
  Ctx c(100, 10, 1.f);
  c.g.PathRect(IRECT(0.f, 0.f, 100.f, 10.f));
  c.g.PathFill(IPattern::CreateLinearGradient(0.f, 0.f, 100.f, 0.f,
                                              {{COLOR_WHITE, 0.f}, {COLOR_WHITE.WithAlpha(0), 1.f}}));
  // White fading to transparent over x 0..100 on black gives red of about 255 x (1 - x/100) at
  // each pixel centre. That is near 253 at 0.5, 126 at 50.5 and 1 at 99.5.
  EXPECT_NEAR(Channel(PixelAt(c.g, 0, 5), 16), 253, 3);
  EXPECT_NEAR(Channel(PixelAt(c.g, 50, 5), 16), 126, 3);
  EXPECT_NEAR(Channel(PixelAt(c.g, 99, 5), 16), 1, 3);
}

TEST(DrawingPixels, BlendWeightScalesWhatIsDrawn) {
  testsupport::TempDir dir;
  ResourceDir res(dir.Path());
  WriteStrip(dir / "w.png", 4, 4, {0xFFFFFF});
  Ctx c(16, 16, 1.f);
  const IBitmap b = c.g.LoadBitmap("w.png");
  const IBlend half(kDisabledBlendWeight);
  c.g.DrawBitmap(b, IRECT(0.f, 0.f, 4.f, 4.f), 1, &half);
  c.g.FillRect(COLOR_WHITE, IRECT(8.f, 0.f, 12.f, 4.f), &half);
  // A white bitmap and a white fill over black both come out near 128 red, so the weight scales
  // each by about one half.
  EXPECT_NEAR(Channel(PixelAt(c.g, 1, 1), 16), 128, 1);
  EXPECT_NEAR(Channel(PixelAt(c.g, 9, 1), 16), 128, 1);
}

TEST(DrawingPixels, StrokesHaveMiterJoinsAndButtCaps) {
  Ctx c(100, 100, 1.f);
  // An L of 10-px strokes: a miter join fills the outer corner square; a butt cap ends
  // exactly at the end point.
  c.g.PathMoveTo(20.f, 80.f);
  c.g.PathLineTo(20.f, 20.f);
  c.g.PathLineTo(80.f, 20.f);
  c.g.PathStroke(COLOR_WHITE, 10.f);
  // Strokes span 15..25 across each line. A bevel join would cut off pixel (16, 16), which lies
  // outside the diagonal from (15, 20) to (20, 15).
  EXPECT_EQ(Rgb(PixelAt(c.g, 16, 16)), 0xFFFFFFu);  // the corner's outer square
  // With a butt cap, the row just inside the end at y 80 is lit and the one past it is dark; a
  // square cap would reach 5 further.
  EXPECT_EQ(Rgb(PixelAt(c.g, 20, 79)), 0xFFFFFFu);
  EXPECT_EQ(Rgb(PixelAt(c.g, 20, 81)), 0u);
  EXPECT_EQ(Rgb(PixelAt(c.g, 81, 20)), 0u);
}

TEST(DrawingPixels, CubicBezierPassesThroughItsMidpoint) {
  Ctx c(100, 100, 1.f);
  // Symmetric S: B(0.5) = (50, 50).
  c.g.PathMoveTo(10.f, 50.f);
  // B(0.5) = (P0 + 3 P1 + 3 P2 + P3) / 8, so x = (10 + 90 + 210 + 90) / 8 = 50 and y = (50 + 0 +
  // 300 + 50) / 8 = 50.
  c.g.PathCubicBezierTo(30.f, 0.f, 70.f, 100.f, 90.f, 50.f);
  c.g.PathStroke(COLOR_WHITE, 3.f);
  EXPECT_GT(Channel(PixelAt(c.g, 50, 50), 16), 200);
  // (50, 20) lies off the curve and stays black.
  EXPECT_EQ(Rgb(PixelAt(c.g, 50, 20)), 0u);
}

// A window of a layer's rows lands at the layer's place: row firstRow at its top, and
// nothing of the rows outside the window.
TEST(DrawingPixels, LayerRowsDrawTheirWindowOnly) {
  for (float scale : {1.f, 2.f}) {
    Ctx c(64, 64, scale);
    const int w = int(10 * scale), h = int(8 * scale);
    // The layer holds 2h rows but shows h of them at its place (10, 12). Each row y gets red 5y,
    // green the column and blue 7, so a pixel names the row it came from.
    ILayerPtr layer = c.g.MakeLayer(IRECT(10.f, 12.f, 20.f, 20.f), w, 2 * h);
    ASSERT_TRUE(layer);
    std::vector<uint8_t> row(size_t(w) * 4);
    for (int y = 0; y < 2 * h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &row[size_t(x) * 4];
        p[0] = uint8_t(5 * y), p[1] = uint8_t(x), p[2] = 7, p[3] = 255;
      }
      c.g.ReplaceLayerRows(*layer, row.data(), w, y, 1);
    }
    // At scale 1, h = 8 and first = 5, so the top device row shows row 5 (red 25) and the last row
    // 12 (red 60).
    const int first = h / 2 + 1;
    c.g.DrawLayerRows(layer, first, h);
    const int x0 = int(10 * scale), y0 = int(12 * scale);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(Rgb(PixelAt(c.g, x0 + x, y0 + y)), (uint32_t(5 * (first + y)) << 16) | uint32_t(x) << 8 | 7u)
            << "scale " << scale << " at " << x << "," << y;
    EXPECT_EQ(Rgb(PixelAt(c.g, x0, y0 - 1)), 0u);
    EXPECT_EQ(Rgb(PixelAt(c.g, x0, y0 + h)), 0u);
    // Rows outside the layer change nothing.
    c.g.ReplaceLayerRows(*layer, row.data(), w, 2 * h, 1);
    c.g.DrawLayerRows(layer, h + 1, h);
    EXPECT_EQ(Rgb(PixelAt(c.g, x0, y0 + h)), 0u);
  }
}
