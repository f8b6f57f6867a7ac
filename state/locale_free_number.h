// Numbers in preset and state text, independent of the process's C locale: a host that has
// set a decimal-comma locale must still write and read "0.500000".
#pragma once

#include <string>

// The value as printf's "%f" prints it in the "C" locale (six decimals).
std::string FormatFixed6(double value);

// Reads a value that must be a number and nothing else, as "%lf" reads it in the "C"
// locale, but the whole text (blanks around it allowed) must be one finite number: false
// for an empty text, characters after the number, "nan", "inf" and numbers too large for
// a double.
bool ParseFiniteNumber(const char* text, double& value);
