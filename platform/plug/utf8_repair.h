// The one repair of text that should be UTF-8 and may not be: names read from saved
// states and preset files, and text the editor draws.
//
// RepairUtf8 keeps every well-formed UTF-8 sequence as it is and replaces each byte that
// is not part of one by U+FFFD (EF BF BD): a stray continuation byte, a lead byte whose
// sequence is cut short or broken, an overlong form, a surrogate (U+D800..U+DFFF), a code
// point above U+10FFFF, and the bytes C0, C1 and F5..FF. The result is always valid UTF-8;
// valid input comes back unchanged. Pure function: any thread, allocates the result.
#pragma once

#include <string>
#include <string_view>

std::string RepairUtf8(std::string_view text);
