// Tags of the editor controls that the plug-in finds by tag rather than by stored index.
#pragma once

enum EditorControlTag {
  kCtrlTagPluginMenu = 1,  // IBInfoMenuQV
  kCtrlTagPresetMenu = 3,  // IBPresetMenuNewQV<1>: the preset-file commands read its path
  kCtrlTagOptionMenu = 5,  // IBOptionMenuQV: the reference-file commands read its items
  kCtrlTagSpectrum = 6,    // the spectrum view
};
