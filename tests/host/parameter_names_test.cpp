// The names offered for a parameter name that is not one.
#include "hosts/plendor_host/parameter_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ParameterNames, TheNearestNamesOfTheBestKind) {
  std::vector<std::string> names = {"OS Mode", "Output Gain", "Slope", "Frequency Tracking", "Q 1"};
  for (int b = 1; b <= 12; ++b)
    for (const char* stem : {"Freq ", "Gain ", "Slope "}) names.push_back(stem + std::to_string(b));
  const struct {
    const char* typed;
    std::vector<std::string> nearest;
  } cases[] = {
      {"gain 3", {"Gain 3"}},                  // letter case
      {"Frequency 3", {"Freq 3"}},             // words that begin one another, same band
      {"freq3", {"Freq 3"}},
      {"Freq 13", {"Freq 1", "Freq 3", "Freq 10", "Freq 11", "Freq 12"}},  // one slip from each
      {"Fraq 3", {"Freq 3"}},                  // a typing slip
      {"Gian 3", {"Gain 3"}},                  // two letters swapped
      {"Q1", {"Q 1"}},
      {"os mode", {"OS Mode"}},
      {"Loudness", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(NearestNames(names, c.typed), c.nearest) << c.typed;
}

}  // namespace
