#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "core/param_ids.h"
#include "core/param_table.h"
#include "platform/plug/iparam.h"

namespace {

// Hosts may switch the whole process to a locale with a decimal comma.
class DecimalCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
      GTEST_SKIP() << "locale de_DE.UTF-8 is not installed here (tools/setup.sh generates it)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale should print a decimal comma";
  }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST_F(DecimalCommaLocale, TextsKeepTheDecimalPoint) {
  struct Case {
    int index;
    double value;
    const char* text;
  };
  const Case kCases[] = {
      {kFilter_Gain, 1.5, "1.50"},
      {kFilter_Q, 0.7071067811865476, "0.707"},
      {kFilter_Freq, 1200, "1200.000"},
      {kOutputGain, -3.25, "-3.2"},  // 3.25 is exact: half to even, as printf does
      {kAnalyzerSpeed, 9999, "AVG"},
  };
  for (const Case& c : kCases) {
    IParam p;
    InitHostParam(p, c.index, ParamTableDefault(c.index));
    char out[IParam::kMaxTextLen];
    p.FormatValueText(c.value, false, true, out);
    EXPECT_STREQ(out, c.text) << p.Name();
  }
}

TEST_F(DecimalCommaLocale, TypedValuesReadTheDecimalPoint) {
  IParam freq;
  InitHostParam(freq, kFilter_Freq, ParamTableDefault(kFilter_Freq));
  EXPECT_EQ(freq.ParseValueText("1k2"), 1200);
  EXPECT_EQ(freq.ParseValueText("1.5k"), 1500);
  EXPECT_EQ(freq.ParseValueText("440.5"), 440.5);
  // A comma ends the number, as it does in the "C" locale.
  EXPECT_EQ(freq.ParseValueText("440,5"), 440);
  EXPECT_EQ(IParam::ParseKiloNumber("2.25"), 2.25);
}

}  // namespace
