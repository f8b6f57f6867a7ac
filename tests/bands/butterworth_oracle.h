// Batches requests to scipy's Butterworth designs (tests/oracle/butterworth_sos_db.py): one
// oracle run answers a whole table of cases.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

struct ButterworthCase {
  std::string kind;  // lowpass, highpass, bandpass, bandstop
  int order;
  double fs;
  double edge1;
  double edge2;  // band kinds only
  std::vector<double> freqs;
};

// Returns the oracle's dB per case, in the order of the frequencies.
inline std::vector<std::vector<double>> ButterworthOracleDb(const std::vector<ButterworthCase>& cases) {
  std::string input;
  char buf[96];
  for (const auto& c : cases) {
    input += c.kind;
    std::snprintf(buf, sizeof buf, " %d %.17g %.17g %.17g", c.order, c.fs, c.edge1, c.edge2);
    input += buf;
    for (double f : c.freqs) {
      std::snprintf(buf, sizeof buf, " %.17g", f);
      input += buf;
    }
    input += "\n";
  }
  const auto flat = testsupport::ParseDoubles(testsupport::RunOracle("butterworth_sos_db.py", {}, input));
  std::vector<std::vector<double>> out;
  size_t at = 0;
  for (const auto& c : cases) {
    std::vector<double> db;
    for (size_t i = 0; i < c.freqs.size() && at < flat.size(); ++i) db.push_back(flat[at++]);
    out.push_back(db);
  }
  return out;
}

// Frequencies spread on a log axis from lo to hi (inclusive), plus the given extra points.
inline std::vector<double> LogFrequencies(double lo, double hi, int count, std::vector<double> extra = {}) {
  std::vector<double> f = extra;
  for (int i = 0; i < count; ++i) {
    f.push_back(lo * std::pow(hi / lo, count == 1 ? 0.0 : double(i) / (count - 1)));
  }
  return f;
}
