// Whether a file name ends in an extension, in any letter case: the one test of the save
// prompts (a typed name keeps an offered extension however it is written) and of the
// listings that find those files again ("Caps.QVP" is a preset file name).
#pragma once

#include <string>

// True when `name` ends in `extension` (with its dot, ".qvp"), ASCII letters matched in any
// case.
bool EndsWithExtension(const std::string& name, const std::string& extension);
