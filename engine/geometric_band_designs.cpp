/*
 * Builds the three Butterworth band designs by making an analog prototype, mapping it through a
 * geometric band transform into a digital layout, and handing that layout to the design's cascade.
 * ApplyParams reads the parameters by position ([0] rate, [1] order, [2] centre, [3] width, [4]
 * shelf gain) and forwards them to MakeDesign. All three share one parameter table, so their first
 * four parameters describe the same things.
 */
#include "engine/geometric_band_designs.h"

#include <stdexcept>

#include "engine/geometric_band_transforms.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

filterkit::ParamInfo BandParamInfo(int index, int count) {
  using filterkit::ParamId;
  static constexpr ParamId kIds[] = {ParamId::kSampleRate, ParamId::kOrder, ParamId::kFrequency,
                                     ParamId::kBandwidth, ParamId::kGain};
  // kIds holds five entries, so count may be at most 5. The shelf uses all five; the pass and stop
  // designs reach only the first four, never kGain.
  if (index < 0 || index >= count) throw std::out_of_range("band design: parameter index");
  return filterkit::StandardParamInfo(kIds[index]);
}

// The cast truncates toward zero (3.9 becomes 3) before filterkit::ClampOrder bounds it.
int Order(double value) { return filterkit::ClampOrder(static_cast<int>(value)); }

}  // namespace

filterkit::ParamInfo BandShelf1::GetParamInfo(int index) { return BandParamInfo(index, kParamCount); }
filterkit::ParamInfo BandPass1::GetParamInfo(int index) { return BandParamInfo(index, kParamCount); }
filterkit::ParamInfo BandStop1::GetParamInfo(int index) { return BandParamInfo(index, kParamCount); }

void BandShelf1::ApplyParams(const filterkit::Params& p) { MakeDesign(Order(p[1]), p[0], p[2], p[3], p[4]); }
void BandPass1::ApplyParams(const filterkit::Params& p) { MakeDesign(Order(p[1]), p[0], p[2], p[3]); }
void BandStop1::ApplyParams(const filterkit::Params& p) { MakeDesign(Order(p[1]), p[0], p[2], p[3]); }

void BandShelf1::MakeDesign(int order, double sampleRate, double centre, double width, double gainDb) {
  filterkit::Layout analog, digital;
  filterkit::MakeButterworthLowShelfPrototype(order, gainDb, analog);
  GeometricBandPassTransform(sampleRate, centre, width).Transform(analog, digital);
  // The shelf is 0 dB at both ends; fix it at the end farther from the band.
  digital.normalW = centre / sampleRate < 0.25 ? kPi : 0.0;
  // Unity gain at that end replaces the normalisation the transform set. For example, a centre of
  // 1000 Hz at 48 kHz gives 0.021 < 0.25, which picks pi, so the response is pinned to 0 dB at
  // Nyquist.
  digital.normalGain = 1;
  cascade_.SetLayout(digital);
}

void BandPass1::MakeDesign(int order, double sampleRate, double centre, double width) {
  filterkit::Layout analog, digital;
  filterkit::MakeButterworthLowPassPrototype(order, analog);
  GeometricBandPassTransform(sampleRate, centre, width).Transform(analog, digital);
  cascade_.SetLayout(digital);
}

void BandStop1::MakeDesign(int order, double sampleRate, double centre, double width) {
  filterkit::Layout analog, digital;
  filterkit::MakeButterworthLowPassPrototype(order, analog);
  // The stop transform sets the normalisation itself, at pi or DC by the same quarter-rate rule,
  // so the prototype's own normalisation is replaced.
  GeometricBandStopTransform(sampleRate, centre, width).Transform(analog, digital);
  cascade_.SetLayout(digital);
}
