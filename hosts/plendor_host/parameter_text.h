// Parameters named on the command line: "NAME=TEXT" for a value, "NAME=FROM:TO" for a sweep.
// Texts go through the parameter's own parsing, as a user's typing does; a text that is
// neither one of the parameter's display texts nor holds a number is refused, as is an
// unknown name (std::runtime_error naming it; UsageError when the shape is wrong).
#pragma once

#include <string>

#include "hosts/common/plugin_instance.h"

struct Assignment {
  int index;
  double value;
};

// A parameter swept linearly from `from` to `to` over a render.
struct Automation {
  int index;
  double from;
  double to;
};

Assignment ParseAssignment(const PluginInstance& plugin, const std::string& spec);
Automation ParseAutomation(const PluginInstance& plugin, const std::string& spec);
