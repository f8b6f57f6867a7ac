#include "engine/biquad_section.h"

#include <algorithm>
#include <cmath>

#include "engine/q_correction_table.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Coefficients {
  double b0 = 0, b1 = 0, b2 = 0, a0 = 0, a1 = 0, a2 = 0;
};

double SqrtPos(double v) { return std::sqrt(std::max(0.0, v)); }

double QCorrectionFactor(double frequency, double sampleRate) {
  // trunc() toward zero, then clamp; done in double so that any input stays defined.
  double index = std::trunc(frequency / sampleRate * 44100.0 - 10.0);
  if (!(index > 0.0)) index = 0.0;
  index = std::min(index, static_cast<double>(kQCorrectionRows - 1));
  return kQCorrectionTable[static_cast<std::size_t>(index)];
}

// Parametric equaliser with a prescribed gain at the Nyquist frequency (Orfanidis 1997).
Coefficients NyquistPrescribed(double w0, double g0, double g, double gb2, double g1, double dw) {
  const double gg = g * g;
  const double f = std::fabs(gg - gb2);
  const double g00 = std::fabs(gg - g0 * g0);
  const double f00 = std::fabs(gb2 - g0 * g0);
  const double g01 = std::fabs(gg - g0 * g1);
  const double g11 = std::fabs(gg - g1 * g1);
  const double f01 = std::fabs(gb2 - g0 * g1);
  const double f11 = std::fabs(gb2 - g1 * g1);
  const double t = std::tan(w0 / 2.0);
  const double w2 = std::sqrt(g11 / g00) * t * t;
  const double dW = (1.0 + std::sqrt(f00 / f11) * w2) * std::tan(dw / 2.0);
  const double c = f11 * dW * dW - 2.0 * w2 * (f01 - std::sqrt(f00 * f11));
  const double d = 2.0 * w2 * (g01 - std::sqrt(g00 * g11));
  const double aq = std::sqrt((c + d) / f);
  const double bq = std::sqrt((gg * c + gb2 * d) / f);
  Coefficients k;
  k.b0 = g1 + g0 * w2 + bq;
  k.b1 = -2.0 * (g1 - g0 * w2);
  k.b2 = g1 + g0 * w2 - bq;
  k.a0 = 1.0 + w2 + aq;
  k.a1 = -2.0 * (1.0 - w2);
  k.a2 = 1.0 + w2 - aq;
  return k;
}

Coefficients DividedByA0(Coefficients k) {
  const double a0 = k.a0;
  k.b0 /= a0;
  k.b1 /= a0;
  k.b2 /= a0;
  k.a1 /= a0;
  k.a2 /= a0;
  k.a0 = 1.0;
  return k;
}

// Poles of the matched designs (matched second-order filters after Vicanek 2016): the
// analog poles (-z +- sqrt(z^2 - 1)) w0 mapped by e^(s T), with the sums that vanish at
// low w0 kept in forms without cancellation.
struct MatchedPoles {
  double a1, a2;
  double rho;     // sqrt(a2) = e^(-z w0)
  double s0;      // 1 + a1 + a2 = |1 - p1| |1 - p2|
  double tMinus;  // (1 - a1 + a2) - 4 rho
  double gap;     // 4 rho sin^2(w0/2) - s0
  double R;       // |A(e^(j w0))|^2
};

MatchedPoles MatchedPolePair(double z, double w, bool complexPair) {
  MatchedPoles p;
  const double zw = z * w;
  p.rho = std::exp(-zw);
  p.a2 = std::exp(-2.0 * zw);
  const double oneMinusRho = -std::expm1(-zw);
  const double sinHalfW = std::sin(w / 2.0);
  if (complexPair) {
    const double c = SqrtPos(1.0 - z * z);
    const double theta = c * w;
    p.a1 = -2.0 * p.rho * std::cos(theta);
    const double sinHalfTheta = std::sin(theta / 2.0);
    const double s2 = 4.0 * p.rho * sinHalfTheta * sinHalfTheta;
    p.s0 = oneMinusRho * oneMinusRho + s2;
    p.tMinus = oneMinusRho * oneMinusRho - s2;
    // sin^2(w/2) - sin^2(theta/2) = sin((w + theta)/2) sin((w - theta)/2), w - theta = w z^2/(1 + c)
    const double sinHalfDiff = std::sin(w * z * z / (1.0 + c) / 2.0);
    const double sinHalfSum = std::sin((w + theta) / 2.0);
    const double d2 = oneMinusRho * oneMinusRho;
    p.gap = 4.0 * p.rho * sinHalfSum * sinHalfDiff - d2;
    // |1 - p e^(-j w)|^2 |1 - conj(p) e^(-j w)|^2 with p = rho e^(j theta)
    p.R = (d2 + 4.0 * p.rho * sinHalfDiff * sinHalfDiff) * (d2 + 4.0 * p.rho * sinHalfSum * sinHalfSum);
  } else {
    // Two real poles e^(-(z - r) w) and e^(-(z + r) w); z - r = 1/(z + r) does not cancel,
    // and the sum of the two exponentials cannot overflow where cosh would.
    const double r = SqrtPos(z * z - 1.0);
    const double slow = w / (z + r);
    const double fast = (z + r) * w;
    const double poleSlow = std::exp(-slow), poleFast = std::exp(-fast);
    p.a1 = -(poleSlow + poleFast);
    const double oneMinusSlow = -std::expm1(-slow), oneMinusFast = -std::expm1(-fast);
    p.s0 = oneMinusSlow * oneMinusFast;
    // 4 rho sinh^2(r w/2) = (e^(-slow/2) (1 - e^(-r w)))^2, which cannot overflow.
    const double spread = std::exp(-slow / 2.0) * std::expm1(-r * w);
    p.tMinus = oneMinusRho * oneMinusRho + spread * spread;
    if (fast < 40.0) {
      // sinh^2(r w/2) - sinh^2(z w/2) = -sinh((z + r) w/2) sinh((z - r) w/2)
      p.gap = 4.0 * p.rho * (sinHalfW * sinHalfW - std::sinh(fast / 2.0) * std::sinh(slow / 2.0));
    } else {
      p.gap = 4.0 * p.rho * sinHalfW * sinHalfW - p.s0;  // rho is negligible here
    }
    const double p1 = sinHalfW * sinHalfW;
    p.R = (oneMinusSlow * oneMinusSlow + 4.0 * poleSlow * p1) *
          (oneMinusFast * oneMinusFast + 4.0 * poleFast * p1);
  }
  return p;
}

Coefficients Matched(std::uint32_t design, double w, double gain, double q) {
  const double g = std::pow(10.0, gain / 20.0);
  double z;
  bool complexPair;
  if (design == kDesign_PeakMatched) {
    z = 1.0 / (2.0 * q * std::sqrt(g));
    complexPair = 4.0 * g * q * q > 1.0;
  } else {
    z = 1.0 / (2.0 * q);
    complexPair = 2.0 * q > 1.0;
  }
  const MatchedPoles poles = MatchedPolePair(z, w, complexPair);
  Coefficients k;
  k.a0 = 1.0;
  k.a1 = poles.a1;
  k.a2 = poles.a2;

  // The magnitude-matching sums below are those of the textbook design, regrouped so
  // that no step subtracts nearly equal quantities: at low w0 and high Q the direct
  // forms lose every digit (several dB of error at f0 at high rates).
  const double sinHalfW = std::sin(w / 2.0);
  const double p1 = sinHalfW * sinHalfW;
  const double p0 = 1.0 - p1;
  const double s0 = poles.s0;
  const double A0 = s0 * s0;
  const double t = 1.0 - k.a1 + k.a2;
  const double R = poles.R;
  // |A|^2 as a polynomial in p = sin^2(w/2) is A0 + d1 p + 16 a2 p^2, and
  // 16 a2 - A0/p1^2 = (4 rho p1 - s0)(4 rho p1 + s0)/p1^2.
  const double d1 = poles.tMinus * (t + 4.0 * poles.rho) - A0;
  const double curvatureGap = poles.gap * (4.0 * poles.rho * p1 + s0) / (p1 * p1);

  switch (design) {
    case kDesign_PeakMatched: {
      // |B|^2 = A0 + n1 p + n2 p^2 meets g^2 |A|^2 with zero slope at w0.
      const double gg = g * g;
      const double n2 = 16.0 * k.a2 + (gg - 1.0) * curvatureGap;
      const double n1 = gg * d1 + 2.0 * A0 * (gg - 1.0) / p1;
      const double u = SqrtPos(n1 + A0 + n2);                   // b0 - b1 + b2
      const double spread = SqrtPos((2.0 * A0 + 2.0 * s0 * u + n1) / 4.0);  // b0 - b2
      k.b1 = (s0 - u) / 2.0;
      const double v = s0 - k.b1;  // b0 + b2
      k.b0 = (v + spread) / 2.0;
      k.b2 = (v - spread) / 2.0;
      break;
    }
    case kDesign_HighPassMatched:
      k.b0 = q * SqrtPos(R) / (4.0 * p1);
      k.b1 = -2.0 * k.b0;
      k.b2 = k.b0;
      break;
    case kDesign_LowPassMatched: {
      const double B1 = (q * q * R - A0 * p0) / p1;
      k.b0 = (s0 + SqrtPos(B1)) / 2.0;
      k.b1 = s0 - k.b0;
      k.b2 = 0.0;
      break;
    }
    case kDesign_BandPassMatched: {
      // The numerator b0 (1 - z^-1)(1 - c z^-1) is fixed by 0 dB and zero slope of
      // |H|^2 at w0; its squared magnitude is n1 p + n2 p^2 with
      //   n1 = d1 + 2 A0/p1 = 4 b0^2 (1 - c)^2,  n2 = curvatureGap = 16 b0^2 c,
      // so that n1 + n2 = 4 b0^2 (1 + c)^2.
      const double n1 = d1 + 2.0 * A0 / p1;
      const double m = SqrtPos(n1) / 2.0;                       // b0 (1 - c)
      const double kk = SqrtPos(n1 + curvatureGap) / 2.0;       // b0 (1 + c)
      k.b0 = (m + kk) / 2.0;
      k.b1 = -kk;
      k.b2 = (kk - m) / 2.0;
      break;
    }
    default:
      break;
  }
  return k;
}

}  // namespace

double BiquadSection::Design(std::uint32_t designValue, double frequency, double gain, double q,
                             double sampleRate) {
  design = designValue;
  a0 = a1 = a2 = b0 = b1 = b2 = 0.0;
  normalised[kCoefA0] = 1.0;
  for (int i = 1; i < 6; ++i) normalised[i] = 0.0;

  const double w0 = 2.0 * kPi * frequency / sampleRate;
  const double alpha = std::sin(w0) / (2.0 * q);
  const double c = std::cos(w0);
  Coefficients k;
  bool computed = true;

  switch (designValue) {
    case kDesign_Peak: {
      const double A = std::pow(10.0, gain / 40.0);
      k = {1.0 + alpha * A, -2.0 * c, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * c, 1.0 - alpha / A};
      break;
    }
    case kDesign_HighPass:
      k = {(1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
      break;
    case kDesign_LowPass:
      k = {(1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
      break;
    case kDesign_HighShelf: {
      const double A = std::pow(10.0, gain / 40.0);
      const double S = 2.0 * std::sqrt(A) * alpha;
      k.b0 = A * ((A + 1.0) + (A - 1.0) * c + S);
      k.b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
      k.b2 = A * ((A + 1.0) + (A - 1.0) * c - S);
      k.a0 = (A + 1.0) - (A - 1.0) * c + S;
      k.a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
      k.a2 = (A + 1.0) - (A - 1.0) * c - S;
      break;
    }
    case kDesign_LowShelf: {
      const double A = std::pow(10.0, gain / 40.0);
      const double S = 2.0 * std::sqrt(A) * alpha;
      k.b0 = A * ((A + 1.0) - (A - 1.0) * c + S);
      k.b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
      k.b2 = A * ((A + 1.0) - (A - 1.0) * c - S);
      k.a0 = (A + 1.0) + (A - 1.0) * c + S;
      k.a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
      k.a2 = (A + 1.0) + (A - 1.0) * c - S;
      break;
    }
    case kDesign_BandPassSkirt:
      k = {std::sin(w0) / 2.0, 0.0, -std::sin(w0) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
      break;
    case kDesign_BandPass:
      k = {alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
      break;
    case kDesign_Notch:
      k = {1.0, -2.0 * c, 1.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
      break;
    case kDesign_AllPass:
      k = {1.0 - alpha, -2.0 * c, 1.0 + alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
      break;
    case kDesign_PeakNyquistMatched:
    case kDesign_BandPassNyquistMatched:
    case kDesign_NotchNyquistMatched: {
      const double qc = q * QCorrectionFactor(frequency, sampleRate);
      const double e = w0 * w0 - kPi * kPi;
      if (designValue == kDesign_PeakNyquistMatched) {
        if (std::fabs(gain) < 0.001) gain = 0.001;  // a tiny cut becomes a tiny boost
        const double g = std::pow(10.0, gain / 20.0);
        const double g1 = std::sqrt((e * e + g * kPi * kPi * w0 * w0 / (qc * qc)) /
                                    (e * e + kPi * kPi * w0 * w0 / (g * qc * qc)));
        const double gb2 = g * g1;
        const double dw = (w0 / (qc * std::sqrt(g))) * std::sqrt((gb2 - g * g) / (1.0 - gb2));
        k = NyquistPrescribed(w0, 1.0, g, gb2, g1, dw);
      } else {
        const double dw = 2.0 * std::atan(std::sin(w0 / 2.0) / qc);
        if (designValue == kDesign_BandPassNyquistMatched) {
          const double g1 = std::sqrt(kPi * kPi * dw * dw / (e * e + kPi * kPi * dw * dw));
          k = DividedByA0(NyquistPrescribed(w0, 0.0, 1.0, 0.5, g1, dw));
        } else {
          const double g1 = std::fabs(e) / std::sqrt(e * e + kPi * kPi * dw * dw);
          k = DividedByA0(NyquistPrescribed(w0, 1.0, 0.0, 0.5, g1, dw));
        }
      }
      break;
    }
    case kDesign_LowPassDoubleRate: {
      const double alpha2 = std::sin(w0 / 2.0) / (2.0 * q);
      const double c2 = std::cos(w0 / 2.0);
      k = {(1.0 - c2) / 2.0, 1.0 - c2, (1.0 - c2) / 2.0, 1.0 + alpha2, -2.0 * c2, 1.0 - alpha2};
      break;
    }
    case kDesign_HighPass1: {
      const double K = 1.0 / std::tan(w0 / 2.0);
      k = {K / (K + 1.0), -K / (K + 1.0), 0.0, 1.0, (1.0 - K) / (1.0 + K), 0.0};
      break;
    }
    case kDesign_LowPass1:
    case kDesign_LowPass1DoubleRate: {
      const double T = std::tan(designValue == kDesign_LowPass1 ? w0 / 2.0 : w0 / 4.0);
      k = {T / (1.0 + T), T / (1.0 + T), 0.0, 1.0, (T - 1.0) / (T + 1.0), 0.0};
      break;
    }
    case kDesign_Identity: {
      const double cot = 1.0 / std::tan(w0 / 2.0);
      k = {cot, 0.0, 0.0, cot, 0.0, 0.0};
      break;
    }
    case kDesign_PeakMatched:
    case kDesign_HighPassMatched:
    case kDesign_LowPassMatched:
    case kDesign_BandPassMatched:
      k = Matched(designValue, w0, gain, q);
      break;
    case kDesign_Gain:
      k = {gain <= -144.0 ? 0.0 : std::pow(10.0, gain / 20.0), 0.0, 0.0, 1.0, 0.0, 0.0};
      break;
    default:
      computed = false;
      break;
  }
  if (!computed) return 0.0;

  a0 = k.a0;
  a1 = k.a1;
  a2 = k.a2;
  b0 = k.b0;
  b1 = k.b1;
  b2 = k.b2;
  if (a0 == 0.0 || std::isnan(a0)) return 0.0;
  normalised[kCoefA0] = a0 / a0;
  normalised[kCoefA1] = a1 / a0;
  normalised[kCoefA2] = a2 / a0;
  normalised[kCoefB0] = b0 / a0;
  normalised[kCoefB1] = b1 / a0;
  normalised[kCoefB2] = b2 / a0;
  return a0;
}

double BiquadSection::Process(double input) {
  constexpr double d = kSectionDenormalOffset;
  const double nb0 = normalised[kCoefB0], nb1 = normalised[kCoefB1], nb2 = normalised[kCoefB2];
  const double na1 = normalised[kCoefA1], na2 = normalised[kCoefA2];
  const double x = input + d;
  const double y = nb0 * x + nb1 * x1 + nb2 * x2 - na1 * y1 - na2 * y2 + d;
  if (design == kDesign_LowPassDoubleRate) {
    // Zero-stuffed second step at twice the rate; the zero sample carries its offset.
    const double y2nd = nb0 * d + nb1 * x + nb2 * x1 - na1 * y - na2 * y1 + d;
    x2 = x;
    x1 = x0 = d;
    y2 = y;
    y1 = y0 = y2nd;
    return 2.0 * y;
  }
  if (design == kDesign_LowPass1DoubleRate) {
    // Sample-and-hold second step at twice the rate.
    const double y2nd = nb0 * x + nb1 * x + nb2 * x1 - na1 * y - na2 * y1 + d;
    x2 = x1 = x0 = x;
    y2 = y;
    y1 = y0 = y2nd;
    return y2nd;
  }
  x0 = x;
  y0 = y;
  x2 = x1;
  x1 = x;
  y2 = y1;
  y1 = y;
  return y;
}

double BiquadSection::MagnitudeDb(double frequency, double sampleRate) {
  if (frequency < 0.0) {
    snapshot[0] = a0;
    snapshot[1] = a1;
    snapshot[2] = a2;
    snapshot[3] = b0;
    snapshot[4] = b1;
    snapshot[5] = b2;
    return 0.0;
  }
  if (TakesTwoSteps(design)) frequency /= 2.0;
  const double s = std::sin(kPi * frequency / sampleRate);
  const double P = 4.0 * s * s;
  auto sum = [P](double c0, double c1, double c2) {
    const double t = c0 + c1 + c2;
    return t * t - P * (4.0 * c0 * c2 + c1 * (c0 + c2)) + P * P * c0 * c2;
  };
  const double N = sum(snapshot[3], snapshot[4], snapshot[5]);
  const double M = sum(snapshot[0], snapshot[1], snapshot[2]);
  return 10.0 * std::log10(std::max(1e-24, N)) - 10.0 * std::log10(std::max(1e-24, M));
}

void BiquadSection::ClearMemory() { x1 = x2 = x0 = y1 = y2 = y0 = 0.0; }
