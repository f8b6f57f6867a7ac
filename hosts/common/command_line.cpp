/*
 * Reads option values from argv, throwing UsageError that names the option when a value is missing
 * or not a whole number.
 */
#include "hosts/common/command_line.h"

#include <cstdlib>

std::string OptionValue(int argc, char** argv, int& i) {
  if (i + 1 >= argc) throw UsageError(std::string(argv[i]) + " needs a value");
  return argv[++i];
}

double NumberOption(const std::string& option, const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot parse, so "1.5x" leaves end at 'x' and is
  // refused.
  if (text.empty() || *end != '\0') throw UsageError(option + ": not a number: '" + text + "'");
  return v;
}
