// The definitions of the 158 host parameters and of the editor-only "Fixed GUI Scale".
//
// Names, groups, kinds, ranges, steps, defaults, labels, unit codes, flags and display
// texts live in constant tables in param_table.cpp; these calls apply them to an IParam.
// Band parameters are named with the band number 1..12 ("Freq 3") and grouped "Band 3".
#pragma once

class IParam;

// The table's default of host parameter index (0..157), or of kFixedGuiScale; 0 otherwise.
double ParamTableDefault(int index);

// Initialises host parameter index (0..157) with the given default, which the plug-in takes
// from its parameter cache; integer and enumeration defaults are rounded to whole numbers.
// An index outside 0..157 leaves the parameter untouched.
void InitHostParam(IParam& param, int index, double defaultValue);

// Initialises the editor-only "Fixed GUI Scale" (index kFixedGuiScale, not a host parameter).
void InitFixedGuiScaleParam(IParam& param);
