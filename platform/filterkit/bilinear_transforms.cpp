// Bilinear low-pass and high-pass transforms, prewarped so that 1 rad/s lands on the cut-off.
#include <cmath>

#include "platform/filterkit/filterkit.h"

namespace filterkit {
namespace {

constexpr double kPi = 3.14159265358979323846;

double PrewarpedTangent(double fc) {
  // The fraction is held inside (0, 0.5) so that tan stays finite and above zero; at fc 0.25, t is
  // tan(pi/4) = 1.
  const double limited = fc < 1e-9 ? 1e-9 : (fc > 0.5 - 1e-9 ? 0.5 - 1e-9 : fc);
  return std::tan(kPi * limited);
}

// s = (z - 1) / ((z + 1) t)
Complex LowPassPoint(Complex s, double t) {
  // An analog zero at infinity maps to z = -1, the Nyquist frequency.
  if (IsInfinite(s)) return -1.0;
  return (1.0 + s * t) / (1.0 - s * t);
}

// s = t (z + 1) / (z - 1)
Complex HighPassPoint(Complex s, double t) {
  // In the high-pass map, a zero at infinity lands on z = 1, which is DC.
  if (IsInfinite(s)) return 1.0;
  return (s + t) / (s - t);
}

template <class Map>
void MapLayout(const Layout& analog, Layout& digital, Map map) {
  digital.Clear();
  // Each analog pair becomes one digital pair and single stages stay single, so the stage count is
  // unchanged.
  for (int i = 0; i < analog.PairCount(); ++i) {
    const PoleZeroPair& pair = analog[i];
    if (pair.single) {
      digital.AddSingle(map(pair.pole[0]), map(pair.zero[0]));
    } else {
      digital.AddPair(map(pair.pole[0]), map(pair.zero[0]), map(pair.pole[1]), map(pair.zero[1]));
    }
  }
}

}  // namespace

void LowPassTransform(double fc, const Layout& analog, Layout& digital) {
  const double t = PrewarpedTangent(fc);
  MapLayout(analog, digital, [t](Complex s) { return LowPassPoint(s, t); });
  digital.normalW = analog.normalW;
  digital.normalGain = analog.normalGain;
}

void HighPassTransform(double fc, const Layout& analog, Layout& digital) {
  const double t = PrewarpedTangent(fc);
  MapLayout(analog, digital, [t](Complex s) { return HighPassPoint(s, t); });
  // The high-pass map swaps DC and Nyquist, so the gain point moves from w to pi - w; a prototype
  // fixed at DC (0) becomes fixed at pi.
  digital.normalW = kPi - analog.normalW;
  digital.normalGain = analog.normalGain;
}

}  // namespace filterkit
