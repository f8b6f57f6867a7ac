// Text from outside the plug-in (preset and parameter names from files, file names) made
// valid UTF-8 before anything keeps, shows or draws it: every byte that does not belong to
// a well-formed sequence (overlong forms, surrogates and code points above U+10FFFF
// included) becomes U+FFFD; valid text comes back unchanged. Allocates the result.
#pragma once

#include <string>
#include <string_view>

std::string RepairUtf8(std::string_view text);
// True when the text is valid UTF-8 as it stands.
bool IsValidUtf8(std::string_view text);
