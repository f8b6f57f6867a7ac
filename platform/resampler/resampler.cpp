#include "platform/resampler/resampler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/resampler/kaiser_design.h"
#include "platform/resampler/polyphase_stage.h"

namespace resampler {
namespace {

// Kaiser's length formula is approximate; a few dB of headroom keep the whole stop band
// below the requested attenuation.
constexpr double kHeadroomDb = 4.0;

bool IsPowerOfTwo(int m) { return m > 0 && (m & (m - 1)) == 0; }

}  // namespace


struct Resampler::Impl {
  int factor = 1;
  bool up = false;
  int maxInput = 1;
  double latency = 0.0;
  std::vector<PolyphaseStage> stages;      // in processing order
  std::vector<std::vector<double>> outputs;  // one per stage; one for the copy when factor is 1
};

Resampler::Resampler(double sourceRate, double destinationRate, int maxInputLength,
                     double transitionBandPercent, double attenuationDb)
    : impl_(new Impl) {
  if (!(sourceRate > 0.0) || !(destinationRate > 0.0))
    throw std::invalid_argument("resampler: rates must be positive");
  if (!(transitionBandPercent > 0.0 && transitionBandPercent < 100.0))
    throw std::invalid_argument("resampler: transition band must lie between 0 and 100 %");
  const double high = std::max(sourceRate, destinationRate);
  const double low = std::min(sourceRate, destinationRate);
  const double ratio = high / low;
  const int factor = int(std::lround(ratio));
  if (factor < 1 || std::fabs(ratio - factor) > 1e-9 * ratio)
    throw std::invalid_argument("resampler: the rates must have an integer ratio");

  Impl& s = *impl_;
  s.factor = factor;
  s.up = destinationRate > sourceRate;
  s.maxInput = std::max(1, maxInputLength);
  if (factor == 1) {
    s.outputs.emplace_back(s.maxInput, 0.0);
    return;
  }

  const double passEdge = (1.0 - transitionBandPercent / 100.0) * low / 2.0;
  const double stopEdge = low / 2.0;
  const double attenuation = attenuationDb + kHeadroomDb;

  // Designs in up-sampling order, each with the rate it runs at on its high side.
  struct Design {
    std::vector<double> taps;
    int factor;
    double rate;
  };
  std::vector<Design> designs;
  if (IsPowerOfTwo(factor)) {
    // The one narrow transition sits next to the lower rate; each later doubling only has
    // to remove images above rate/2 - low/2, which a short half-band does.
    const double rate = 2.0 * low;
    designs.push_back({KaiserLowPass(rate, (passEdge + stopEdge) / 2.0, stopEdge - passEdge,
                                     attenuation, s.up ? 2.0 : 1.0),
                       2, rate});
    for (int m = 4; m <= factor; m *= 2) {
      const double r = m * low;
      designs.push_back({KaiserHalfBand(r, r / 2.0 - low, attenuation, s.up ? 2.0 : 1.0), 2, r});
    }
  } else {
    const double rate = factor * low;
    designs.push_back({KaiserLowPass(rate, (passEdge + stopEdge) / 2.0, stopEdge - passEdge,
                                     attenuation, s.up ? double(factor) : 1.0),
                       factor, rate});
  }
  if (!s.up) std::reverse(designs.begin(), designs.end());

  int length = s.maxInput;
  for (const Design& d : designs) {
    s.stages.emplace_back(d.taps, d.factor, s.up);
    s.latency += s.stages.back().Delay() / (d.rate / low);
    length = s.stages.back().MaxOutput(length);
    s.outputs.emplace_back(length, 0.0);
  }
}

Resampler::~Resampler() = default;

int Resampler::Process(const double* input, int count, double*& output) {
  Impl& s = *impl_;
  count = std::clamp(count, 0, s.maxInput);
  if (s.stages.empty()) {
    std::copy(input, input + count, s.outputs[0].data());
    output = s.outputs[0].data();
    return count;
  }
  const double* in = input;
  for (size_t i = 0; i < s.stages.size(); ++i) {
    count = s.stages[i].Process(in, count, s.outputs[i].data());
    in = s.outputs[i].data();
  }
  output = s.outputs.back().data();
  return count;
}

void Resampler::Clear() {
  for (PolyphaseStage& stage : impl_->stages) stage.Clear();
}

int Resampler::Factor() const { return impl_->factor; }
bool Resampler::Upsampling() const { return impl_->up; }
double Resampler::Latency() const { return impl_->latency; }
int Resampler::MaxOutputLength() const { return int(impl_->outputs.back().size()); }

}  // namespace resampler
