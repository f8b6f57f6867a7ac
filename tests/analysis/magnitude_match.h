// Comparison of a magnitude spectrum with its oracle: every value within `absFraction`
// of the spectrum's largest oracle magnitude, or, for values within `rangeDb` of that
// largest magnitude (and above 1e-30), within `toleranceDb` in level.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace analysistest {

struct MatchRule {
  double absFraction = 1e-4;
  double toleranceDb = 0.01;
  double rangeDb = 60.0;
};

template <typename T>
void ExpectMagnitudesMatch(const T* actual, const double* expected, int n,
                           const std::string& label, MatchRule rule = {}) {
  double largest = 0.0;
  for (int i = 0; i < n; ++i) largest = std::max(largest, std::fabs(expected[i]));
  const double absTol = rule.absFraction * largest;
  const double floor = std::max(1e-30, largest * std::pow(10.0, -rule.rangeDb / 20.0));
  int failures = 0;
  for (int i = 0; i < n && failures < 8; ++i) {
    const double a = static_cast<double>(actual[i]), e = expected[i];
    if (std::fabs(a - e) <= absTol) continue;
    const bool relative = e > floor && a > 0.0;
    if (relative && std::fabs(20.0 * std::log10(a / e)) <= rule.toleranceDb) continue;
    ++failures;
    ADD_FAILURE() << label << " index " << i << ": " << a << " vs oracle " << e
                  << " (largest " << largest << ")";
  }
}

template <typename T>
void ExpectMagnitudesMatch(const std::vector<T>& actual, const double* expected,
                           const std::string& label, MatchRule rule = {}) {
  ExpectMagnitudesMatch(actual.data(), expected, static_cast<int>(actual.size()), label, rule);
}

}  // namespace analysistest
