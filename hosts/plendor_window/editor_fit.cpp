#include "hosts/plendor_window/editor_fit.h"

#include <algorithm>
#include <cmath>

#include "hosts/common/plugin_state.h"

namespace {

constexpr int kSmallestWidth = 872, kSmallestHeight = 632;
constexpr double kSmallestScale = 0.5;

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

EditorFit FitEditor(const EditorFit& wanted, int areaWidth, int areaHeight) {
  const double w = wanted.width * wanted.scale, h = wanted.height * wanted.scale;
  if (w <= areaWidth && h <= areaHeight) return wanted;
  EditorFit fit = wanted;
  const double shrink = std::min(areaWidth / w, areaHeight / h);
  fit.width = std::max(kSmallestWidth, int(std::floor(wanted.width * shrink)));
  fit.height = std::max(kSmallestHeight, int(std::floor(wanted.height * shrink)));
  if (fit.width * fit.scale > areaWidth || fit.height * fit.scale > areaHeight) {
    // Hundredths, the scale's own steps, rounded down so that it fits.
    const double scale = std::min(double(areaWidth) / fit.width, double(areaHeight) / fit.height);
    fit.scale = std::max(kSmallestScale, std::floor(scale * 100.0 + 1e-9) / 100.0);
  }
  return fit;
}

std::string FitEditorToArea(PluginInstance& plugin, int areaWidth, int areaHeight) {
  const int width = plugin.FindParameter("GUI Width"), height = plugin.FindParameter("GUI Height"),
            scale = plugin.FindParameter("GUI Scale");
  if (width < 0 || height < 0 || scale < 0 || areaWidth <= 0 || areaHeight <= 0) return "";
  const EditorFit wanted{int(std::lround(plugin.GetParameter(width))), int(std::lround(plugin.GetParameter(height))),
                         plugin.GetParameter(scale)};
  const EditorFit fit = FitEditor(wanted, areaWidth, areaHeight);
  if (fit.width == wanted.width && fit.height == wanted.height && fit.scale == wanted.scale) return "";
  plugin.SetParameter(width, fit.width);
  plugin.SetParameter(height, fit.height);
  plugin.SetParameter(scale, fit.scale);
  SetState(plugin, GetState(plugin), "with the editor's size fitted to the screen");
  auto scaled = [](const EditorFit& f) {
    return Size(int(std::lround(f.width * f.scale)), int(std::lround(f.height * f.scale)));
  };
  return "the editor's saved size of " + scaled(wanted) + " does not fit the screen's " +
         Size(areaWidth, areaHeight) + ": it opens at " + scaled(fit) + ", the largest that fits";
}
