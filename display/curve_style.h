// The drawing styles of the display's curve renderer. Any other value draws nothing.
#pragma once

enum CurveStyle {
  kCurveRawBins = 0,             // every visible bin, level window
  kCurvePeakPixels = 1,          // maximum per pixel column, level window
  kCurveSmoothed = 2,            // maximum per bucket of N pixels, Bezier, level window
  kCurveBars = 3,                // N + 1 bars, level window
  kCurveEqRawBins = 4,           // the rest on the gain window
  kCurveEqRawPoints = 5,
  kCurveEqPeakPixels = 6,
  kCurveEqPeakPixelsPoints = 7,
  kCurveEqSmoothed = 8,
  kCurveEqSmoothedPoints = 9,
  kCurveEqBars = 10,
  kCurveEqBarsPoints = 11,
  kCurveReference = 12,          // the reference points, level window
  kCurveReferenceBars = 13,
  kCurveEqResponse = 14,         // the response callback, one sample per pixel column
  kNumCurveStyles = 15
};
