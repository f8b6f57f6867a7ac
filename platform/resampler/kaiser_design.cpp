/*
 * Builds Kaiser-windowed sinc filters. KaiserOrder sets the length from the attenuation and
 * transition width, and KaiserBeta sets the window shape. WindowedSinc multiplies the ideal sinc
 * by the window, which it computes through BesselI0, and Normalise scales the taps to the
 * requested DC gain. KaiserHalfBand follows the same path with the cut-off at rate/4 and forces
 * the taps that vanish in theory to exact zeros.
 */
#include "platform/resampler/kaiser_design.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace resampler {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The limit 1 at x = 0 is returned directly, so 0/0 is never evaluated.
double Sinc(double x) { return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

std::vector<double> WindowedSinc(int order, double relativeCutoff, double beta) {
  // relativeCutoff = 2 x cutoff / rate, so the ideal response is relativeCutoff x sinc(...).
  const int length = order + 1;
  // t runs from -centre to centre, so the taps mirror each other and the window ends at
  // 1/I0(beta).
  const double centre = order / 2;
  const double norm = BesselI0(beta);
  std::vector<double> taps(length);
  for (int n = 0; n < length; ++n) {
    const double t = n - centre;
    const double r = t / centre;
    const double window = BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
    taps[n] = relativeCutoff * Sinc(relativeCutoff * t) * window;
  }
  return taps;
}

void Normalise(std::vector<double>& taps, double gain) {
  // An FIR's DC response is the sum of its taps, so scaling each tap by gain/sum makes the DC
  // response equal gain, up to rounding.
  const double sum = std::accumulate(taps.begin(), taps.end(), 0.0);
  for (double& t : taps) t *= gain / sum;
}

}  // namespace

double BesselI0(double x) {
  // Power series; converges quickly for the betas a filter uses (below ~40).
  const double q = x * x / 4.0;
  double term = 1.0;
  double sum = 1.0;
  // Adds (x²/4)^k/(k!)² term by term and stops once a term drops below 1e-18 of the sum. Example:
  // x = 0 stops at k = 1 with 1.
  for (int k = 1; k < 500; ++k) {
    term *= q / (double(k) * double(k));
    sum += term;
    if (term < sum * 1e-18) break;
  }
  return sum;
}

double KaiserBeta(double attenuationDb) {
  const double a = attenuationDb;
  if (a > 50.0) return 0.1102 * (a - 8.7);
  if (a > 21.0) return 0.5842 * std::pow(a - 21.0, 0.4) + 0.07886 * (a - 21.0);
  // At 21 dB or less beta is 0, so every window value is 1 and the filter is a plain truncated
  // sinc.
  return 0.0;
}

int KaiserOrder(double attenuationDb, double transitionWidth, double rate) {
  const double dw = 2.0 * kPi * transitionWidth / rate;
  // Example: 100 dB over 2000 Hz at 48000 Hz gives dw ≈ 0.2618 and 92.05 / 0.5982 ≈ 153.9, so the
  // order is 154 and the filter has 155 taps.
  int order = int(std::ceil((attenuationDb - 7.95) / (2.285 * dw)));
  if (order < 2) order = 2;
  // An even order gives an odd length whose centre falls exactly on a tap.
  if (order % 2) ++order;
  return order;
}

std::vector<double> KaiserLowPass(double rate, double cutoff, double transitionWidth,
                                  double attenuationDb, double gain) {
  const int order = KaiserOrder(attenuationDb, transitionWidth, rate);
  auto taps = WindowedSinc(order, 2.0 * cutoff / rate, KaiserBeta(attenuationDb));
  Normalise(taps, gain);
  return taps;
}

std::vector<double> KaiserHalfBand(double rate, double transitionWidth, double attenuationDb,
                                   double gain) {
  const int order = KaiserOrder(attenuationDb, transitionWidth, rate);
  auto taps = WindowedSinc(order, 0.5, KaiserBeta(attenuationDb));
  const int centre = order / 2;
  for (int n = 0; n <= order; ++n) {
    const int t = n - centre;
    // Sinc(0.5 t) is zero there in theory, but std::sin of a multiple of pi is not exactly zero in
    // doubles. These taps are cleared, and Normalise's scaling keeps them at zero.
    if (t != 0 && t % 2 == 0) taps[n] = 0.0;
  }
  Normalise(taps, gain);
  return taps;
}

}  // namespace resampler
