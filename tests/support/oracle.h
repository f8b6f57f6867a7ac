// Runs the independent oracles (numpy/scipy scripts in tests/oracle) from a test.
//
// RunOracle runs `/usr/bin/python3 tests/oracle/<script> args...`, feeding `input` on
// standard input, and returns its standard output; a non-zero exit fails the test with
// the script's output. ParseDoubles reads whitespace-separated numbers (print them
// with repr() or "%.17g" so that they round-trip exactly).
#pragma once

#include <string>
#include <vector>

namespace testsupport {

std::string RunOracle(const std::string& script, const std::vector<std::string>& args,
                      const std::string& input = {});
std::vector<double> ParseDoubles(const std::string& text);
std::string JoinDoubles(const std::vector<double>& values);  // "%.17g", one per line

}  // namespace testsupport
