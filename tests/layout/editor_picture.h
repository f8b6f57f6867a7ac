// The editor's pixels as a host copies them out, and where two pictures differ.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/layout/editor_fixture.h"

namespace layouttest {

struct EditorPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // premultiplied ARGB, row by row
};

inline EditorPicture CopyPicture(const IGraphics& g) {
  const ISurfaceInfo s = g.GetSurface();
  EditorPicture p;
  p.width = s.width;
  p.height = s.height;
  p.pixels.resize(size_t(s.width) * size_t(s.height));
  for (int y = 0; y < s.height; ++y)
    std::memcpy(&p.pixels[size_t(y) * size_t(s.width)], s.pixels + size_t(y) * size_t(s.stride),
                size_t(s.width) * 4);
  return p;
}

// Writes the picture as a PNG into the folder PLENDOR_TEST_PICTURES names, when it names
// one, so that a picture a test judges can be looked at.
inline void KeepPicture(const EditorPicture& p, const std::string& name) {
  const char* folder = std::getenv("PLENDOR_TEST_PICTURES");
  if (!folder || !*folder || p.pixels.empty()) return;
  std::vector<uint32_t> copy = p.pixels;
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(copy.data()),
                                                           CAIRO_FORMAT_ARGB32, p.width, p.height, p.width * 4);
  cairo_surface_write_to_png(s, (std::string(folder) + "/" + name + ".png").c_str());
  cairo_surface_destroy(s);
}

// Redraws what is dirty and copies the pixels.
inline EditorPicture Redraw(IGraphics& g) {
  IRECT region;
  g.DrawDirty(region);
  return CopyPicture(g);
}

// As a host leaves the editor between events: the pointer gone, a few idle ticks, each
// followed by a redraw of what is dirty.
inline EditorPicture Settle(EditorFixture& f) {
  f.G().OnMouseOut();
  for (int tick = 0; tick < 3; ++tick) {
    f.plug->OnIdle();
    f.G().OnIdle();
    Redraw(f.G());
  }
  return CopyPicture(f.G());
}

struct PictureDifference {
  int pixels = 0;  // -1: the sizes differ
  int left = 0, top = 0, right = 0, bottom = 0;  // device pixels holding every difference
  uint32_t firstA = 0, firstB = 0;
  int firstX = -1, firstY = -1;
  std::string Describe() const {
    if (pixels < 0) return "the pictures differ in size";
    std::ostringstream s;
    s << pixels << " pixels differ in x " << left << ".." << right << ", y " << top << ".." << bottom;
    if (firstX >= 0)
      s << "; the first at (" << firstX << ", " << firstY << ") is 0x" << std::hex << firstA << ", not 0x" << firstB;
    return s.str();
  }
};

// Rectangles (base coordinates) where pixels may differ by up to `levels` in a channel.
struct Leeway {
  std::vector<IRECT> where;
  int levels = 0;
};

// Where a region drawn alone may differ from a whole redraw: pixman steps a gradient's
// colour along each run of pixels from where the run starts, rounding down, so a gradient's
// pixel may differ by one level with where the region begins. The editor's gradients are
// the display's strip backgrounds and its fills under the curves; everything else (text,
// artwork, lines, curves) is equal to the level.
inline Leeway GradientLeeway(const EditorFixture& f) { return {{f.Control(kIdxSpectrum)->GetRECT()}, 1}; }

// Pixels that differ, outside the `ignored` rectangles and beyond the leeway (rectangles in
// base coordinates, `scale` device pixels to one).
inline PictureDifference CountDifferences(const EditorPicture& a, const EditorPicture& b,
                                          const std::vector<IRECT>& ignored = {}, float scale = 1.f,
                                          const Leeway& leeway = {}) {
  PictureDifference d;
  if (a.width != b.width || a.height != b.height) {
    d.pixels = -1;
    return d;
  }
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const size_t i = size_t(y) * size_t(a.width) + size_t(x);
      if (a.pixels[i] == b.pixels[i]) continue;
      const auto meets = [&](const IRECT& r) {
        return x + 1 > r.L * scale && x < r.R * scale && y + 1 > r.T * scale && y < r.B * scale;
      };
      if (std::any_of(ignored.begin(), ignored.end(), meets)) continue;
      int most = 0;
      for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF)));
      if (most <= leeway.levels && std::any_of(leeway.where.begin(), leeway.where.end(), meets)) continue;
      if (d.pixels++ == 0) {
        d.left = d.right = d.firstX = x;
        d.top = d.bottom = d.firstY = y;
        d.firstA = a.pixels[i];
        d.firstB = b.pixels[i];
      }
      d.left = std::min(d.left, x), d.right = std::max(d.right, x);
      d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
    }
  }
  return d;
}

}  // namespace layouttest
