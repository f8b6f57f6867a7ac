#include "hosts/plendor_host/parameter_text.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/common/usage_error.h"

namespace {

// The text is a number and nothing more, as the plug-in's kilo reading takes it: the
// first "k" (else "K") stands for the decimal point ("1k2"); one at the end after a
// number with its own point multiplies it ("1.2k").
bool TextIsNumber(const std::string& text) {
  std::string copy = text;
  size_t k = copy.find('k');
  if (k == std::string::npos) k = copy.find('K');
  if (k != std::string::npos) copy[k] = '.';
  const char* begin = copy.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(v)) return false;
  const size_t used = size_t(end - begin);
  return used == copy.size() || (k == copy.size() - 1 && used == k);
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

std::string ListOf(const std::vector<std::string>& entries) {
  std::string list;
  for (size_t i = 0; i < entries.size(); ++i) list += (i ? ", '" : "'") + entries[i] + "'";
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
  if (index < 0) throw std::runtime_error("no parameter named '" + name + "'");
  return index;
}

double ParseValue(const PluginInstance& plugin, int index, const std::string& name, const std::string& text) {
  const double value = plugin.ValueFromText(index, text);
  if (plugin.ValueText(index, value) == text) return value;
  const std::string refusal = "'" + text + "' is no value of parameter '" + name + "'";
  const std::vector<std::string> entries = plugin.ListEntries(index);
  if (!entries.empty()) {
    size_t entry = 0;
    if (TextIsIndex(text, entry) && entry < entries.size()) {
      for (const auto& p : plugin.Parameters())
        if (p.index == index) return p.info.minValue + double(entry);
    }
    throw std::runtime_error(refusal + ": give one of " + ListOf(entries) + ", or its index 0 to " +
                             std::to_string(entries.size() - 1));
  }
  if (!TextIsNumber(text))
    throw std::runtime_error(refusal + ": give a number with '.' as the decimal point (0.5), "
                             "or with k for thousands (1k2 or 1.2k)");
  return value;
}

}  // namespace

Assignment ParseAssignment(const PluginInstance& plugin, const std::string& spec) {
  const NameAndText s = Split(spec, "NAME=TEXT");
  const int index = FindIndex(plugin, s.name);
  return {index, ParseValue(plugin, index, s.name, s.text)};
}

Automation ParseAutomation(const PluginInstance& plugin, const std::string& spec) {
  const NameAndText s = Split(spec, "NAME=FROM:TO");
  const size_t colon = s.text.find(':');
  if (colon == std::string::npos) throw UsageError("'" + spec + "' is not NAME=FROM:TO");
  const int index = FindIndex(plugin, s.name);
  return {index, ParseValue(plugin, index, s.name, s.text.substr(0, colon)),
          ParseValue(plugin, index, s.name, s.text.substr(colon + 1))};
}
