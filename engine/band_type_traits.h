// What each band type offers the user, one row a type (EqBandType is the index):
//   gain, slope, q  the band's value controls that mean something for the type;
//   cut             a low or high cut: its handle stands at its Q, which a vertical drag
//                   moves, so the wheel leaves the Q alone;
//   choosable       a user can pick it (false only for the internal plain gain).
// Values outside 0..kBandType_Gain have no row: each caller says what they mean to it.
#pragma once

#include "engine/eq_band_type.h"

struct BandTypeTraits {
  bool gain, slope, q, cut, choosable;
};

constexpr BandTypeTraits kBandTypeTraits[kBandType_Gain + 1] = {
    // gain  slope  q      cut    choosable
    {true, false, true, false, true},    // A - Peak
    {false, true, true, true, true},     // A - Low Cut
    {false, true, true, true, true},     // A - High Cut
    {true, false, true, false, true},    // A - Low Shelf
    {true, false, true, false, true},    // A - High Shelf
    {true, false, true, false, true},    // A - Tilt Shelf
    {true, false, false, false, true},   // A - Flat Tilt
    {false, true, true, false, true},    // A - Band Pass
    {false, true, true, false, true},    // A - Notch
    {true, true, true, false, true},     // D - Peak
    {false, true, true, true, true},     // D - Low Cut
    {false, true, true, true, true},     // D - High Cut
    {true, true, false, false, true},    // D - Low Shelf
    {true, true, false, false, true},    // D - High Shelf
    {true, true, false, false, true},    // D - Tilt Shelf
    {false, true, true, false, true},    // D - Band Pass
    {true, false, false, false, false},  // the internal plain gain
};

// The row of a type, or nullptr for a value that is no type.
constexpr const BandTypeTraits* FindBandTypeTraits(int type) {
  return type >= 0 && type <= kBandType_Gain ? &kBandTypeTraits[type] : nullptr;
}

// A gain the user may change (drag, invert): a choosable type with a gain.
constexpr bool BandTypeGainEditable(int type) {
  const BandTypeTraits* t = FindBandTypeTraits(type);
  return t && t->gain && t->choosable;
}

// Whether the mouse wheel changes the band's Q.
constexpr bool BandTypeWheelChangesQ(int type) {
  const BandTypeTraits* t = FindBandTypeTraits(type);
  return t && t->q && !t->cut && t->choosable;
}
