// Parameters named on the command line: "NAME=TEXT" for a value, "NAME=FROM:TO" for a sweep.
// A text is one of the parameter's display texts ("on", "2x", "A - Peak"); for a list
// parameter also a bare number that reads as one entry ("Slope 1=24" is "24 dB") or is the
// index of one ("Active 1=1" is "on", "OS Mode=1" is "2x"), but not one that could be
// either of two entries ("Slope 1=12": "12 dB", or "78 dB" of index 12); for any other a
// number, with '.' as the decimal point or a "k" that stands for it and multiplies by 1000
// ("1k2", "1.2k"), optionally followed by the parameter's own unit ("6 dB", "1200 Hz", and
// "1.2 kHz" for Hz), read by the parameter's own parsing in any process locale; a number
// beyond the range is brought into it, and a note says so. Names and list entries match
// in any letter case when that names one ("gain 3=6", "Active 1=On"), entries whatever
// their padding ("6 dB" is " 6 dB"), and spaces round "=" are not part of either. Anything
// else is refused, as is an unknown name (with the nearest names) or a unit not the
// parameter's: std::runtime_error naming the parameter and the accepted form (UsageError
// when the shape is wrong).
#pragma once

#include <string>
#include <vector>

#include "hosts/common/plugin_instance.h"

// `notes` say how each bare number for a list was read ("Slope 1 = 24 dB (the entry that
// reads 24)") and which number was brought into the range ("Gain 3 = 48.00 (99 brought
// into the range -48 to 48 dB)"), for the host to tell the user.
struct Assignment {
  int index;
  double value;
  std::vector<std::string> notes;
};

// A parameter swept linearly from `from` to `to` over a render.
struct Automation {
  int index;
  double from;
  double to;
  std::vector<std::string> notes;
};

Assignment ParseAssignment(const PluginInstance& plugin, const std::string& spec);

// `v` as the shortest text that reads back as it ("0.01", "48000"), alike in every locale.
std::string NumberText(double v);
Automation ParseAutomation(const PluginInstance& plugin, const std::string& spec);
