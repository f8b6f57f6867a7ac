/*
 * RunOracle runs a python script from tests/oracle on input fed through a temporary file and
 * returns its combined output; it records a gtest failure when the script cannot run or exits
 * non-zero. The helpers convert numbers to and from that text.
 */
#include "tests/support/oracle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testsupport {

namespace {

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    // A quote ends the quoted run, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

}  // namespace

std::string RunOracle(const std::string& script, const std::vector<std::string>& args,
                      const std::string& input) {
  char inputPath[] = "/tmp/plendor-oracle-XXXXXX";
  const int fd = mkstemp(inputPath);
  if (fd < 0) {
    ADD_FAILURE() << "cannot create a temporary file for the oracle input";
    return {};
  }
  {
    std::ofstream f(inputPath, std::ios::binary);
    f << input;
  }
  close(fd);
  std::string cmd = std::string(PLENDOR_PYTHON) + " " +
                    ShellQuote(std::string(PLENDOR_SOURCE_DIR) + "/tests/oracle/" + script);
  for (const auto& a : args) cmd += " " + ShellQuote(a);
  // stderr is merged into the output so that a failure message shows the script's errors.
  cmd += " < " + ShellQuote(inputPath) + " 2>&1";
  std::string output;
  FILE* p = popen(cmd.c_str(), "r");
  if (p) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    const int status = pclose(p);
    // The output is still returned after a failure.
    if (status != 0) ADD_FAILURE() << "oracle " << script << " failed:\n" << output;
  } else {
    ADD_FAILURE() << "cannot run oracle " << script;
  }
  unlink(inputPath);
  return output;
}

std::vector<double> ParseDoubles(const std::string& text) {
  std::vector<double> values;
  std::istringstream in(text);
  std::string token;
  while (in >> token) values.push_back(std::strtod(token.c_str(), nullptr));
  return values;
}

std::string JoinDoubles(const std::vector<double>& values) {
  std::string out;
  char buf[40];
  for (double v : values) {
    // %.17g gives enough digits for each double to read back exactly.
    std::snprintf(buf, sizeof buf, "%.17g\n", v);
    out += buf;
  }
  return out;
}

}  // namespace testsupport
