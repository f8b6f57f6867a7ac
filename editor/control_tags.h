// Tags of the editor controls that the plug-in finds by tag rather than by stored index.
// The spectrum view's tag, kCtrlTagSpectrum (6), lives with the frames that carry it
// (engine/spectrum_frame.h).
#pragma once

constexpr int kCtrlTagPluginMenu = 1;  // IBInfoMenuQV
constexpr int kCtrlTagPresetMenu = 3;  // IBPresetMenuNewQV<1>: the preset-file commands read its path
constexpr int kCtrlTagOptionMenu = 5;  // IBOptionMenuQV: the reference-file commands read its items
