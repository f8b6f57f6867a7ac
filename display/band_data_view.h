// BandDataView: how the display control sees the plug-in's bands. The arrays are the
// plug-in's (its parameter cache) and outlive the control; the control reads them
// without a lock on the main thread and writes only the handle rectangles.
#pragma once

#include <cstdint>

#include "core/param_ids.h"
#include "core/relaxed_atomic.h"
#include "core/ui_command.h"
#include "platform/graphics/igraphics_types.h"

struct BandDataView {
  bool present = false;      // set by the control when it was given a view
  int32_t hitBand = -1;      // band whose handle held the pointer at the last hit test
  int32_t lastHitBand = -1;  // result of the previous hit test
  int32_t eventCommand = kCmdDisplayEvent;  // the command the control reports mouse events with
  int32_t typeParam = kFilter_Type;         // band 0's parameters whose display texts the menu shows
  int32_t channelParam = kFilter_Source;
  int32_t slopeParam = kFilter_Slope;
  int32_t modeParam = -1;
  int32_t selectedBand = 0;
  int32_t bandCount = 0;
  const RelaxedAtomic<int>* active = nullptr;  // band on when > 0
  const int* type = nullptr;                   // EqBandType
  const int* mode = nullptr;
  const double* gain = nullptr;                // dB
  const double* frequency = nullptr;           // Hz
  const double* q = nullptr;
  const RelaxedAtomic<int>* channel = nullptr; // 0 All, 1 Left, 2 Right, 3 Mid, 4 Side
  const int* slope = nullptr;                  // slope list index
  const RelaxedAtomic<int>* solo = nullptr;
  float (*handleRects)[4] = nullptr;           // left, top, right, bottom per band
  IMouseMod mouseMod;                          // of the last mouse event
};
