// Reading a host's command line. Both throw UsageError naming the option.
#pragma once

#include <string>

#include "hosts/common/usage_error.h"

// The argument after option argv[i]; i moves on to it.
std::string OptionValue(int argc, char** argv, int& i);
// `text` as a number, all of it.
double NumberOption(const std::string& option, const std::string& text);
