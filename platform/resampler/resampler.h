// resampler: linear-phase FIR conversion between two rates whose ratio is an integer M
// (up or down), one channel, double precision.
//
// Contract
// - Construction designs every filter (Kaiser-windowed sinc) and allocates every buffer; it
//   throws std::invalid_argument when neither rate is an integer multiple of the other.
//   With R the lower of the two rates: the pass band reaches (1 - transitionBand/100) x R/2,
//   the stop band starts at R/2 and is at least attenuationDb down from there up to the
//   Nyquist frequency of the higher rate. Powers of two run as one sharp 2x stage next to the
//   lower rate followed by half-band 2x stages; other ratios as one polyphase stage.
// - Process consumes the filters' own delay: the first output sample lines up with the first
//   input sample. Until that delay is consumed a call returns fewer than M x count (up) or
//   count / M (down) samples; afterwards, with counts that are multiples of M when
//   down-sampling, every call returns exactly that many. An up-sampler and a down-sampler of
//   the same rates and settings have the same delay, Latency() in samples of the lower rate.
// - Process never allocates; its output stays valid until the next Process or Clear.
//   A count above maxInputLength is cut to it.
// - Clear forgets all history: the object is as it was after construction.
// - Not thread-safe; one object per channel.
#pragma once

#include <memory>

namespace resampler {

class Resampler {
 public:
  Resampler(double sourceRate, double destinationRate, int maxInputLength,
            double transitionBandPercent, double attenuationDb);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Converts count input samples; output points at the samples produced; returns their count.
  int Process(const double* input, int count, double*& output);
  void Clear();

  int Factor() const;         // M; 1 when both rates are equal
  bool Upsampling() const;    // destination rate above source rate
  double Latency() const;     // delay consumed by Process, in samples of the lower rate
  int MaxOutputLength() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace resampler
