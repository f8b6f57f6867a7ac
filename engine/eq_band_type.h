// The sixteen band shapes, the internal plain gain, and the texts of shapes and slopes.
// The "A" shapes (0..8) are cascades of BiquadSection; the "D" shapes (9..15) Butterworth
// designs of order 1..16. Any value above 16 is taken as "A - Peak".
#pragma once

#include <cstdint>

enum EqBandType : std::int32_t {
  kBandType_APeak = 0,
  kBandType_ALowCut = 1,
  kBandType_AHighCut = 2,
  kBandType_ALowShelf = 3,
  kBandType_AHighShelf = 4,
  kBandType_ATiltShelf = 5,
  kBandType_AFlatTilt = 6,
  kBandType_ABandPass = 7,
  kBandType_ANotch = 8,
  kBandType_DPeak = 9,
  kBandType_DLowCut = 10,
  kBandType_DHighCut = 11,
  kBandType_DLowShelf = 12,
  kBandType_DHighShelf = 13,
  kBandType_DTiltShelf = 14,
  kBandType_DBandPass = 15,
  kBandType_Gain = 16,
};

constexpr int kEqBandTypeCount = 16;  // shapes with a text; kBandType_Gain has none
constexpr int kEqBandSlopeCount = 16;  // slope index s: order s + 1, 6 dB per octave per order

constexpr const char* kEqBandTypeTexts[kEqBandTypeCount] = {
    "A - Peak",      "A - Low Cut",    "A - High Cut",   "A - Low Shelf", "A - High Shelf", "A - Tilt Shelf",
    "A - Flat Tilt", "A - Band Pass",  "A - Notch",      "D - Peak",      "D - Low Cut",    "D - High Cut",
    "D - Low Shelf", "D - High Shelf", "D - Tilt Shelf", "D - Band Pass"};

constexpr const char* kEqBandSlopeTexts[kEqBandSlopeCount] = {
    " 6 dB", "12 dB", "18 dB", "24 dB", "30 dB", "36 dB", "42 dB", "48 dB",
    "54 dB", "60 dB", "66 dB", "72 dB", "78 dB", "84 dB", "90 dB", "96 dB"};

// A stored type: values above kBandType_Gain (and below 0) become "A - Peak".
constexpr EqBandType ToEqBandType(int value) {
  return value < 0 || value > kBandType_Gain ? kBandType_APeak : static_cast<EqBandType>(value);
}
