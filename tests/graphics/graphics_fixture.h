// Shared pieces of the graphics tests: the built resources (fonts), PNG strips made on the
// spot, and a control that logs what reaches it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/igraphics.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace gfxtest {

inline std::string BuiltResources() { return std::string(PLENDOR_BIN_DIR) + "/../lib/resources"; }

// Points the resource folder at the built one (or at `dir`) for one test.
class ResourceDir {
 public:
  explicit ResourceDir(const std::string& dir = BuiltResources()) { mEnv.Set("PLENDOR_RESOURCE_DIR", dir); }

 private:
  testsupport::ScopedEnv mEnv;
};

// Writes a w x h PNG of `frames` vertical frames; frame k (0-based) is filled with
// colours[k] (opaque 0xRRGGBB).
inline void WriteStrip(const std::string& path, int w, int h, const std::vector<uint32_t>& colours) {
  const int frames = int(colours.size());
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  const double fh = double(h) / frames;
  for (int k = 0; k < frames; ++k) {
    const uint32_t c = colours[size_t(k)];
    cairo_set_source_rgb(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
    cairo_rectangle(cr, 0, k * fh, w, fh);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// Opaque pixel colour without alpha, for comparisons.
inline uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFFu; }
inline int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 255u); }

// A control that logs its events as lines ("down 10 20", "drag 3 -1", "up", "wheel 2 S",
// "dbl", "over", "out", "drop PATH", "popup IDX|null", "value V", "text STR").
class LogControl : public IControl {
 public:
  LogControl(const IRECT& r, std::vector<std::string>& log, int paramIdx = kNoParameter)
      : IControl(r, paramIdx), mLog(log) {}
  LogControl(const IRECT& r, std::vector<std::string>& log, std::initializer_list<int> params)
      : IControl(r, params), mLog(log) {}
  void Draw(IGraphics& g) override { g.FillRect(mColor, mRECT); }
  void OnMouseDown(float x, float y, const IMouseMod& mod) override {
    mLog.push_back(Fmt("down", x, y) + (mod.R ? " R" : "") + (mod.C ? " C" : ""));
    if (onDown) onDown(*this);
  }
  void OnMouseUp(float x, float y, const IMouseMod&) override { mLog.push_back(Fmt("up", x, y)); }
  void OnMouseDrag(float, float, float dX, float dY, const IMouseMod&) override {
    mLog.push_back(Fmt("drag", dX, dY));
    sumX += dX;
    sumY += dY;
  }
  void OnMouseDoubleClick(float x, float y, const IMouseMod&) override { mLog.push_back(Fmt("dbl", x, y)); }
  void OnMouseWheel(float, float, const IMouseMod& mod, float d) override {
    mLog.push_back(Fmt("wheel", d, 0.f) + (mod.S ? " S" : "") + (mod.C ? " C" : "") + (mod.A ? " A" : ""));
  }
  void OnMouseOver(float x, float y, const IMouseMod& mod) override {
    if (!mMouseIsOver) mLog.push_back("over");
    IControl::OnMouseOver(x, y, mod);
  }
  void OnMouseOut() override {
    mLog.push_back("out");
    IControl::OnMouseOut();
  }
  void OnDrop(const char* path) override { mLog.push_back(std::string("drop ") + path); }
  void OnPopupSelection(IPopupMenu* menu, int) override {
    mLog.push_back(menu ? "popup " + std::string(menu->GetRootTitle()) + ":" +
                              std::to_string(menu->GetChosenItemIdx())
                        : "popup null");
  }
  void OnTextEntryValue(double v, int valIdx) override {
    char line[48];
    std::snprintf(line, sizeof line, "value %.4f", v);
    mLog.push_back(line);
    IControl::OnTextEntryValue(v, valIdx);
  }
  void OnTextEntryCompletion(const char* text, int) override { mLog.push_back(std::string("text ") + text); }

  std::function<void(LogControl&)> onDown;
  IColor mColor = COLOR_GRAY;
  float sumX = 0.f, sumY = 0.f;

 private:
  static std::string Fmt(const char* what, float a, float b) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %g %g", what, a, b);
    return line;
  }
  std::vector<std::string>& mLog;
};

}  // namespace gfxtest
