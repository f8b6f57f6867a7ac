#include "platform/graphics/banded_drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics_state.h"

namespace {

// Drawing that may cover this many device pixels is worth sharing between threads.
constexpr double kBandedPixels = 256.0 * 1024.0;

struct DeviceBox {
  double x1, y1, x2, y2;
};

// The user-space box under the context's transform, as device pixels.
DeviceBox ToDevice(cairo_t* cr, double x1, double y1, double x2, double y2) {
  double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
  DeviceBox b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    b = {std::min(b.x1, xs[i]), std::min(b.y1, ys[i]), std::max(b.x2, xs[i]), std::max(b.y2, ys[i])};
  }
  return b;
}

// The part of the box on the editor's surface, when it is worth the threads; a box that is
// not a number is not.
bool Worth(const IGraphicsDrawState& d, DeviceBox& b) {
  b = {std::max(b.x1, 0.0), std::max(b.y1, 0.0), std::min(b.x2, double(d.pixelW)), std::min(b.y2, double(d.pixelH))};
  return b.x2 > b.x1 && b.y2 > b.y1 && (b.x2 - b.x1) * (b.y2 - b.y1) >= kBandedPixels;
}

// Draws in bands over `box` (device): each band is clipped to the context's clip, `path`
// (device space) is its path when given, then it takes the context's transform, antialias
// and tolerance and `draw` finishes it.
bool RunInBands(IGraphicsDrawState& d, const DeviceBox& box, const cairo_path_t* path, const BandDrawing& draw) {
  cairo_t* cr = d.cr;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  cairo_restore(cr);
  bool drawn = false;
  if (clip->status == CAIRO_STATUS_SUCCESS) {
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    const cairo_antialias_t antialias = cairo_get_antialias(cr);
    const double tolerance = cairo_get_tolerance(cr);
    const auto job = [&](cairo_t* w) {
      for (int i = 0; i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        cairo_rectangle(w, r.x, r.y, r.width, r.height);
      }
      cairo_clip(w);
      if (path) cairo_append_path(w, path);
      cairo_set_matrix(w, &ctm);
      cairo_set_antialias(w, antialias);
      cairo_set_tolerance(w, tolerance);
      draw(w);
    };
    cairo_surface_flush(d.surface);
    drawn = d.painter->Paint(d.surface, int(std::floor(box.y1)), int(std::ceil(box.y2)), job);
    cairo_surface_mark_dirty(d.surface);
  }
  cairo_rectangle_list_destroy(clip);
  return drawn;
}

bool Bandable(const IGraphicsDrawState& d) {
  return d.painter && d.cr == d.mainCr && cairo_status(d.cr) == CAIRO_STATUS_SUCCESS;
}

bool PathInBands(IGraphicsDrawState& d, bool stroke, const BandDrawing& source) {
  if (!Bandable(d)) return false;
  cairo_t* cr = d.cr;
  double x1, y1, x2, y2, cx1, cy1, cx2, cy2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
  const double width = cairo_get_line_width(cr), miter = cairo_get_miter_limit(cr);
  if (stroke) {
    // A miter reaches at most half the width times the limit beyond the path.
    const double reach = 0.5 * width * std::max(1.0, miter);
    x1 -= reach, y1 -= reach, x2 += reach, y2 += reach;
  }
  DeviceBox box = ToDevice(cr, std::max(x1, cx1), std::max(y1, cy1), std::min(x2, cx2), std::min(y2, cy2));
  if (!(std::max(x1, cx1) < std::min(x2, cx2)) || !(std::max(y1, cy1) < std::min(y2, cy2)) || !Worth(d, box))
    return false;

  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_restore(cr);
  bool drawn = false;
  if (path->status == CAIRO_STATUS_SUCCESS) {
    const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
    const cairo_line_cap_t cap = cairo_get_line_cap(cr);
    const cairo_line_join_t join = cairo_get_line_join(cr);
    const auto draw = [&](cairo_t* w) {
      source(w);
      if (stroke) {
        cairo_set_line_width(w, width);
        cairo_set_line_cap(w, cap);
        cairo_set_line_join(w, join);
        cairo_set_miter_limit(w, miter);
        cairo_stroke(w);
      } else {
        cairo_set_fill_rule(w, rule);
        cairo_fill(w);
      }
    };
    drawn = RunInBands(d, box, path, draw);
  }
  cairo_path_destroy(path);
  return drawn;
}

}  // namespace

bool FillInBands(IGraphicsDrawState& d, const BandDrawing& source) { return PathInBands(d, false, source); }

bool StrokeInBands(IGraphicsDrawState& d, const BandDrawing& source) { return PathInBands(d, true, source); }

bool PaintInBands(IGraphicsDrawState& d, double x1, double y1, double x2, double y2, const BandDrawing& paint) {
  if (!Bandable(d)) return false;
  double cx1, cy1, cx2, cy2;
  cairo_clip_extents(d.cr, &cx1, &cy1, &cx2, &cy2);
  const DeviceBox area{x1, y1, x2, y2};
  const DeviceBox clip = ToDevice(d.cr, cx1, cy1, cx2, cy2);
  DeviceBox box{std::max(area.x1, clip.x1), std::max(area.y1, clip.y1), std::min(area.x2, clip.x2),
                std::min(area.y2, clip.y2)};
  return Worth(d, box) && RunInBands(d, box, nullptr, paint);
}
