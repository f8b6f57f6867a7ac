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

// The number the text is and nothing more, as the plug-in's kilo reading takes it: the
// first "k" (else "K") stands for the decimal point and multiplies by 1000 ("1k2"); one at
// the end after a number with its own point multiplies it ("1.2k").
bool ReadTypedNumber(const std::string& text, double& value) {
  size_t k = text.find('k');
  if (k == std::string::npos) k = text.find('K');
  if (k == std::string::npos) return ReadFiniteNumber(text, value);
  std::string point = text;
  if (k + 1 == point.size()) point.erase(k);
  else point[k] = '.';
  if (!ReadFiniteNumber(point, value)) return false;
  value *= 1000.0;
  return true;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// "1.2 kHz" -> "1.2k", "6 dB" -> "6" for a parameter whose unit is Hz or dB: the number as
// the plug-in's own parsing reads it. A unit after a number that is not the parameter's
// is refused naming the right one.
std::string WithoutUnit(const std::string& text, const std::string& unit, const std::string& refusal) {
  size_t start = text.size();
  while (start > 0 && (std::isalpha(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '%'))
    --start;
  const std::string word = text.substr(start);
  const std::string number = Trimmed(text.substr(0, start));
  double value = 0.0;
  // A word after no number is no unit: what was typed is then simply not a number.
  if (word.empty() || SameIgnoringCase(word, "k") || !ReadTypedNumber(number, value)) return text;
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

// "'a', 'b', 'c'".
std::string ListOf(const std::vector<std::string>& entries) {
  std::string list;
  for (size_t i = 0; i < entries.size(); ++i) list += (i == 0 ? "'" : ", '") + entries[i] + "'";
  return list;
}

struct NameAndText {
  std::string name;
  std::string text;
};

NameAndText Split(const std::string& spec, const char* shape) {
  const size_t eq = spec.rfind('=');
  if (eq == std::string::npos || Trimmed(spec.substr(0, eq)).empty()) throw UsageError("'" + spec + "' is not " + shape);
  // "Gain 3 = 6" as "Gain 3=6": the spaces round "=" are for reading, not part of the name.
  return {Trimmed(spec.substr(0, eq)), spec.substr(eq + 1)};
}

int FindIndex(const PluginInstance& plugin, const std::string& name) {
  const int index = plugin.FindParameter(name);
  if (index >= 0) return index;
  std::vector<std::string> names;
  for (const auto& p : plugin.Parameters()) names.push_back(p.info.name);
  if (const int same = OneNameIgnoringCase(names, name); same >= 0) return plugin.FindParameter(names[size_t(same)]);
  const std::string suggestion = DidYouMean(NearestNames(names, name));
  throw std::runtime_error("no parameter named '" + name + "'" + (suggestion.empty() ? "" : ":" + suggestion) +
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

// A value, and how the text was read when that is not plain: a bare number for a list
// ("the entry of index 1"), a number beyond the range ("99 brought into the range -48 to
// 48 dB"); empty otherwise.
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
    std::vector<std::string> trimmed;
    for (const auto& entry : entries) trimmed.push_back(Trimmed(entry));
    for (size_t i = 0; i < trimmed.size(); ++i)
      if (trimmed[i] == text) return {info.minValue + double(i), ""};
    if (const int same = OneNameIgnoringCase(trimmed, text); same >= 0) return {info.minValue + double(same), ""};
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
  const std::string unit = Trimmed(info.unitName);
  const std::string number = WithoutUnit(text, unit, refusal);
  double typedNumber = 0.0;
  if (!ReadTypedNumber(number, typedNumber))
    throw std::runtime_error(refusal + ": it is not a number; give a number with '.' as the decimal point (0.5), "
                             "or with k for thousands (1k2 or 1.2k)");
  const double read = plugin.ValueFromText(index, number);
  // The plug-in brings a number beyond the range to its nearer end; that is said, as a
  // number read as a list entry is.
  const bool below = typedNumber < info.minValue && read == info.minValue;
  const bool above = typedNumber > info.maxValue && read == info.maxValue;
  if (!below && !above) return {read, ""};
  return {read, text + " brought into the range " + NumberText(info.minValue) + " to " + NumberText(info.maxValue) +
                     (unit.empty() ? "" : " " + unit)};
}

// "Slope 1 = 12 dB (the entry of index 1)" for a number that stood for an entry, "Gain 3 =
// 48.00 (99 brought into the range -48 to 48 dB)" for one beyond the range.
void NoteReading(const PluginInstance& plugin, int index, const std::string& name, const ParsedValue& parsed,
                 std::vector<std::string>& notes) {
  if (!parsed.reading.empty())
    notes.push_back(name + " = " + Trimmed(plugin.ValueText(index, parsed.value)) + " (" + parsed.reading + ")");
}

}  // namespace

std::string NumberText(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

Assignment ParseAssignment(const PluginInstance& plugin, const std::string& spec) {
  const NameAndText s = Split(spec, "NAME=TEXT");
  const int index = FindIndex(plugin, s.name);
  const std::string name = InfoOf(plugin.Parameters(), index).name;
  const ParsedValue value = ParseValue(plugin, index, name, s.text);
  Assignment a{index, value.value, {}};
  NoteReading(plugin, index, name, value, a.notes);
  return a;
}

Automation ParseAutomation(const PluginInstance& plugin, const std::string& spec) {
  const NameAndText s = Split(spec, "NAME=FROM:TO");
  const size_t colon = s.text.find(':');
  if (colon == std::string::npos) throw UsageError("'" + spec + "' is not NAME=FROM:TO");
  const int index = FindIndex(plugin, s.name);
  const std::string name = InfoOf(plugin.Parameters(), index).name;
  const ParsedValue from = ParseValue(plugin, index, name, s.text.substr(0, colon));
  const ParsedValue to = ParseValue(plugin, index, name, s.text.substr(colon + 1));
  Automation a{index, from.value, to.value, {}};
  NoteReading(plugin, index, name, from, a.notes);
  NoteReading(plugin, index, name, to, a.notes);
  return a;
}
