// Middle shortening of a preset name: the start, " ... ", the end; n characters in all.
#pragma once

#include <string>

// `s` unchanged when n < 7, s is empty or s has fewer than n characters; otherwise its
// first n / 2 - 2 characters, " ... " and its last n - n / 2 - 3. Characters are whole
// UTF-8 characters (a byte that is not valid UTF-8 counts as one).
std::string TruncateMiddle(const std::string& s, int n);
