// Numbers in preset and state text, independent of the process's C locale: a host that has
// set a decimal-comma locale must still write and read "0.500000".
#pragma once

#include <string>

// The value as printf's "%f" prints it in the "C" locale (six decimals).
std::string FormatFixed6(double value);

// Reads a double at the start of the text as "%lf" does in the "C" locale (leading blanks
// and a sign allowed, trailing text ignored); false when no number starts there.
bool ParseLeadingDouble(const char* text, double& value);
