// The kit's Butterworth low-pass, high-pass and shelf designs.
#include <stdexcept>

#include "platform/filterkit/filterkit.h"

namespace filterkit {
namespace butterworth {
namespace {

ParamInfo CutParamInfo(int index) {
  static constexpr ParamId kIds[] = {ParamId::kSampleRate, ParamId::kOrder, ParamId::kFrequency};
  if (index < 0 || index >= 3) throw std::out_of_range("filterkit: parameter index");
  return StandardParamInfo(kIds[index]);
}

// The shelves add the gain as a fourth parameter, index 3.
ParamInfo ShelfParamInfo(int index) {
  static constexpr ParamId kIds[] = {ParamId::kSampleRate, ParamId::kOrder, ParamId::kFrequency,
                                     ParamId::kGain};
  if (index < 0 || index >= 4) throw std::out_of_range("filterkit: parameter index");
  return StandardParamInfo(kIds[index]);
}

}  // namespace

ParamInfo LowPass::GetParamInfo(int index) { return CutParamInfo(index); }
ParamInfo HighPass::GetParamInfo(int index) { return CutParamInfo(index); }
ParamInfo LowShelf::GetParamInfo(int index) { return ShelfParamInfo(index); }
ParamInfo HighShelf::GetParamInfo(int index) { return ShelfParamInfo(index); }

// The cut-off goes in as a fraction of the sample rate: 1000 Hz at 48000 Hz gives about 0.0208.
// The order arrives as ApplyParams' truncation of p[1].
void LowPass::MakeDesign(int order, double sampleRate, double cutoff) {
  Layout analog, digital;
  MakeButterworthLowPassPrototype(order, analog);
  LowPassTransform(cutoff / sampleRate, analog, digital);
  // SetLayout replaces only the coefficients; the running state lives in FilterDesign, so a
  // redesign keeps it.
  cascade_.SetLayout(digital);
}

// The high pass reuses the low-pass prototype, and the high-pass transform mirrors it about the
// cut-off.
void HighPass::MakeDesign(int order, double sampleRate, double cutoff) {
  Layout analog, digital;
  MakeButterworthLowPassPrototype(order, analog);
  HighPassTransform(cutoff / sampleRate, analog, digital);
  cascade_.SetLayout(digital);
}

void LowShelf::MakeDesign(int order, double sampleRate, double cutoff, double gainDb) {
  Layout analog, digital;
  MakeButterworthLowShelfPrototype(order, gainDb, analog);
  LowPassTransform(cutoff / sampleRate, analog, digital);
  cascade_.SetLayout(digital);
}

// The low-shelf prototype goes through the high-pass transform, which swaps low and high
// frequencies, so the gain applies above the cut-off.
void HighShelf::MakeDesign(int order, double sampleRate, double cutoff, double gainDb) {
  Layout analog, digital;
  MakeButterworthLowShelfPrototype(order, gainDb, analog);
  HighPassTransform(cutoff / sampleRate, analog, digital);
  cascade_.SetLayout(digital);
}

}  // namespace butterworth
}  // namespace filterkit
