/*
 * Designs the K-weighting biquads. Each section's Design prewarps f0 into K, forms coefficients
 * normalised by a0 and clears its memory. KWeighting::Design applies the fixed constants to the
 * pre-filter and the high-pass, so redesigning, for example after a rate change, restarts both
 * sections from silence.
 */
#include "engine/k_weighting.h"

#include <cmath>

namespace {

struct ShelfParameters {
  double f0, q, vh, vb, vl;
};

// Parameters that reproduce the BS.1770 coefficients at 48 kHz and carry the same
// responses to other rates.
constexpr ShelfParameters kPreFilter = {1681.974450955532, 0.70717523695542, 1.58486470113086,
                                        1.25872093023256, 1.0};
// With vb = vl = 0 the numerator is vh (1 - z^-1)^2 / a0: a double zero at DC.
constexpr ShelfParameters kHighPass = {38.13547087611304, 0.50032703732504, 1.00499489871469,
                                       0.0, 0.0};

constexpr double kPi = 3.14159265358979323846;

}  // namespace

void KWeightingSection::Design(double f0Hz, double quality, double highGain, double bandGain,
                               double lowGain, double rate) {
  sampleRate = rate;
  f0 = f0Hz;
  q = quality;
  vh = highGain;
  vb = bandGain;
  vl = lowGain;
  // The tan prewarp needs f0 below half the rate. At 48 kHz the pre-filter's K is tan(0.1101),
  // about 0.1105.
  k = std::tan(kPi * f0 / sampleRate);
  k2 = k * k;
  a0 = 1.0 + k / q + k2;
  b0 = (vh + vb * k / q + vl * k2) / a0;
  b1 = 2.0 * (vl * k2 - vh) / a0;
  b2 = (vh - vb * k / q + vl * k2) / a0;
  a1 = 2.0 * (k2 - 1.0) / a0;
  a2 = (1.0 - k / q + k2) / a0;
  Clear();
}

void KWeighting::Design(double sampleRate) {
  preFilter.Design(kPreFilter.f0, kPreFilter.q, kPreFilter.vh, kPreFilter.vb, kPreFilter.vl,
                   sampleRate);
  highPass.Design(kHighPass.f0, kHighPass.q, kHighPass.vh, kHighPass.vb, kHighPass.vl,
                  sampleRate);
}
