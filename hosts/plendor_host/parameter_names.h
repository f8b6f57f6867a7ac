// The names nearest to a parameter name that is not one, for the message that refuses it:
// the same name in other letter case; a name whose words begin the typed words or are
// begun by them, with the same band number ("Frequency 3" -> "Freq 3", "freq3" -> "Freq 3");
// else the names a few typing slips away (letters added, dropped, changed or swapped). All those of the best kind, in
// the order of `names`.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> NearestNames(const std::vector<std::string>& names, const std::string& typed);

// The index of the one name that is `typed` in other letter case; -1 when there is none,
// or more than one, so that a name is never chosen by a guess.
int OneNameIgnoringCase(const std::vector<std::string>& names, const std::string& typed);

// " did you mean 'A', 'B' or 'C'?" for the nearest names ("'A', 'B', 'C', 'D', ...?" past
// four); empty for none.
std::string DidYouMean(std::vector<std::string> nearest);
