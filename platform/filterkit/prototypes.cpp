// Butterworth analog prototypes with their cut-off at 1 rad/s.
#include <cmath>

#include "platform/filterkit/filterkit.h"

namespace filterkit {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The k-th pole of the upper left quadrant on a circle of the given radius.
Complex ButterworthPole(int order, int k, double radius) {
  const double angle = kPi / 2 + (2 * k + 1) * kPi / (2.0 * order);
  return std::polar(radius, angle);
}

}  // namespace

void MakeButterworthLowPassPrototype(int order, Layout& analog) {
  order = ClampOrder(order);
  analog.Clear();
  analog.normalW = 0;
  analog.normalGain = 1;
  for (int k = 0; k < order / 2; ++k) analog.AddConjugatePairs(ButterworthPole(order, k, 1.0), Infinity());
  if (order % 2 == 1) analog.AddSingle(-1.0, Infinity());
}

// |H(j w)|^2 = (w^2n + G) / (w^2n + 1/G) with G the linear gain: zeros and poles sit on
// Butterworth circles of radius G^(1/2n) and G^(-1/2n).
void MakeButterworthLowShelfPrototype(int order, double gainDb, Layout& analog) {
  order = ClampOrder(order);
  analog.Clear();
  analog.normalW = kPi;
  analog.normalGain = 1;
  const double g = std::pow(10.0, gainDb / 20.0);
  const double zeroRadius = std::pow(g, 1.0 / (2.0 * order));
  const double poleRadius = 1.0 / zeroRadius;
  for (int k = 0; k < order / 2; ++k) {
    analog.AddConjugatePairs(ButterworthPole(order, k, poleRadius), ButterworthPole(order, k, zeroRadius));
  }
  if (order % 2 == 1) analog.AddSingle(-poleRadius, -zeroRadius);
}

}  // namespace filterkit
