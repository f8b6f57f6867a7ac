/*
 * Builds each resampling stage of the oversampler with one fixed quality: the transition band is
 * chosen from the lower of the two rates, and every stage gets the same stop-band attenuation.
 */
#include "engine/oversampler_stage.h"

#include <algorithm>

double ResamplerTransitionBandFor(double hostRate) {
  // A host at 44100 Hz gets the narrow 3 percent band; one at 48000 Hz gets 10 percent.
  return hostRate <= kResamplerTransitionBand.narrowUpToRate ? kResamplerTransitionBand.narrowPercent
                                                            : kResamplerTransitionBand.widePercent;
}

std::unique_ptr<resampler::Resampler> MakeOversamplerStage(double sourceRate,
                                                           double destinationRate,
                                                           int maxInputLength) {
  // The up- and down-stage of a factor thus get the same band, as the lower rate is the host's
  // either way.
  const double hostRate = std::min(sourceRate, destinationRate);
  return std::make_unique<resampler::Resampler>(sourceRate, destinationRate, maxInputLength,
                                                ResamplerTransitionBandFor(hostRate),
                                                kResamplerAttenuationDb);
}
