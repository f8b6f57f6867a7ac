// The editor's size restored from a project, fitted to the screen before the editor opens: a
// window larger than the display's usable area would open with its corner resizer (the
// only way to make it smaller) out of reach. The editor keeps its proportions and shrinks
// to the largest size that fits; when even its smallest size does not fit at its scale,
// the scale shrinks too. Sizes are the plug-in's "GUI Width", "GUI Height" and "GUI Scale"
// (window units = size x scale), which it takes from a restored state, as the plug-in
// does from a project. The area is the usable area less the window's frame. Only the
// window shown is smaller: the size the user chose goes back into the state before it is
// saved, unless the user resized the editor meanwhile.
#pragma once

#include <string>

#include "hosts/common/plugin_instance.h"

struct EditorFit {
  int width = 0, height = 0;  // the editor's unscaled size
  double scale = 1.0;
};

// The window units `units` of the editor take at `scale`: as many as the plug-in's surface
// has pixels at a screen scale of 1, where only a pixel the editor covers whole counts and the
// scale is the float the plug-in keeps.
int ScaledUnits(int units, double scale);

// The largest editor within `areaWidth` x `areaHeight` window units, `wanted` itself when it
// fits. The smallest editor is 872 x 632 at a scale of 0.5.
EditorFit FitEditor(const EditorFit& wanted, int areaWidth, int areaHeight);

// The size the user chose and the one a small screen forced.
struct FittedEditor {
  EditorFit chosen, shown;
  std::string said;  // a line for the user when the editor shrank, "" otherwise
};

// Fits the plug-in's editor size to the area (nothing shrinks for a plug-in without those
// parameters).
FittedEditor FitEditorToArea(PluginInstance& plugin, int areaWidth, int areaHeight);
// Before the state is saved: the size the user chose, unless the user resized the editor
// since it was fitted; the screen forced only the window shown.
void KeepChosenSize(PluginInstance& plugin, const FittedEditor& fitted);
