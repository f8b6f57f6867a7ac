// The drawing calls: Cairo under a base-to-device scale, text through cairo-ft.
#include <cairo-ft.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/graphics/banded_drawing.h"
#include "platform/graphics/graphics_state.h"
#include "platform/plug/utf8_repair.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Weight(const IBlend* blend) {
  if (!blend) return 1.0;
  const double w = blend->mWeight;
  return std::isfinite(w) ? std::clamp(w, 0.0, 1.0) : 1.0;
}

void SetColor(cairo_t* cr, const IColor& c, double weight) {
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0 * weight);
}

// Degrees clockwise from 12 o'clock to Cairo's radians (clockwise from 3 o'clock, y down).
double ToRadians(float degrees) { return (double(degrees) - 90.0) * kPi / 180.0; }

void ApplyStroke(cairo_t* cr, float thickness, const IStrokeOptions& o) {
  cairo_set_line_width(cr, thickness);
  cairo_set_line_join(cr, o.mJoin == ELineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                          : o.mJoin == ELineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(cr, o.mCap == ELineCap::Round    ? CAIRO_LINE_CAP_ROUND
                         : o.mCap == ELineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                      : CAIRO_LINE_CAP_BUTT);
  cairo_set_miter_limit(cr, o.mMiterLimit);
}

void AddRoundRect(cairo_t* cr, const IRECT& r, float cr_) {
  const double rad = std::clamp(double(cr_), 0.0, 0.5 * std::min(r.W(), r.H()));
  if (!(rad > 0.0)) {
    cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
    return;
  }
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.R - rad, r.T + rad, rad, -0.5 * kPi, 0.0);
  cairo_arc(cr, r.R - rad, r.B - rad, rad, 0.0, 0.5 * kPi);
  cairo_arc(cr, r.L + rad, r.B - rad, rad, 0.5 * kPi, kPi);
  cairo_arc(cr, r.L + rad, r.T + rad, rad, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

void AddTriangle(cairo_t* cr, float x1, float y1, float x2, float y2, float x3, float y3) {
  cairo_new_path(cr);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_line_to(cr, x3, y3);
  cairo_close_path(cr);
}

// The pattern as Cairo's source; a gradient is made per call (Cairo's own allocation).
void SetPattern(cairo_t* cr, const IPattern& p, double weight) {
  if (p.mType == EPatternType::Solid || p.mNStops < 2) {
    SetColor(cr, p.mNStops > 0 ? p.mStops[0].mColor : COLOR_TRANSPARENT, weight);
    return;
  }
  cairo_pattern_t* pat = p.mType == EPatternType::Linear
                             ? cairo_pattern_create_linear(p.x1, p.y1, p.x2, p.y2)
                             : cairo_pattern_create_radial(p.x1, p.y1, 0.0, p.x1, p.y1, p.r);
  for (int i = 0; i < p.mNStops; ++i) {
    const IColorStop& s = p.mStops[i];
    cairo_pattern_add_color_stop_rgba(pat, s.mOffset, s.mColor.R / 255.0, s.mColor.G / 255.0,
                                      s.mColor.B / 255.0, s.mColor.A / 255.0 * weight);
  }
  cairo_set_source(cr, pat);
  cairo_pattern_destroy(pat);
}

// Every fill and stroke of the context goes through here, so that the large ones share out.
void DrawPath(IGraphicsDrawState& d, bool stroke, const IPattern& pattern, double weight, bool preserve) {
  const auto source = [&](cairo_t* band) { SetPattern(band, pattern, weight); };
  if (stroke ? StrokeInBands(d, source) : FillInBands(d, source)) {
    if (!preserve) cairo_new_path(d.cr);
    return;
  }
  SetPattern(d.cr, pattern, weight);
  void (*draw)(cairo_t*) = stroke ? (preserve ? cairo_stroke_preserve : cairo_stroke)
                                  : (preserve ? cairo_fill_preserve : cairo_fill);
  draw(d.cr);
}

// The device pixels a length in base units begins (a layer's), reckoned in the scale's own
// single precision as the dirty areas are: in double, a scale such as 1.7f carries its float
// error over a whole pixel (900 x 1.7 gave 1531). Nothing, for a length that is not a
// positive number; at most a billion, which no surface reaches and an int holds.
int DevicePixelsOf(float units, float scale) {
  const float v = units * scale;
  return std::isfinite(v) && v > 0.f ? int(std::ceil(std::min(v, 1e9f))) : 0;
}

// The device pixels a length in base units covers whole: a pixel the editor's edge only
// begins would keep the black beneath as a dark seam along the right or bottom edge,
// whatever lies at the edge. Reckoned in the scale's own single precision, as a host does
// with the scale it is given; a product within a hair (less than half a level of colour
// left uncovered) below a whole pixel counts that pixel.
int WholeDevicePixelsOf(float units, float scale) {
  const float v = units * scale;
  return std::isfinite(v) && v > 0.f ? int(std::floor(std::min(v, 1e9f) + 1.f / 512.f)) : 0;
}

void FillWith(IGraphicsDrawState& d, const IColor& c, const IBlend* blend) {
  DrawPath(d, false, IPattern(c), Weight(blend), false);
}

void StrokeWith(IGraphicsDrawState& d, const IColor& c, const IBlend* blend, float thickness) {
  ApplyStroke(d.cr, thickness, IStrokeOptions());
  DrawPath(d, true, IPattern(c), Weight(blend), false);
}

}  // namespace

IGraphicsDrawState::~IGraphicsDrawState() {
  for (auto& f : fonts) cairo_font_face_destroy(f.second);
}

void IGraphics::MakeSurface() {
  IGraphicsDrawState& d = DrawState();
  d.layerCr.reset();
  d.layerSurface.reset();
  // The old pixels go before the new are made.
  d.cr = nullptr;
  d.mainCr.reset();
  d.surface.reset();
  const double ts = GetTotalScale();
  d.pixelW = std::max(1, WholeDevicePixelsOf(float(mWidth), float(ts)));
  d.pixelH = std::max(1, WholeDevicePixelsOf(float(mHeight), float(ts)));
  d.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, d.pixelW, d.pixelH));
  d.keptBeside.assign(size_t(2 * kEdgeReach) * (size_t(d.pixelW) + size_t(d.pixelH)), 0u);
  d.kept = {};
  d.mainCr.reset(cairo_create(d.surface));
  cairo_scale(d.mainCr, ts, ts);
  // Cairo's 4x4-sampled rasteriser: edges of 1-px curves look the same and cost a third.
  cairo_set_antialias(d.mainCr, CAIRO_ANTIALIAS_FAST);
  if (!d.fontOptions || cairo_font_options_status(d.fontOptions) != CAIRO_STATUS_SUCCESS) {
    d.fontOptions.reset(cairo_font_options_create());
    cairo_font_options_set_antialias(d.fontOptions, CAIRO_ANTIALIAS_GRAY);
    // Unhinted metrics keep text widths proportional to the scale.
    cairo_font_options_set_hint_metrics(d.fontOptions, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(d.fontOptions, CAIRO_HINT_STYLE_SLIGHT);
  }
  cairo_set_font_options(d.mainCr, d.fontOptions);
  d.cr = d.mainCr;
  d.region = d.redrawn = GetBounds();
  // Opaque black until something draws.
  cairo_set_source_rgb(d.mainCr, 0, 0, 0);
  cairo_paint(d.mainCr);

  // A failure leaves Cairo's inert objects in place: drawing does nothing, IsReady says no.
  cairo_status_t status = cairo_surface_status(d.surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_font_options_status(d.fontOptions);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_status(d.mainCr);
  d.surfaceError.clear();
  if (status != CAIRO_STATUS_SUCCESS)
    d.surfaceError = "the editor's surface of " + std::to_string(d.pixelW) + " x " + std::to_string(d.pixelH) +
                     " px could not be made: " + cairo_status_to_string(status);
}

const std::string& IGraphics::SurfaceError() const { return DrawState().surfaceError; }

bool IGraphics::IsReady() const {
  const IGraphicsDrawState& d = DrawState();
  return d.surface && cairo_surface_status(d.surface) == CAIRO_STATUS_SUCCESS && d.mainCr &&
         cairo_status(d.mainCr) == CAIRO_STATUS_SUCCESS;
}

ISurfaceInfo IGraphics::GetSurface() const {
  ISurfaceInfo info;
  const IGraphicsDrawState& d = DrawState();
  if (!d.surface) return info;
  cairo_surface_flush(d.surface);
  info.pixels = cairo_image_surface_get_data(d.surface);
  info.width = cairo_image_surface_get_width(d.surface);
  info.height = cairo_image_surface_get_height(d.surface);
  info.stride = cairo_image_surface_get_stride(d.surface);
  return info;
}

void IGraphics::SetDrawingThreads(int threads) {
  IGraphicsDrawState& d = DrawState();
  if (d.painter->WantedWorkers() != threads) d.painter = std::make_unique<BandPainter>(threads);
}

namespace {

// Copies the pixels of [x, x + w) x [y, y + h) out to `kept` or back from it; returns where
// the next rectangle's go.
uint32_t* CopyPixels(cairo_surface_t* s, int x, int y, int w, int h, uint32_t* kept, bool out) {
  unsigned char* data = cairo_image_surface_get_data(s);
  if (!data || w <= 0 || h <= 0) return kept;
  const int stride = cairo_image_surface_get_stride(s);
  for (int row = y; row < y + h; ++row, kept += w) {
    uint32_t* pixels = reinterpret_cast<uint32_t*>(data + size_t(row) * size_t(stride)) + x;
    if (out) std::copy(pixels, pixels + w, kept);
    else std::copy(kept, kept + w, pixels);
  }
  return kept;
}

// The pixels beside a region: above and below it (with the corners), left and right of it.
void CopyBeside(cairo_surface_t* s, const IGraphicsDrawState::KeptBeside& k, uint32_t* kept, bool out) {
  kept = CopyPixels(s, k.x1, k.y1, k.x2 - k.x1, k.top - k.y1, kept, out);
  kept = CopyPixels(s, k.x1, k.bottom, k.x2 - k.x1, k.y2 - k.bottom, kept, out);
  kept = CopyPixels(s, k.x1, k.top, k.left - k.x1, k.bottom - k.top, kept, out);
  CopyPixels(s, k.right, k.top, k.x2 - k.right, k.bottom - k.top, kept, out);
}

}  // namespace

void IGraphics::BeginDrawRegion(const IRECT& baseRegion, bool clear) {
  IGraphicsDrawState& d = DrawState();
  const double ts = GetTotalScale();
  cairo_t* cr = d.mainCr;
  cairo_reset_clip(cr);
  const int left = std::clamp(int(std::floor(baseRegion.L * ts + 1e-3)), 0, d.pixelW);
  const int right = std::clamp(int(std::ceil(baseRegion.R * ts - 1e-3)), left, d.pixelW);
  const int top = std::clamp(int(std::floor(baseRegion.T * ts + 1e-3)), 0, d.pixelH);
  const int bottom = std::clamp(int(std::ceil(baseRegion.B * ts - 1e-3)), top, d.pixelH);
  // The pixels beside the region are drawn too, then put back by EndDrawRegion: inside a
  // clip this much wider, the region's pixels are those a redraw of the whole editor gives.
  const bool keep = right > left && bottom > top && cairo_image_surface_get_data(d.surface) &&
                    d.keptBeside.size() >= size_t(2 * kEdgeReach) * (size_t(d.pixelW) + size_t(d.pixelH));
  const int reach = keep ? kEdgeReach : 0;
  const IGraphicsDrawState::KeptBeside k{std::max(0, left - reach), left, right, std::min(d.pixelW, right + reach),
                                         std::max(0, top - reach), top, bottom, std::min(d.pixelH, bottom + reach)};
  d.kept = k;
  cairo_surface_flush(d.surface);
  CopyBeside(d.surface, k, d.keptBeside.data(), true);
  d.region = d.redrawn = IRECT(float(k.x1 / ts), float(k.y1 / ts), float(k.x2 / ts), float(k.y2 / ts));
  // In device pixels, so that the clip's edges are whole pixels whatever the scale.
  cairo_matrix_t toDevice;
  cairo_get_matrix(cr, &toDevice);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, k.x1, k.y1, k.x2 - k.x1, k.y2 - k.y1);
  cairo_clip(cr);
  cairo_set_matrix(cr, &toDevice);
  if (!clear) return;
  const auto black = [](cairo_t* c) {
    cairo_set_source_rgb(c, 0, 0, 0);
    cairo_paint(c);
  };
  if (!PaintInBands(d, k.x1, k.y1, k.x2, k.y2, black)) black(cr);
}

void IGraphics::EndDrawRegion() {
  IGraphicsDrawState& d = DrawState();
  if (d.layerCr) EndLayer();  // a layer left open by a control goes nowhere
  cairo_reset_clip(d.mainCr);
  cairo_new_path(d.mainCr);
  d.region = d.redrawn = GetBounds();
  cairo_surface_flush(d.surface);
  const IGraphicsDrawState::KeptBeside k = d.kept;
  CopyBeside(d.surface, k, d.keptBeside.data(), false);
  if (k.x2 - k.x1 > k.right - k.left || k.y2 - k.y1 > k.bottom - k.top)
    cairo_surface_mark_dirty_rectangle(d.surface, k.x1, k.y1, k.x2 - k.x1, k.y2 - k.y1);
  d.kept = {};
}

// ---- Shapes ----

void IGraphics::FillRect(const IColor& color, const IRECT& r, const IBlend* blend) {
  cairo_t* cr = DrawState().cr;
  cairo_new_path(cr);
  cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
  FillWith(DrawState(), color, blend);
}

void IGraphics::DrawRect(const IColor& color, const IRECT& r, const IBlend* blend, float thickness) {
  cairo_t* cr = DrawState().cr;
  cairo_new_path(cr);
  cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
  StrokeWith(DrawState(), color, blend, thickness);
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& r, float cr_, const IBlend* blend) {
  cairo_t* cr = DrawState().cr;
  cairo_new_path(cr);
  AddRoundRect(cr, r, cr_);
  FillWith(DrawState(), color, blend);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& r, float cr_, const IBlend* blend,
                              float thickness) {
  cairo_t* cr = DrawState().cr;
  cairo_new_path(cr);
  AddRoundRect(cr, r, cr_);
  StrokeWith(DrawState(), color, blend, thickness);
}

void IGraphics::FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend) {
  cairo_t* cr = DrawState().cr;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, std::max(0.f, r), 0.0, 2.0 * kPi);
  FillWith(DrawState(), color, blend);
}

void IGraphics::DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend,
                           float thickness) {
  cairo_t* cr = DrawState().cr;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, std::max(0.f, r), 0.0, 2.0 * kPi);
  StrokeWith(DrawState(), color, blend, thickness);
}

void IGraphics::DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2,
                        const IBlend* blend, float thickness) {
  cairo_t* cr = DrawState().cr;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, std::max(0.f, r), ToRadians(a1), ToRadians(a2));
  StrokeWith(DrawState(), color, blend, thickness);
}

void IGraphics::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3,
                             float y3, const IBlend* blend) {
  cairo_t* cr = DrawState().cr;
  AddTriangle(cr, x1, y1, x2, y2, x3, y3);
  FillWith(DrawState(), color, blend);
}

void IGraphics::DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3,
                             float y3, const IBlend* blend, float thickness) {
  cairo_t* cr = DrawState().cr;
  AddTriangle(cr, x1, y1, x2, y2, x3, y3);
  StrokeWith(DrawState(), color, blend, thickness);
}

void IGraphics::FillConvexPolygon(const IColor& color, const float* x, const float* y, int n,
                                  const IBlend* blend) {
  cairo_t* cr = DrawState().cr;
  cairo_new_path(cr);
  if (!x || !y || n < 3) return;
  cairo_move_to(cr, x[0], y[0]);
  for (int i = 1; i < n; ++i) cairo_line_to(cr, x[i], y[i]);
  cairo_close_path(cr);
  FillWith(DrawState(), color, blend);
}

void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend,
                         float thickness) {
  cairo_t* cr = DrawState().cr;
  cairo_new_path(cr);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  StrokeWith(DrawState(), color, blend, thickness);
}

void IGraphics::DrawHorizontalLine(const IColor& color, float y, float x1, float x2, const IBlend* blend,
                                   float thickness) {
  DrawLine(color, x1, y, x2, y, blend, thickness);
}

void IGraphics::DrawVerticalLine(const IColor& color, float x, float y1, float y2, const IBlend* blend,
                                 float thickness) {
  DrawLine(color, x, y1, x, y2, blend, thickness);
}

void IGraphics::DrawHorizontalLine(const IColor& color, const IRECT& r, float yFrac, const IBlend* blend,
                                   float thickness) {
  DrawHorizontalLine(color, r.B - yFrac * r.H(), r.L, r.R, blend, thickness);
}

void IGraphics::DrawVerticalLine(const IColor& color, const IRECT& r, float xFrac, const IBlend* blend,
                                 float thickness) {
  DrawVerticalLine(color, r.L + xFrac * r.W(), r.T, r.B, blend, thickness);
}

// ---- Text ----

namespace {

// The text as Cairo may see it: itself when valid, else its repair in `buffer`.
const char* ValidText(const char* str, std::string& buffer) {
  if (!str) return "";
  if (IsValidUtf8(str)) return str;
  buffer = RepairUtf8(str);
  return buffer.c_str();
}

cairo_font_face_t* FindFont(const IGraphicsDrawState& d, const std::string& name) {
  auto it = d.fonts.find(name.empty() ? d.firstFont : name);
  return it == d.fonts.end() ? nullptr : it->second;
}

struct TextBox {
  double x, baseline, w, h;
  cairo_text_extents_t ink;  // from (x, baseline)
};

// Where DrawText puts the text: its advance width and the font's ascent + descent placed
// in r by the alignments.
TextBox PlaceText(cairo_t* cr, const IText& text, const char* s, const IRECT& r) {
  cairo_font_extents_t fe;
  cairo_text_extents_t te;
  cairo_font_extents(cr, &fe);
  cairo_text_extents(cr, s, &te);
  TextBox b;
  b.w = te.x_advance;
  b.h = fe.ascent + fe.descent;
  b.ink = te;
  switch (text.mAlign) {
    case EAlign::Near: b.x = r.L; break;
    case EAlign::Center: b.x = r.MW() - 0.5 * b.w; break;
    default: b.x = r.R - b.w; break;
  }
  double top;
  switch (text.mVAlign) {
    case EVAlign::Top: top = r.T; break;
    case EVAlign::Middle: top = r.MH() - 0.5 * b.h; break;
    default: top = r.B - b.h; break;
  }
  b.baseline = top + fe.ascent;
  return b;
}

bool UsableSize(float size) { return std::isfinite(size) && size > 0.f && size < 10000.f; }

// Device pixels of ink a glyph may have beyond its unhinted box: hinting moves an outline
// by less than one.
constexpr int kGlyphReach = 2;

// The device pixels [x1, x2) x [y1, y2) that hold the ink of the run placed at b on cr,
// with the reach around it, within the reach around the surface of w x h pixels.
struct GlyphBox {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int W() const { return x2 - x1; }
  int H() const { return y2 - y1; }
};
GlyphBox InkPixels(cairo_t* cr, const TextBox& b, int w, int h) {
  const cairo_text_extents_t& e = b.ink;
  double xs[4] = {b.x + e.x_bearing, b.x + e.x_bearing + e.width, b.x + e.x_bearing, b.x + e.x_bearing + e.width};
  double ys[4] = {b.baseline + e.y_bearing, b.baseline + e.y_bearing, b.baseline + e.y_bearing + e.height,
                  b.baseline + e.y_bearing + e.height};
  for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
  const auto pixels = [](const double* v, int size, int& lo, int& hi) {
    const double a = std::min({v[0], v[1], v[2], v[3]}), z = std::max({v[0], v[1], v[2], v[3]});
    lo = hi = 0;
    if (!std::isfinite(a) || !std::isfinite(z)) return;
    const double reach = kGlyphReach;
    lo = int(std::clamp(std::floor(a) - reach, -reach, size + reach));
    hi = int(std::clamp(std::ceil(z) + reach, -reach, size + reach));
  };
  GlyphBox g;
  pixels(xs, w, g.x1, g.x2);
  pixels(ys, h, g.y1, g.y2);
  return g;
}

// The context over the glyph mask, its pixels [0, w) x [0, h) cleared; null when no mask of
// that size can be made. The mask grows to the largest run drawn and is kept.
cairo_t* ClearedGlyphMask(IGraphicsDrawState& d, int w, int h) {
  if (w > d.glyphMaskW || h > d.glyphMaskH || !d.glyphCr || cairo_status(d.glyphCr) != CAIRO_STATUS_SUCCESS) {
    d.glyphCr.reset();
    const int mw = std::max(w, d.glyphMaskW), mh = std::max(h, d.glyphMaskH);
    d.glyphMask.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, mw, mh));
    d.glyphMaskW = d.glyphMaskH = 0;
    if (cairo_surface_status(d.glyphMask) != CAIRO_STATUS_SUCCESS) return nullptr;
    d.glyphCr.reset(cairo_create(d.glyphMask));
    if (cairo_status(d.glyphCr) != CAIRO_STATUS_SUCCESS) return nullptr;
    d.glyphMaskW = mw;
    d.glyphMaskH = mh;
  }
  cairo_t* m = d.glyphCr;
  cairo_identity_matrix(m);
  cairo_set_operator(m, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(m, 0, 0, w, h);
  cairo_fill(m);
  // Overlapping glyphs add up, as Cairo's own mask of a run does.
  cairo_set_operator(m, CAIRO_OPERATOR_ADD);
  cairo_set_source_rgba(m, 0, 0, 0, 1);
  return m;
}

}  // namespace

void IGraphics::DrawText(const IText& text, const char* str, const IRECT& r, const IBlend* blend) {
  IGraphicsDrawState& d = DrawState();
  cairo_font_face_t* face = FindFont(d, text.mFont);
  if (!face || !str || !*str || !UsableSize(text.mSize)) return;
  const char* s = ValidText(str, d.repaired);
  cairo_t* cr = d.cr;
  cairo_save(cr);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, text.mSize);
  if (text.mAngle != 0.f && std::isfinite(text.mAngle)) {
    cairo_translate(cr, r.MW(), r.MH());
    cairo_rotate(cr, text.mAngle * kPi / 180.0);
    cairo_translate(cr, -r.MW(), -r.MH());
  }
  const TextBox b = PlaceText(cr, text, s, r);
  cairo_new_path(cr);
  SetColor(cr, text.mFGColor, Weight(blend));
  // The run goes into a mask of its own, unclipped, and the mask through the clip: Cairo
  // bounds a clipped run by its glyphs' unhinted boxes, so a clip that crosses the run (a
  // redraw's edge) would drop the row hinting adds above a tall glyph, the top of a "d"
  // or "k", that a redraw of the whole editor shows.
  const GlyphBox box = d.layerCr ? InkPixels(cr, b, d.layerW, d.layerH) : InkPixels(cr, b, d.pixelW, d.pixelH);
  cairo_t* m = box.W() > 0 && box.H() > 0 ? ClearedGlyphMask(d, box.W(), box.H()) : nullptr;
  if (!m) {
    cairo_move_to(cr, b.x, b.baseline);
    cairo_show_text(cr, s);
    cairo_restore(cr);
    return;
  }
  cairo_matrix_t toMask;
  cairo_get_matrix(cr, &toMask);
  toMask.x0 -= box.x1;
  toMask.y0 -= box.y1;
  cairo_set_matrix(m, &toMask);
  if (d.fontOptions) cairo_set_font_options(m, d.fontOptions);
  cairo_set_font_face(m, face);
  cairo_set_font_size(m, text.mSize);
  cairo_new_path(m);
  cairo_move_to(m, b.x, b.baseline);
  cairo_show_text(m, s);
  cairo_surface_flush(d.glyphMask);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, box.x1, box.y1, box.W(), box.H());
  cairo_clip(cr);
  cairo_mask_surface(cr, d.glyphMask, box.x1, box.y1);
  cairo_restore(cr);
}

float IGraphics::MeasureText(const IText& text, const char* str, IRECT& r) const {
  IGraphicsDrawState& d = DrawState();
  cairo_font_face_t* face = FindFont(d, text.mFont);
  if (!face || !UsableSize(text.mSize)) {
    r = IRECT(r.MW(), r.MH(), r.MW(), r.MH());
    return 0.f;
  }
  const char* s = ValidText(str, d.repaired);
  cairo_t* cr = d.cr;
  cairo_save(cr);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, text.mSize);
  const TextBox b = PlaceText(cr, text, s, r);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_restore(cr);
  r = IRECT(float(b.x), float(b.baseline - fe.ascent), float(b.x + b.w), float(b.baseline + fe.descent));
  return float(b.w);
}

// ---- Bitmaps ----

namespace {

// A surface of one's own over an image surface's pixels: a band reads them through it, so
// that no Cairo object is shared between threads.
CairoSurface SurfaceOver(cairo_surface_t* image) {
  return CairoSurface(cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(image), cairo_image_surface_get_format(image), cairo_image_surface_get_width(image),
      cairo_image_surface_get_height(image), cairo_image_surface_get_stride(image)));
}

// Runs paint(cr, pixels), which draws from `image` into the device box [x1, x2) x [y1, y2):
// in bands when that is large, each band reading the image through a surface of its own,
// else on the context with the image itself.
template <class Paint>
void PaintFromImage(IGraphicsDrawState& d, cairo_surface_t* image, double x1, double y1, double x2, double y2,
                    const Paint& paint) {
  cairo_surface_flush(image);
  const auto band = [&](cairo_t* cr) {
    CairoSurface own = SurfaceOver(image);
    paint(cr, own.get());
  };
  if (!PaintInBands(d, x1, y1, x2, y2, band)) paint(d.cr, image);
}

// Sets `image`, its pixels on the user space's, as the source, on a grid pixman holds
// exactly when it is drawn to scale without rotation: its step per device pixel a whole
// number of 2^-15 pixels (within 2^-16 of the step asked for, a few hundredths of a pixel
// over the widest bitmap), its offset one of 2^-16. Pixman samples in 16.16 fixed point and
// Cairo corrects its rounding at the centre of each drawn area, so off that grid a region
// drawn alone sampled a last bit away from a whole redraw; on it there is nothing to
// correct. Leaves the matrix at the device's.
void SetSourceOnAFixedGrid(cairo_t* cr, cairo_surface_t* image) {
  cairo_matrix_t toSource;  // device to source pixels
  cairo_get_matrix(cr, &toSource);
  const auto snapped = [](double v, double grid) { return std::round(v * grid) / grid; };
  const bool inverted = cairo_matrix_invert(&toSource) == CAIRO_STATUS_SUCCESS;
  const double sx = snapped(toSource.xx, 32768.0), sy = snapped(toSource.yy, 32768.0);
  if (!inverted || toSource.xy != 0.0 || toSource.yx != 0.0 || !(sx > 0.0) || !(sy > 0.0) ||
      !std::isfinite(toSource.x0) || !std::isfinite(toSource.y0)) {
    cairo_set_source_surface(cr, image, 0.0, 0.0);
    return;
  }
  // The source's origin stays where it is on the device.
  const double ox = -toSource.x0 / toSource.xx, oy = -toSource.y0 / toSource.yy;
  cairo_matrix_t onGrid;
  cairo_matrix_init(&onGrid, sx, 0.0, 0.0, sy, snapped(-sx * ox, 65536.0), snapped(-sy * oy, 65536.0));
  // Cairo takes the source in the user space of the moment it is set.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, image, 0.0, 0.0);
  cairo_pattern_set_matrix(cairo_get_source(cr), &onGrid);
}

void PaintBitmap(IGraphicsDrawState& d, const IBitmap& bitmap, const IRECT& dest, double srcX, double srcY,
                 const IBlend* blend) {
  const BitmapData* data = bitmap.GetData();
  if (!bitmap.IsValid() || !data || !(dest.W() > 0.f) || !(dest.H() > 0.f)) return;
  const double s = bitmap.GetScale();
  // Only the source rectangle is sampled, its edges padded: a scaled frame never shows a
  // fringe of its neighbour.
  const double x0 = std::clamp(std::floor(srcX * s), 0.0, double(data->pixelW));
  const double y0 = std::clamp(std::floor(srcY * s), 0.0, double(data->pixelH));
  const double x1 = std::clamp(std::ceil((srcX + dest.W()) * s), x0, double(data->pixelW));
  const double y1 = std::clamp(std::ceil((srcY + dest.H()) * s), y0, double(data->pixelH));
  if (x1 <= x0 || y1 <= y0) return;
  const double weight = Weight(blend);
  double dl = dest.L, dt = dest.T, dr = dest.R, db = dest.B;
  cairo_user_to_device(d.cr, &dl, &dt);
  cairo_user_to_device(d.cr, &dr, &db);
  PaintFromImage(d, data->surface, dl, dt, dr, db, [&](cairo_t* cr, cairo_surface_t* pixels) {
    // A strip's frame is read through a surface of its own. A bitmap of one frame is read
    // whole: Cairo copies all of a sub-surface whose edge the scaled samples pass, and for
    // the overlays larger than the editor that is seconds at scales above 2.
    const bool whole = x0 == 0.0 && y0 == 0.0 && x1 == double(data->pixelW) && y1 == double(data->pixelH);
    cairo_surface_t* sub = whole ? cairo_surface_reference(pixels)
                                 : cairo_surface_create_for_rectangle(pixels, x0, y0, x1 - x0, y1 - y0);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, dest.L, dest.T, dest.W(), dest.H());
    cairo_clip(cr);
    cairo_translate(cr, dest.L - srcX + x0 / s, dest.T - srcY + y0 / s);
    cairo_scale(cr, 1.0 / s, 1.0 / s);
    SetSourceOnAFixedGrid(cr, sub);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, weight);
    cairo_restore(cr);
    cairo_surface_destroy(sub);
  });
}

}  // namespace

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int frame, const IBlend* blend) {
  if (!bitmap.IsValid()) return;
  const int f = std::clamp(frame, 1, bitmap.N()) - 1;
  const double srcX = bitmap.GetFramesAreHorizontal() ? f * double(bitmap.FW()) : 0.0;
  const double srcY = bitmap.GetFramesAreHorizontal() ? 0.0 : f * double(bitmap.FH());
  PaintBitmap(DrawState(), bitmap, dest, srcX, srcY, blend);
}

void IGraphics::DrawBitmapRegion(const IBitmap& bitmap, const IRECT& dest, float srcX, float srcY,
                                 const IBlend* blend) {
  if (!std::isfinite(srcX) || !std::isfinite(srcY)) return;
  PaintBitmap(DrawState(), bitmap, dest, srcX, srcY, blend);
}

// ---- Paths ----

void IGraphics::PathClear() { cairo_new_path(DrawState().cr); }
void IGraphics::PathMoveTo(float x, float y) { cairo_move_to(DrawState().cr, x, y); }
void IGraphics::PathLineTo(float x, float y) { cairo_line_to(DrawState().cr, x, y); }

void IGraphics::PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2) {
  cairo_curve_to(DrawState().cr, c1x, c1y, c2x, c2y, x2, y2);
}

void IGraphics::PathClose() { cairo_close_path(DrawState().cr); }
void IGraphics::PathRect(const IRECT& r) { cairo_rectangle(DrawState().cr, r.L, r.T, r.W(), r.H()); }

void IGraphics::PathRoundRect(const IRECT& r, float cr_) { AddRoundRect(DrawState().cr, r, cr_); }

void IGraphics::PathCircle(float cx, float cy, float r) {
  cairo_t* cr = DrawState().cr;
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, std::max(0.f, r), 0.0, 2.0 * kPi);
  cairo_close_path(cr);
}

void IGraphics::PathArc(float cx, float cy, float r, float a1, float a2) {
  cairo_arc(DrawState().cr, cx, cy, std::max(0.f, r), ToRadians(a1), ToRadians(a2));
}

void IGraphics::PathConvexPolygon(const float* x, const float* y, int n) {
  if (!x || !y || n < 1) return;
  cairo_t* cr = DrawState().cr;
  cairo_move_to(cr, x[0], y[0]);
  for (int i = 1; i < n; ++i) cairo_line_to(cr, x[i], y[i]);
  cairo_close_path(cr);
}

void IGraphics::PathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* blend) {
  cairo_set_fill_rule(DrawState().cr, options.mFillRule == EFillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                              : CAIRO_FILL_RULE_WINDING);
  DrawPath(DrawState(), false, pattern, Weight(blend), options.mPreserve);
}

void IGraphics::PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                           const IBlend* blend) {
  ApplyStroke(DrawState().cr, thickness, options);
  DrawPath(DrawState(), true, pattern, Weight(blend), options.mPreserve);
}

void IGraphics::PathClipRegion(const IRECT& r) {
  IGraphicsDrawState& d = DrawState();
  cairo_t* cr = d.cr;
  cairo_reset_clip(cr);
  cairo_new_path(cr);
  const IRECT limit = d.layerCr ? d.layerBounds : d.region;
  IRECT clip = limit;
  if (!r.Empty()) clip = r.Intersect(limit);
  // Whole device pixels: an edge inside a pixel makes Cairo draw everything under the clip
  // with its sampling rasteriser, and only while that edge lies in what is drawn, so a line
  // would take other levels along its whole length in a redraw of a part of the editor.
  double x1 = clip.L, y1 = clip.T, x2 = clip.R, y2 = clip.B;
  cairo_user_to_device(cr, &x1, &y1);
  cairo_user_to_device(cr, &x2, &y2);
  cairo_matrix_t toDevice;
  cairo_get_matrix(cr, &toDevice);
  cairo_identity_matrix(cr);
  if (clip.W() > 0.f && clip.H() > 0.f) {
    const double left = std::floor(std::min(x1, x2) + 1e-3), top = std::floor(std::min(y1, y2) + 1e-3);
    const double right = std::ceil(std::max(x1, x2) - 1e-3), bottom = std::ceil(std::max(y1, y2) - 1e-3);
    cairo_rectangle(cr, left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
  } else {
    cairo_rectangle(cr, 0, 0, 0, 0);  // they do not overlap
  }
  cairo_clip(cr);
  cairo_set_matrix(cr, &toDevice);
}

// ---- Layers ----

void IGraphics::StartLayer(IControl* owner, const IRECT& r) {
  (void)owner;
  IGraphicsDrawState& d = DrawState();
  if (d.layerCr) return;
  const double ts = GetTotalScale();
  d.layerW = std::min(16384, DevicePixelsOf(r.W(), float(ts)));
  d.layerH = std::min(16384, DevicePixelsOf(r.H(), float(ts)));
  d.layerBounds = r;
  d.layerSurface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, d.layerW, d.layerH));
  d.layerCr.reset(cairo_create(d.layerSurface));
  cairo_scale(d.layerCr, ts, ts);
  cairo_translate(d.layerCr, -r.L, -r.T);
  cairo_set_antialias(d.layerCr, CAIRO_ANTIALIAS_FAST);
  cairo_set_font_options(d.layerCr, d.fontOptions);
  d.cr = d.layerCr;
}

ILayerPtr IGraphics::EndLayer() {
  IGraphicsDrawState& d = DrawState();
  if (!d.layerCr) return nullptr;
  d.layerCr.reset();
  d.cr = d.mainCr;
  // A layer whose surface could not be made would put the context it is drawn into in
  // Cairo's error state for good: it is dropped.
  if (cairo_surface_status(d.layerSurface) != CAIRO_STATUS_SUCCESS) {
    d.layerSurface.reset();
    return nullptr;
  }
  cairo_surface_flush(d.layerSurface);
  auto data = std::make_unique<LayerData>(d.layerSurface.release());
  return std::make_unique<ILayer>(std::move(data), d.layerBounds, d.layerW, d.layerH);
}

void IGraphics::ReplaceLayerPixels(ILayer& layer, const uint8_t* rgba, int w, int h) {
  if (h != layer.PixelHeight()) return;
  IGraphics::ReplaceLayerRows(layer, rgba, w, 0, h);
}

ILayerPtr IGraphics::MakeLayer(const IRECT& bounds, int pixelW, int pixelH) {
  if (pixelW < 0 || pixelH < 0 || pixelW > 16384 || pixelH > 32768) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelW, pixelH);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return std::make_unique<ILayer>(std::make_unique<LayerData>(s), bounds, pixelW, pixelH);
}

void IGraphics::ReplaceLayerRows(ILayer& layer, const uint8_t* rgba, int w, int firstRow, int rows) {
  LayerData* data = layer.GetData();
  if (!data || !rgba || w != layer.PixelWidth() || w <= 0 || rows <= 0 || firstRow < 0 ||
      firstRow > layer.PixelHeight() - rows)
    return;
  cairo_surface_t* s = data->surface;
  cairo_surface_flush(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  if (!dst) return;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* src = rgba + size_t(y) * size_t(w) * 4;
    uint32_t* row = reinterpret_cast<uint32_t*>(dst + size_t(firstRow + y) * size_t(stride));
    for (int x = 0; x < w; ++x, src += 4) {
      const uint32_t a = src[3];
      // Premultiplied, rounded: c * a / 255.
      const auto pm = [a](uint32_t c) {
        const uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
      };
      row[x] = (a << 24) | (pm(src[0]) << 16) | (pm(src[1]) << 8) | pm(src[2]);
    }
  }
  cairo_surface_mark_dirty_rectangle(s, 0, firstRow, w, rows);
}

void IGraphics::DrawLayerRows(const ILayerPtr& layer, int firstRow, int rows, const IBlend* blend) {
  if (!layer || !layer->GetData() || rows <= 0 || firstRow < 0 || firstRow > layer->PixelHeight() - rows) return;
  IGraphicsDrawState& d = DrawState();
  double x = layer->Bounds().L, y = layer->Bounds().T;
  cairo_user_to_device(d.cr, &x, &y);
  x = std::round(x);
  y = std::round(y);
  const int width = layer->PixelWidth();
  const double weight = Weight(blend);
  PaintFromImage(d, layer->GetData()->surface, x, y, x + width, y + rows, [&](cairo_t* cr, cairo_surface_t* pixels) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, width, rows);
    cairo_clip(cr);
    cairo_set_source_surface(cr, pixels, x, y - firstRow);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr, weight);
    cairo_restore(cr);
  });
}

void IGraphics::DrawLayer(const ILayerPtr& layer, const IBlend* blend) {
  if (!layer || !layer->GetData()) return;
  DrawLayerRows(layer, 0, layer->PixelHeight(), blend);
}
