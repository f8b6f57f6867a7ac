/*
 * Maps analog prototype roots onto digital band layouts. Each transform fixes its band edges in
 * the constructor through GeometricBandEdges and precomputes a, b and a^2 - 1 from them.
 * TransformPoint maps one analog point to two digital ones, so each prototype root yields two.
 * Transform runs MapPairs over the whole layout and then sets the normalisation frequency and
 * gain.
 */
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
  // The identity cos^2 A - cos^2 B = -sin(A+B) sin(A-B), with A the half sum and B the half
  // difference, turns the numerator into -sin wc sin wc2, so no near-equal values are subtracted.
  const double c = std::cos((wc - wc2) / 2);
  return -std::sin(wc) * std::sin(wc2) / (c * c);
}

// Adds each analog pair as the two digital pairs its first pole and zero map to.
template <class Transform>
void MapPairs(const Transform& transform, const Layout& analog, Layout& digital, bool conjugateEqualZeros) {
  // The digital layout is rebuilt whole on each call.
  digital.Clear();
  for (int i = 0; i < analog.PairCount(); ++i) {
    const PoleZeroPair& pair = analog[i];
    // Only the first pole and zero of each pair are mapped; the partners of a conjugate pair come
    // back through AddConjugatePairs.
    const auto poles = transform.TransformPoint(pair.pole[0]);
    auto zeros = transform.TransformPoint(pair.zero[0]);
    // When both images of the zero coincide, the second becomes the conjugate of the first, so the
    // pair does not carry a repeated zero.
    if (conjugateEqualZeros && zeros.first == zeros.second) zeros.second = std::conj(zeros.first);
    // A single analog root gives one digital pair from its two images. A conjugate pair gives two
    // conjugate pairs, so the digital layout has twice as many poles.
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
  // For example, width 1 gives r = 2, so a 1000 Hz centre has edges at 2000 and 500 Hz; at 48 kHz
  // these are about 0.2618 and 0.0654 rad.
  const double r = 1.0 + 1.0 / width;
  const double upper = std::min(centre * r, sampleRate - 1.0);
  const double lower = std::max(centre / r, 1.0);
  BandEdges edges{2 * kPi * upper / sampleRate, 2 * kPi * lower / sampleRate};
  if (edges.wc2 < kMinEdgeAngle) edges.wc2 = kMinEdgeAngle;
  // An upper edge above half the rate (up to rate - 1 Hz) maps past pi and is pulled back to pi -
  // 0.001 here.
  if (edges.wc > kMaxEdgeAngle) edges.wc = kMaxEdgeAngle;
  return edges;
}

GeometricBandPassTransform::GeometricBandPassTransform(double sampleRate, double centre, double width) {
  const BandEdges edges = GeometricBandEdges(sampleRate, centre, width);
  mWc = edges.wc;
  mWc2 = edges.wc2;
  mA = std::cos((mWc + mWc2) / 2) / std::cos((mWc - mWc2) / 2);
  mB = 1 / std::tan((mWc - mWc2) / 2);
  mA2 = mA * mA;
  mB2 = mB * mB;
  mAb = mA * mB;
  mAb2 = 2 * mAb;
  mAa1 = ASquaredMinusOne(mWc, mWc2);
}

std::pair<Complex, Complex> GeometricBandPassTransform::TransformPoint(Complex c) const {
  // A root at infinity maps to z = -1 and z = 1, putting those zeros at Nyquist and DC.
  if (filterkit::IsInfinite(c)) return {-1.0, 1.0};
  c = (1.0 + c) / (1.0 - c);
  const double k = mB2 * mAa1;
  // After c is replaced by (1 + c)/(1 - c), v is the square root of a quadratic in c. u and v are
  // then its minus and plus branches over the shared denominator d.
  Complex v = std::sqrt((4 * (k + 1) * c + 8 * (k - 1)) * c + 4 * (k + 1));
  const Complex u = -v + mAb2 * c + mAb2;
  v = v + mAb2 * c + mAb2;
  const Complex d = 2 * (mB - 1) * c + 2 * (1 + mB);
  return {u / d, v / d};
}

void GeometricBandPassTransform::Transform(const Layout& analog, Layout& digital) const {
  MapPairs(*this, analog, digital, false);
  const double wn = analog.normalW;
  // If the prototype's normalW is 0, this is the band's bilinear centre, 2 atan(sqrt(tan(wc/2)
  // tan(wc2/2))). With the edges above this gives about 0.1311 rad, roughly 1001 Hz at 48 kHz.
  digital.normalW = 2 * std::atan(std::sqrt(std::tan((mWc + wn) / 2) * std::tan((mWc2 + wn) / 2)));
  digital.normalGain = analog.normalGain;
}

GeometricBandStopTransform::GeometricBandStopTransform(double sampleRate, double centre, double width) {
  const BandEdges edges = GeometricBandEdges(sampleRate, centre, width);
  mWc = edges.wc;
  mWc2 = edges.wc2;
  mA = std::cos((mWc + mWc2) / 2) / std::cos((mWc - mWc2) / 2);
  mB = std::tan((mWc - mWc2) / 2);
  mA2 = mA * mA;
  mB2 = mB * mB;
  mAa1 = ASquaredMinusOne(mWc, mWc2);
  // The stop band is normalised at the end farther from it, following the same quarter-rate rule
  // as BandShelf1.
  mNormalW = centre / sampleRate < 0.25 ? kPi : 0.0;
}

std::pair<Complex, Complex> GeometricBandStopTransform::TransformPoint(Complex c) const {
  // Here a root at infinity is not a special pair: it is treated as c = -1 and passed through the
  // same formula.
  c = filterkit::IsInfinite(c) ? Complex(-1.0) : (1.0 + c) / (1.0 - c);
  Complex u = std::sqrt((4 * (mB2 + mAa1) * c + 8 * (mB2 - mAa1)) * c + 4 * (mAa1 + mB2));
  const Complex v = -u / 2.0 + mA - mA * c;
  u = u / 2.0 + mA - mA * c;
  const Complex d = (mB + 1) + (mB - 1) * c;
  return {u / d, v / d};
}

void GeometricBandStopTransform::Transform(const Layout& analog, Layout& digital) const {
  // Only the band stop asks MapPairs to conjugate equal zeros.
  MapPairs(*this, analog, digital, true);
  digital.normalW = mNormalW;
  digital.normalGain = analog.normalGain;
}
