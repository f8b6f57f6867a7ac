// Kaiser-windowed sinc low-pass designs for the resampler's stages.
// Lengths and window shape follow Kaiser's empirical formulas; the taps are symmetric
// around the centre (odd length, linear phase) and sum to the requested gain.
#pragma once

#include <vector>

namespace resampler {

double BesselI0(double x);
double KaiserBeta(double attenuationDb);
// Even filter order (length - 1) for the attenuation over a transition of width at rate.
int KaiserOrder(double attenuationDb, double transitionWidth, double rate);

std::vector<double> KaiserLowPass(double rate, double cutoff, double transitionWidth,
                                  double attenuationDb, double gain);
// Cut-off at rate/4; the taps at even distances from the centre are exactly zero.
std::vector<double> KaiserHalfBand(double rate, double transitionWidth, double attenuationDb,
                                   double gain);

}  // namespace resampler
