#include "hosts/plendor_host/parameter_text.h"

#include <cstdlib>
#include <stdexcept>

#include "hosts/common/usage_error.h"

namespace {

// A typed value's text holds a number when the plug-in's kilo reading would find one:
// the first "k" (else "K") stands for the decimal point.
bool TextHasNumber(const std::string& text) {
  std::string copy = text;
  size_t k = copy.find('k');
  if (k == std::string::npos) k = copy.find('K');
  if (k != std::string::npos) copy[k] = '.';
  const char* begin = copy.c_str();
  char* end = nullptr;
  std::strtod(begin, &end);
  return end != begin;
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
  if (!TextHasNumber(text) && plugin.ValueText(index, value) != text)
    throw std::runtime_error("'" + text + "' is no value of parameter '" + name + "'");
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
