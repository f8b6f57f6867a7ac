// Tags under which the layout attaches the controls that the plug-in addresses by tag.
#pragma once

constexpr int kCtrlTagPluginMenu = 1;
constexpr int kCtrlTagPresetMenu = 3;
constexpr int kCtrlTagOptionMenu = 5;
constexpr int kCtrlTagSpectrum = 6;  // the spectrum display; the spectrum frames are addressed to it
