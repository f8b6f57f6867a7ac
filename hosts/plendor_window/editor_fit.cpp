#include "hosts/plendor_window/editor_fit.h"

#include <algorithm>
#include <cmath>

#include "hosts/common/plugin_state.h"

namespace {

constexpr int kSmallestWidth = 872, kSmallestHeight = 632;
constexpr double kSmallestScale = 0.5;

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

int ScaledUnits(int units, double scale) {
  // The plug-in's own rounding of its surface: the product, in the float the scale travels
  // as, down to the pixels it covers whole (a hair short of a pixel counts it).
  return int(std::floor(float(units) * float(scale) + 1.f / 512.f));
}

namespace {

bool Fits(const EditorFit& f, int areaWidth, int areaHeight) {
  return ScaledUnits(f.width, f.scale) <= areaWidth && ScaledUnits(f.height, f.scale) <= areaHeight;
}

}  // namespace

EditorFit FitEditor(const EditorFit& wanted, int areaWidth, int areaHeight) {
  if (Fits(wanted, areaWidth, areaHeight)) return wanted;
  EditorFit fit = wanted;
  const double shrink = std::min(areaWidth / (wanted.width * wanted.scale), areaHeight / (wanted.height * wanted.scale));
  fit.width = std::max(kSmallestWidth, int(std::floor(wanted.width * shrink)));
  fit.height = std::max(kSmallestHeight, int(std::floor(wanted.height * shrink)));
  // The floor above, taken in double, may still land a unit past what the float product fits.
  while (fit.width > kSmallestWidth && ScaledUnits(fit.width, fit.scale) > areaWidth) --fit.width;
  while (fit.height > kSmallestHeight && ScaledUnits(fit.height, fit.scale) > areaHeight) --fit.height;
  if (!Fits(fit, areaWidth, areaHeight)) {
    // Hundredths, the scale's own steps, down from one past the ratio (a pixel the editor
    // only begins is not on its surface) to the largest that fits.
    const int smallest = int(std::lround(kSmallestScale * 100.0));
    int hundredths =
        int(std::floor(std::min(double(areaWidth) / fit.width, double(areaHeight) / fit.height) * 100.0 + 1e-9)) + 1;
    hundredths = std::max(smallest, std::min(hundredths, int(std::lround(wanted.scale * 100.0))));
    while (hundredths > smallest && !Fits({fit.width, fit.height, hundredths / 100.0}, areaWidth, areaHeight))
      --hundredths;
    fit.scale = hundredths / 100.0;
  }
  return fit;
}

namespace {

struct SizeParameters {
  int width = -1, height = -1, scale = -1;
  explicit SizeParameters(PluginInstance& plugin)
      : width(plugin.FindParameter("GUI Width")),
        height(plugin.FindParameter("GUI Height")),
        scale(plugin.FindParameter("GUI Scale")) {}
  bool Found() const { return width >= 0 && height >= 0 && scale >= 0; }
  EditorFit Get(PluginInstance& plugin) const {
    return {int(std::lround(plugin.GetParameter(width))), int(std::lround(plugin.GetParameter(height))),
            plugin.GetParameter(scale)};
  }
  void Set(PluginInstance& plugin, const EditorFit& fit) const {
    plugin.SetParameter(width, fit.width);
    plugin.SetParameter(height, fit.height);
    plugin.SetParameter(scale, fit.scale);
  }
};

bool Same(const EditorFit& a, const EditorFit& b) {
  return a.width == b.width && a.height == b.height && a.scale == b.scale;
}

}  // namespace

FittedEditor FitEditorToArea(PluginInstance& plugin, int areaWidth, int areaHeight) {
  const SizeParameters parameters(plugin);
  if (!parameters.Found() || areaWidth <= 0 || areaHeight <= 0) return {};
  FittedEditor fitted;
  fitted.chosen = parameters.Get(plugin);
  fitted.shown = FitEditor(fitted.chosen, areaWidth, areaHeight);
  if (Same(fitted.shown, fitted.chosen)) return fitted;
  parameters.Set(plugin, fitted.shown);
  SetState(plugin, GetState(plugin), "with the editor's size fitted to the screen");
  // The window's size, as the window will have it.
  auto scaled = [](const EditorFit& f) { return Size(ScaledUnits(f.width, f.scale), ScaledUnits(f.height, f.scale)); };
  fitted.said = "the editor's saved size of " + scaled(fitted.chosen) + " does not fit the " +
                Size(areaWidth, areaHeight) + " the screen leaves inside the window's frame: it opens at " +
                scaled(fitted.shown) + ", the largest that fits, and keeps its saved size for a larger screen";
  return fitted;
}

void KeepChosenSize(PluginInstance& plugin, const FittedEditor& fitted) {
  const SizeParameters parameters(plugin);
  if (!parameters.Found() || Same(fitted.shown, fitted.chosen) || !Same(parameters.Get(plugin), fitted.shown)) return;
  parameters.Set(plugin, fitted.chosen);
}
