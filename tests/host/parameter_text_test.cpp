// Typed values read in-process, as a host program that switched to the user's locale
// reads them: the host's number check must not depend on the decimal point of the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "hosts/common/plugin_instance.h"
#include "hosts/plendor_host/parameter_text.h"
#include "tests/support/scoped_locale.h"

namespace {

TEST(ParameterText, NumbersReadAlikeUnderADecimalCommaLocale) {
  testsupport::ScopedLocale german("de_DE.UTF-8");
  if (!german.Switched()) GTEST_SKIP() << "no German locale installed";
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  PluginInstance plugin(PLENDOR_PLUGIN_PATH);
  const struct {
    const char* spec;
    double value;
  } cases[] = {
      {"Freq 3=1k2", 1200.0}, {"Freq 3=1.5k", 1500.0}, {"Freq 3=1.2 kHz", 1200.0},
      {"Gain 3=-3.5", -3.5},  {"Q 3=0.5", 0.5},   {"Slope 3=18.0", 2.0},  // the entry that reads 18 (dB)
  };
  for (const auto& c : cases) {
    const Assignment a = ParseAssignment(plugin, c.spec);
    EXPECT_DOUBLE_EQ(a.value, c.value) << c.spec;
  }
  EXPECT_THROW(ParseAssignment(plugin, "Gain 3=0,5"), std::runtime_error);
}

}  // namespace
