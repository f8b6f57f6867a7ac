// The developer's preset-source dump: the current values of a named-parameter table as the
// text of one factory-preset call, ready to paste into the factory list under a name of its
// own in place of "xxx".
//
// Numbers follow each entry's printf format as the "C" locale prints it, whatever locale
// the host has set: a decimal-comma locale must not turn "3.00" into "3,00" in source text.
#pragma once

#include <string>

#include "state/named_preset_params.h"

class IPlugAU;

// The whole dump for the table's entries up to its terminating entry (none for a null
// table). A parameter the plug-in does not have prints as 0.
std::string PresetSourceText(const IPlugAU& plugin, const NamedPresetParam* table);

// One value as the entry prints it: kinds 2 and 3 as an integer (truncated toward zero),
// other kinds as a real with the precision and conversion ('f', 'e' or 'g') of the entry's
// format; a format without a real conversion gives six decimals.
std::string FormatPresetSourceValue(const NamedPresetParam& entry, double value);
