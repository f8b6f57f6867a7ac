// The oversampler's resampling stage: the resampler with the quality the oversampler fixes
// for every stage (transition band from the host rate, 136.32 dB stop band, linear phase).
#pragma once

#include <memory>

#include "platform/resampler/resampler.h"

// Transition band in percent: narrow up to 44.1 kHz, where the audio band reaches closest
// to the host's Nyquist frequency; wide above.
struct ResamplerTransitionBandRule {
  double narrowUpToRate;
  double narrowPercent;
  double widePercent;
};
constexpr ResamplerTransitionBandRule kResamplerTransitionBand = {44100.0, 3.0, 10.0};
constexpr double kResamplerAttenuationDb = 136.32;

double ResamplerTransitionBandFor(double hostRate);

// Host rate = the lower of the two rates.
std::unique_ptr<resampler::Resampler> MakeOversamplerStage(double sourceRate,
                                                           double destinationRate,
                                                           int maxInputLength);
