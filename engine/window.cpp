/*
 * Builds windows of length n by computing each sample with WindowValue, which chooses a cosine
 * sum, a Kaiser, triangle or sinc shape, or a constant by type, and optionally scales the result
 * to sum to 1. BesselI0's series supplies the Kaiser shape.
 */
#include "engine/window.h"

#include <cmath>

#include "engine/sinc.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Cosine-sum windows: w[j] = sum over k of c[k] cos(k j d), signs included in c.
struct CosineSum {
  int terms;
  double c[7];
};

constexpr CosineSum kHamming = {2, {0.53836, -0.46164}};
constexpr CosineSum kBlackman = {3, {0.42, -0.5, 0.08}};
constexpr CosineSum kHann = {2, {0.5, -0.5}};
constexpr CosineSum kBlackmanHarris4 = {
    4, {0.358750287312166, -0.4882901074726, 0.141279712970519, -0.011679892244715}};
constexpr CosineSum kFlatTop = {5, {1.0, -1.93, 1.29, -0.388, 0.028}};
constexpr CosineSum kBlackmanHarris7 = {
    7,
    {0.2712203605850388, -0.4334446123274422, 0.2180041228929303, -0.06578534329560609,
     0.01076186730534183, -0.0007700127105808265, 0.00001368088305992921}};

// For example, Hann at phase 0 gives 0.5 - 0.5 = 0, and at phase pi it gives 0.5 + 0.5 = 1.
double CosineSumAt(const CosineSum& w, double phase) {
  double v = w.c[0];
  for (int k = 1; k < w.terms; ++k) v += w.c[k] * std::cos(k * phase);
  return v;
}

double KaiserBeta(WindowType type) {
  switch (type) {
    case kWindow_Kaiser4: return 4.0;
    case kWindow_Kaiser5: return 5.0;
    case kWindow_Kaiser6: return 6.0;
    default: return 8.0;
  }
}

// phase runs from 0 at j = 0 to 2 pi at j = n - 1, so the cosine sums are symmetric and end at
// their edge value.
double WindowValue(unsigned n, WindowType type, unsigned j) {
  const double d = 2.0 * kPi / (static_cast<double>(n) - 1.0);
  const double phase = j * d;
  switch (type) {
    case kWindow_Blackman: return CosineSumAt(kBlackman, phase);
    case kWindow_Kaiser4:
    case kWindow_Kaiser5:
    case kWindow_Kaiser6:
    case kWindow_Kaiser8: {
      const double beta = KaiserBeta(type);
      // Because n/2 is an integer division, the range is off-centre for even n. For example, n = 8
      // gives u = -4/7 at j = 0 and 3/7 at j = 7.
      const double u = (static_cast<double>(j) - static_cast<double>(n / 2)) / (static_cast<double>(n) - 1.0);
      return BesselI0(beta * std::sqrt(1.0 - u * u)) / BesselI0(beta);
    }
    case kWindow_Rectangular: return 1.0;
    case kWindow_Hann: return CosineSumAt(kHann, phase);
    case kWindow_Triangular: {
      const double half = (static_cast<double>(n) - 1.0) / 2.0;
      // For example, n = 5 gives half = 2, so j = 0 gives 0 and j = 2 gives 1.
      return 1.0 - std::fabs(static_cast<double>(j) - half) * 2.0 / (static_cast<double>(n) - 1.0);
    }
    case kWindow_BlackmanHarris4: return CosineSumAt(kBlackmanHarris4, phase);
    case kWindow_FlatTop: return CosineSumAt(kFlatTop, phase);
    case kWindow_HannSquared: {
      const double h = CosineSumAt(kHann, phase);
      return h * h;
    }
    case kWindow_Sinc:
      return Sinc((static_cast<double>(j) - static_cast<double>(n / 2)) / (4.0 * kPi));
    case kWindow_BlackmanHarris7: return CosineSumAt(kBlackmanHarris7, phase);
    // Covers kWindow_Hamming and any type value not listed above.
    default: return CosineSumAt(kHamming, phase);
  }
}

}  // namespace

// Each term is ((x/2)^k / k!)^2. The series stops once a term falls below 1e-21 of the sum, or
// after 499 terms. For x = 0 the first term is 0, so it returns 1.
double BesselI0(double x) {
  double sum = 1.0;
  double factor = 1.0;  // (x/2)^k / k!
  for (int k = 1; k < 500; ++k) {
    factor *= (x / 2.0) / k;
    const double term = factor * factor;
    sum += term;
    if (term < 1e-21 * sum) break;
  }
  return sum;
}

// The caller owns the returned array and frees it with delete[].
double* MakeWindow(unsigned n, WindowType type, bool unitSum) {
  double* w = new double[n];
  double sum = 0.0;
  for (unsigned j = 0; j < n; ++j) {
    w[j] = WindowValue(n, type, j);
    sum += w[j];
  }
  if (unitSum) {
    for (unsigned j = 0; j < n; ++j) w[j] /= sum;
  }
  return w;
}
