/*
 * Ranks parameter names against a mistyped one and builds the "did you mean" tail. NearestNames
 * lowercases both sides, splits off a trailing number and keeps only the names of the best rank
 * found, in the order of `names`. OneNameIgnoringCase accepts a case-insensitive match only when
 * it is unique. DidYouMean formats what NearestNames returns. None of these functions keeps state
 * between calls.
 */
#include "hosts/plendor_host/parameter_names.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(const std::string& text) {
  std::string lower;
  for (const char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// "freq 3", "freq3" -> {"freq", "3"}; "output gain" -> {"output gain", ""}.
struct Split {
  std::string words;
  std::string number;
};

// Trailing digits become the number, then the spaces before them are dropped from the words: "freq
// 3" gives end 5, wordsEnd 4, so {"freq", "3"}; a name of digits only gets empty words.
Split SplitNumber(const std::string& lower) {
  size_t end = lower.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(lower[end - 1]))) --end;
  size_t wordsEnd = end;
  while (wordsEnd > 0 && lower[wordsEnd - 1] == ' ') --wordsEnd;
  return {lower.substr(0, wordsEnd), lower.substr(end)};
}

// A start shorter than three letters never matches, so empty words or "f" do not count as
// beginning every name.
bool Begins(const std::string& text, const std::string& start) {
  return start.size() >= 3 && text.compare(0, start.size(), start) == 0;
}

// Slips: a letter added, dropped, changed, or two neighbours swapped.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // This transposition step makes "gian" one slip from "gain" rather than two changed letters.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::vector<std::string> NearestNames(const std::vector<std::string>& names, const std::string& typed) {
  const std::string lower = Lower(typed);
  const Split want = SplitNumber(lower);
  // Rank 0: the name in other letter case; 1: words that begin one another with the same
  // number (or no number typed); 2 + d: d typing slips away, for small d.
  const size_t slips = std::max<size_t>(1, lower.size() / 4);
  // The allowance is a quarter of the typed length, at least one: "gian" (4 letters) allows 1
  // slip, "frequencyy" (10 letters) allows 2.
  std::vector<std::pair<size_t, size_t>> ranked;  // (rank, index in names)
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string name = Lower(names[i]);
    const Split have = SplitNumber(name);
    size_t rank = 0;
    if (name == lower) {
      rank = 0;
    } else if ((want.number.empty() || want.number == have.number) &&
               (Begins(have.words, want.words) || Begins(want.words, have.words))) {
      rank = 1;
    } else if (const size_t d = EditDistance(name, lower); d <= slips) {
      rank = 2 + d;
    } else {
      continue;
    }
    ranked.emplace_back(rank, i);
  }
  // stable_sort keeps equal ranks in the order of `names`.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> nearest;
  for (const auto& r : ranked) {
    // Only entries sharing the front entry's rank, the lowest, are kept; when nothing ranked, the
    // loop never runs and the result is empty.
    if (r.first != ranked.front().first) break;
    nearest.push_back(names[r.second]);
  }
  return nearest;
}

int OneNameIgnoringCase(const std::vector<std::string>& names, const std::string& typed) {
  const std::string lower = Lower(typed);
  int found = -1;
  for (size_t i = 0; i < names.size(); ++i) {
    if (Lower(names[i]) != lower) continue;
    // A second match returns -1 at once, so names that differ only in case are never chosen
    // between.
    if (found >= 0) return -1;
    found = int(i);
  }
  return found;
}

std::string DidYouMean(std::vector<std::string> nearest) {
  constexpr size_t kMostShown = 4;
  if (nearest.empty()) return "";
  const bool more = nearest.size() > kMostShown;
  if (more) nearest.resize(kMostShown);
  std::string list;
  for (size_t i = 0; i < nearest.size(); ++i) {
    // Past four entries no "or" is used, and the list ends in ", ...?"; two entries give "'A' or
    // 'B'".
    const bool last = !more && i > 0 && i + 1 == nearest.size();
    list += (i == 0 ? "'" : last ? " or '" : ", '") + nearest[i] + "'";
  }
  return " did you mean " + list + (more ? ", ...?" : "?");
}
