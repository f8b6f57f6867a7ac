#include "engine/geometric_band_transforms.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxEdgeAngle = 3.1405926535897932;  // pi - 0.001
constexpr double kMinEdgeAngle = 1e-8;

using filterkit::Complex;
using filterkit::Layout;
using filterkit::PoleZeroPair;

// a^2 - 1 with a = cos((wc + wc2)/2) / cos((wc - wc2)/2), written without the cancellation
// that would cost narrow bands at low frequencies most of their digits.
double ASquaredMinusOne(double wc, double wc2) {
  const double c = std::cos((wc - wc2) / 2);
  return -std::sin(wc) * std::sin(wc2) / (c * c);
}

// Adds each analog pair as the two digital pairs its first pole and zero map to.
template <class Transform>
void MapPairs(const Transform& transform, const Layout& analog, Layout& digital, bool conjugateEqualZeros) {
  digital.Clear();
  for (int i = 0; i < analog.PairCount(); ++i) {
    const PoleZeroPair& pair = analog[i];
    const auto poles = transform.TransformPoint(pair.pole[0]);
    auto zeros = transform.TransformPoint(pair.zero[0]);
    if (conjugateEqualZeros && zeros.first == zeros.second) zeros.second = std::conj(zeros.first);
    if (pair.single) {
      digital.AddPair(poles.first, zeros.first, poles.second, zeros.second);
    } else {
      digital.AddConjugatePairs(poles.first, zeros.first);
      digital.AddConjugatePairs(poles.second, zeros.second);
    }
  }
}

}  // namespace

BandEdges GeometricBandEdges(double sampleRate, double centre, double width) {
  const double r = 1.0 + 1.0 / width;
  const double upper = std::min(centre * r, sampleRate - 1.0);
  const double lower = std::max(centre / r, 1.0);
  BandEdges edges{2 * kPi * upper / sampleRate, 2 * kPi * lower / sampleRate};
  if (edges.wc2 < kMinEdgeAngle) edges.wc2 = kMinEdgeAngle;
  if (edges.wc > kMaxEdgeAngle) edges.wc = kMaxEdgeAngle;
  return edges;
}

GeometricBandPassTransform::GeometricBandPassTransform(double sampleRate, double centre, double width) {
  const BandEdges edges = GeometricBandEdges(sampleRate, centre, width);
  wc_ = edges.wc;
  wc2_ = edges.wc2;
  a_ = std::cos((wc_ + wc2_) / 2) / std::cos((wc_ - wc2_) / 2);
  b_ = 1 / std::tan((wc_ - wc2_) / 2);
  a2_ = a_ * a_;
  b2_ = b_ * b_;
  ab_ = a_ * b_;
  ab2_ = 2 * ab_;
  aa1_ = ASquaredMinusOne(wc_, wc2_);
}

std::pair<Complex, Complex> GeometricBandPassTransform::TransformPoint(Complex c) const {
  if (filterkit::IsInfinite(c)) return {-1.0, 1.0};
  c = (1.0 + c) / (1.0 - c);
  const double k = b2_ * aa1_;
  Complex v = std::sqrt((4 * (k + 1) * c + 8 * (k - 1)) * c + 4 * (k + 1));
  const Complex u = -v + ab2_ * c + ab2_;
  v = v + ab2_ * c + ab2_;
  const Complex d = 2 * (b_ - 1) * c + 2 * (1 + b_);
  return {u / d, v / d};
}

void GeometricBandPassTransform::Transform(const Layout& analog, Layout& digital) const {
  MapPairs(*this, analog, digital, false);
  const double wn = analog.normalW;
  digital.normalW = 2 * std::atan(std::sqrt(std::tan((wc_ + wn) / 2) * std::tan((wc2_ + wn) / 2)));
  digital.normalGain = analog.normalGain;
}

GeometricBandStopTransform::GeometricBandStopTransform(double sampleRate, double centre, double width) {
  const BandEdges edges = GeometricBandEdges(sampleRate, centre, width);
  wc_ = edges.wc;
  wc2_ = edges.wc2;
  a_ = std::cos((wc_ + wc2_) / 2) / std::cos((wc_ - wc2_) / 2);
  b_ = std::tan((wc_ - wc2_) / 2);
  a2_ = a_ * a_;
  b2_ = b_ * b_;
  aa1_ = ASquaredMinusOne(wc_, wc2_);
  normalW_ = centre / sampleRate < 0.25 ? kPi : 0.0;
}

std::pair<Complex, Complex> GeometricBandStopTransform::TransformPoint(Complex c) const {
  c = filterkit::IsInfinite(c) ? Complex(-1.0) : (1.0 + c) / (1.0 - c);
  Complex u = std::sqrt((4 * (b2_ + aa1_) * c + 8 * (b2_ - aa1_)) * c + 4 * (aa1_ + b2_));
  const Complex v = -u / 2.0 + a_ - a_ * c;
  u = u / 2.0 + a_ - a_ * c;
  const Complex d = (b_ + 1) + (b_ - 1) * c;
  return {u / d, v / d};
}

void GeometricBandStopTransform::Transform(const Layout& analog, Layout& digital) const {
  MapPairs(*this, analog, digital, true);
  digital.normalW = normalW_;
  digital.normalGain = analog.normalGain;
}
