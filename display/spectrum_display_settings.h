// What the plug-in decides of the spectrum display: one plain value that its settings
// push fills from the parameters and hands to the control, which applies all of it at
// once (its analyser's channels, times and resolution, and the redraw included).
#pragma once

#include <cstdint>

#include "platform/graphics/igraphics_types.h"

// Channels of the frames a display shows at most.
constexpr int kMaxDisplayChannels = 3;

struct SpectrumDisplaySettings {
  // One line colour per frame channel; the fills below the lines take it at half alpha.
  IColor lineColors[kMaxDisplayChannels] = {IColor(255, 0, 0, 0), IColor(255, 0, 0, 0), IColor(255, 0, 0, 0)};
  bool showChannel[kMaxDisplayChannels] = {};
  bool showResponse = true;
  bool showSum[5] = {true, true, true, false, false};  // All, Left, Right, Mid, Side
  bool showBandCurves = false;
  bool showBandInfo = false;
  bool showReference = false;
  bool showDelta = false;
  float referenceOffset = -72.f;
  float releaseMs = 80.f;  // the analyser's release outside the spectrogram
  float slope = 0.f;       // dB per octave
  bool showMax = false;
  int32_t curveStyle = 1;
  int32_t curveResolution = 12;
  int32_t inplaceMode = 0;
  bool showSpectrogram = false;
  int32_t spectrogramColorSet = 0;
  bool spectrogramInverted = false;
  bool showGrid = true;
  int32_t cheatSheetIndex = 0;
  int32_t selectedBand = 0;
  int32_t analyserBins = 0;  // 0 keeps the analyser's resolution
  bool bypassed = false;
};
