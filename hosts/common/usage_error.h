// A mistake in the command line: a host's main prints it with a pointer to --help and exits with 2.
#pragma once

#include <stdexcept>

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
