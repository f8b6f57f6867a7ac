#include <gtest/gtest.h>

#include <cmath>

#include "core/param_ids.h"
#include "core/param_table.h"
#include "platform/plug/iparam.h"

namespace {

// Distance in units in the last place.
double Ulps(double a, double b) {
  return std::fabs(a - b) / (std::nextafter(std::fabs(b), INFINITY) - std::fabs(b));
}

TEST(ParamShape, ExponentialShapeIsGeometricAndInvertsBothWays) {
  for (int index : {kFilter_Freq, kFilter_Q}) {
    IParam p;
    InitHostParam(p, index, ParamTableDefault(index));
    SCOPED_TRACE(p.Name());
    const double lo = p.Min(), hi = p.Max();

    EXPECT_EQ(p.FromNormalized(0.0), lo);
    EXPECT_EQ(p.FromNormalized(1.0), hi);
    EXPECT_EQ(p.ToNormalized(lo), 0.0);
    EXPECT_EQ(p.ToNormalized(hi), 1.0);
    // Equal normalised steps are equal ratios: the midpoint is the geometric mean.
    EXPECT_NEAR(p.FromNormalized(0.5), std::sqrt(lo * hi), 1e-12 * std::sqrt(lo * hi));
    EXPECT_NEAR(p.FromNormalized(0.25) / lo, std::pow(hi / lo, 0.25), 1e-12);

    double previous = -1.0;
    double worstValue = 0.0, worstNorm = 0.0;
    for (int i = 0; i <= 4000; ++i) {
      const double n = i / 4000.0;
      const double v = p.FromNormalized(n);
      EXPECT_GT(v, previous) << "not increasing at " << n;
      previous = v;
      worstNorm = std::fmax(worstNorm, std::fabs(p.ToNormalized(v) - n));
      const double value = lo * std::pow(hi / lo, n * 0.999 + 0.0005);
      worstValue = std::fmax(worstValue, Ulps(p.FromNormalized(p.ToNormalized(value)), value));
    }
    // Limits of the doubles themselves: a normalised value holds a value only to about
    // ln(max/min) / 2 ulps, and a value quantised to one ulp moves its normalised value
    // by less than 2^-53.
    EXPECT_LE(worstValue, std::ceil(std::log(hi / lo) / 2.0) + 1.0);
    EXPECT_LE(worstNorm, std::ldexp(1.0, -53));
  }
}

TEST(ParamShape, DefaultsSurviveTheRoundTripToTheirDisplayText) {
  // What the editor shows after sending the default normalised and reading it back.
  for (int i = 0; i < kNumParams; ++i) {
    IParam p;
    InitHostParam(p, i, ParamTableDefault(i));
    char direct[IParam::kMaxTextLen], viaNorm[IParam::kMaxTextLen];
    p.FormatValueText(p.Value(), false, true, direct);
    p.FormatValueText(p.GetNormalized(), true, true, viaNorm);
    EXPECT_STREQ(direct, viaNorm) << p.Name();
  }
}

}  // namespace
