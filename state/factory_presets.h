// The built-in presets as data: "Init" and fifteen named settings, in the order the
// preset browser lists them.
//
// A named preset gives all 86 parameters a preset carries (the two mode switches, then
// for each band Active, Type, Source, Slope, Gain, Freq and Q), so recalling it leaves
// nothing of the bands behind; every other parameter of its container holds its
// default. "Init" gives no pairs at all. Enumeration values are the parameters' value
// indexes; gains in dB, frequencies in Hz, Q plain. Frequencies above the Nyquist
// frequency of some rates are kept as written: the band design limits them.
#pragma once

#include "state/preset_library.h"

struct FactoryPreset {
  const char* name;
  const PresetParamValue* values;  // null for "Init"
  int count;
};

constexpr int kNumFactoryPresets = 16;

extern const FactoryPreset kFactoryPresets[kNumFactoryPresets];
