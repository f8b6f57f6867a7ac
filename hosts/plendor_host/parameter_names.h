// The names nearest to a parameter name that is not one, for the message that refuses it:
// the same name in other letter case; a name whose words begin the typed words or are
// begun by them, with the same band number ("Frequency 3" -> "Freq 3", "freq3" -> "Freq 3");
// else the names a few typing slips away (letters added, dropped, changed or swapped). All those of the best kind, in
// the order of `names`.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> NearestNames(const std::vector<std::string>& names, const std::string& typed);
