#include "hosts/plendor_host/parameter_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/common/usage_error.h"
#include "hosts/plendor_host/parameter_names.h"

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A finite number and nothing else, read alike in every process locale.
bool ReadFiniteNumber(const std::string& text, double& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
  value = 0.0;
  const auto read = std::from_chars(begin, end, value);
  return read.ec == std::errc() && read.ptr == end && std::isfinite(value);
}

bool IsFiniteNumber(const std::string& text) {
  double value = 0.0;
  return ReadFiniteNumber(text, value);
}

// The text is a number and nothing more, as the plug-in's kilo reading takes it: the
// first "k" (else "K") stands for the decimal point ("1k2"); one at the end after a
// number with its own point multiplies it ("1.2k").
bool TextIsNumber(const std::string& text) {
  size_t k = text.find('k');
  if (k == std::string::npos) k = text.find('K');
  if (k == std::string::npos) return IsFiniteNumber(text);
  if (k + 1 == text.size() && IsFiniteNumber(text.substr(0, k))) return true;
  std::string point = text;
  point[k] = '.';
  return IsFiniteNumber(point);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// "1.2 kHz" -> "1.2k", "6 dB" -> "6" for a parameter whose unit is Hz or dB: the number as
// the plug-in's own parsing reads it. A unit that is not the parameter's is refused
// naming the right one.
std::string WithoutUnit(const std::string& text, const std::string& unit, const std::string& refusal) {
  size_t start = text.size();
  while (start > 0 && (std::isalpha(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '%'))
    --start;
  const std::string word = text.substr(start);
  if (word.empty() || SameIgnoringCase(word, "k")) return text;
  const std::string number = Trimmed(text.substr(0, start));
  if (!unit.empty() && SameIgnoringCase(word, unit)) return number;
  if (SameIgnoringCase(unit, "Hz") && SameIgnoringCase(word, "kHz") && !number.empty()) return number + "k";
  if (unit.empty()) throw std::runtime_error(refusal + ": it takes a number without a unit");
  throw std::runtime_error(refusal + ": its unit is " + unit + (unit == "Hz" ? " (or kHz)" : ""));
}

// "0", "1", ... without sign, blanks or decimals.
bool TextIsIndex(const std::string& text, size_t& index) {
  if (text.empty() || text.size() > 6) return false;
  index = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + size_t(c - '0');
  }
  return true;
}

// "'a', 'b' or 'c'" with `last` as the last joining word, or all commas without one.
std::string ListOf(const std::vector<std::string>& entries, const std::string& last = "") {
  std::string list;
  for (size_t i = 0; i < entries.size(); ++i) {
    const bool final = i > 0 && i + 1 == entries.size() && !last.empty();
    list += (i == 0 ? "'" : final ? " " + last + " '" : ", '") + entries[i] + "'";
  }
  return list;
}

struct NameAndText {
  std::string name;
  std::string text;
};

NameAndText Split(const std::string& spec, const char* shape) {
  const size_t eq = spec.rfind('=');
  if (eq == std::string::npos || eq == 0) throw UsageError("'" + spec + "' is not " + shape);
  return {spec.substr(0, eq), spec.substr(eq + 1)};
}

int FindIndex(const PluginInstance& plugin, const std::string& name) {
  const int index = plugin.FindParameter(name);
  if (index >= 0) return index;
  std::vector<std::string> names;
  for (const auto& p : plugin.Parameters()) names.push_back(p.info.name);
  std::vector<std::string> nearest = NearestNames(names, name);
  constexpr size_t kMostShown = 4;
  std::string shown;
  if (nearest.size() > kMostShown) {
    nearest.resize(kMostShown);
    shown = ListOf(nearest) + ", ...";
  } else if (!nearest.empty()) {
    shown = ListOf(nearest, "or");
  }
  throw std::runtime_error("no parameter named '" + name + "'" + (shown.empty() ? "" : ": did you mean " + shown + "?") +
                           " (plendor-host params lists every name)");
}

// The entry whose text is the number, alone or with a unit ("12 dB", "2x"), if any.
bool EntryReadingAs(const std::vector<std::string>& entries, double number, size_t& found) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string entry = Trimmed(entries[i]);
    if (entry.empty() || !(std::isdigit(static_cast<unsigned char>(entry[0])) || entry[0] == '-' || entry[0] == '.'))
      continue;
    double value = 0.0;
    const auto read = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    if (read.ec != std::errc() || value != number) continue;
    std::string unit(read.ptr, entry.data() + entry.size());
    if (!unit.empty() && unit[0] == ' ') unit.erase(0, 1);
    if (std::all_of(unit.begin(), unit.end(),
                    [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '%'; })) {
      found = i;
      return true;
    }
  }
  return false;
}

const PvParameterInfo& InfoOf(const std::vector<HostParameter>& parameters, int index) {
  for (const auto& p : parameters)
    if (p.index == index) return p.info;
  throw std::runtime_error("no parameter with index " + std::to_string(index));
}

// A value, and how a bare number for a list was read ("the entry of index 1"); empty when
// no number stood for an entry.
struct ParsedValue {
  double value;
  std::string reading;
};

ParsedValue ParseValue(const PluginInstance& plugin, int index, const std::string& name, const std::string& typed) {
  const double value = plugin.ValueFromText(index, typed);
  if (plugin.ValueText(index, value) == typed) return {value, ""};
  const std::string text = Trimmed(typed);
  const std::string refusal = "'" + typed + "' is no value of parameter '" + name + "'";
  const std::vector<HostParameter> parameters = plugin.Parameters();
  const PvParameterInfo& info = InfoOf(parameters, index);
  const std::vector<std::string> entries = plugin.ListEntries(index);
  if (!entries.empty()) {
    // Entries are matched whatever their padding (" 6 dB" is typed "6 dB").
    for (size_t i = 0; i < entries.size(); ++i)
      if (Trimmed(entries[i]) == text) return {info.minValue + double(i), ""};
    // A bare number may read as one entry ("12" as "12 dB") and index another ("78 dB"):
    // never one of them silently.
    size_t reads = 0, indexed = 0;
    double number = 0.0;
    const bool isReading = ReadFiniteNumber(text, number) && EntryReadingAs(entries, number, reads);
    const bool isIndex = TextIsIndex(text, indexed) && indexed < entries.size();
    if (isReading && isIndex && reads != indexed)
      throw std::runtime_error("'" + typed + "' for parameter '" + name + "' could be '" + Trimmed(entries[reads]) +
                               "' (the entry that reads " + text + ") or '" + Trimmed(entries[indexed]) +
                               "' (the entry of index " + text + "): give the entry's text");
    if (isReading) return {info.minValue + double(reads), "the entry that reads " + text};
    if (isIndex) return {info.minValue + double(indexed), "the entry of index " + text};
    throw std::runtime_error(refusal + ": give one of " + ListOf(entries) + ", or its index 0 to " +
                             std::to_string(entries.size() - 1));
  }
  const std::string number = WithoutUnit(text, Trimmed(info.unitName), refusal);
  if (!TextIsNumber(number))
    throw std::runtime_error(refusal + ": give a number with '.' as the decimal point (0.5), "
                             "or with k for thousands (1k2 or 1.2k)");
  return {plugin.ValueFromText(index, number), ""};
}

// "Slope 1 = 12 dB (the entry of index 1)" for a number that stood for an entry.
void NoteReading(const PluginInstance& plugin, int index, const std::string& name, const ParsedValue& parsed,
                 std::vector<std::string>& notes) {
  if (!parsed.reading.empty())
    notes.push_back(name + " = " + Trimmed(plugin.ValueText(index, parsed.value)) + " (" + parsed.reading + ")");
}

}  // namespace

Assignment ParseAssignment(const PluginInstance& plugin, const std::string& spec) {
  const NameAndText s = Split(spec, "NAME=TEXT");
  const int index = FindIndex(plugin, s.name);
  const ParsedValue value = ParseValue(plugin, index, s.name, s.text);
  Assignment a{index, value.value, {}};
  NoteReading(plugin, index, s.name, value, a.notes);
  return a;
}

Automation ParseAutomation(const PluginInstance& plugin, const std::string& spec) {
  const NameAndText s = Split(spec, "NAME=FROM:TO");
  const size_t colon = s.text.find(':');
  if (colon == std::string::npos) throw UsageError("'" + spec + "' is not NAME=FROM:TO");
  const int index = FindIndex(plugin, s.name);
  const ParsedValue from = ParseValue(plugin, index, s.name, s.text.substr(0, colon));
  const ParsedValue to = ParseValue(plugin, index, s.name, s.text.substr(colon + 1));
  Automation a{index, from.value, to.value, {}};
  NoteReading(plugin, index, s.name, from, a.notes);
  NoteReading(plugin, index, s.name, to, a.notes);
  return a;
}
