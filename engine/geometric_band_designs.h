// Butterworth band designs on geometric band edges (see geometric_band_transforms.h), as
// filterkit designs. Parameters: [0] sample rate, [1] order (1..16, truncated), [2] centre
// frequency, [3] width (larger is narrower; 1 puts the edges an octave either side), and for
// BandShelf1 [4] the gain in dB inside the band.
//
// BandShelf1 is 0 dB outside the band and is fixed there: at pi when the centre is below a
// quarter of the rate, else at DC. BandPass1 has unity gain at the band's centre; BandStop1
// unity at pi or DC as the shelf. Each yields 2 x order poles in order stages.
#pragma once

#include "platform/filterkit/filterkit.h"

class BandShelf1 : public filterkit::DesignBase {
 public:
  static constexpr filterkit::Kind kKind = filterkit::Kind::kBandShelf;
  static constexpr const char* kName = "Butterworth Band Shelf";
  static constexpr int kParamCount = 5;
  static filterkit::ParamInfo GetParamInfo(int index);
  void ApplyParams(const filterkit::Params& p);
  void MakeDesign(int order, double sampleRate, double centre, double width, double gainDb);
};

class BandPass1 : public filterkit::DesignBase {
 public:
  static constexpr filterkit::Kind kKind = filterkit::Kind::kBandPass;
  static constexpr const char* kName = "Butterworth Band Pass";
  static constexpr int kParamCount = 4;
  static filterkit::ParamInfo GetParamInfo(int index);
  void ApplyParams(const filterkit::Params& p);
  void MakeDesign(int order, double sampleRate, double centre, double width);
};

class BandStop1 : public filterkit::DesignBase {
 public:
  static constexpr filterkit::Kind kKind = filterkit::Kind::kBandStop;
  static constexpr const char* kName = "Butterworth Band Stop";
  static constexpr int kParamCount = 4;
  static filterkit::ParamInfo GetParamInfo(int index);
  void ApplyParams(const filterkit::Params& p);
  void MakeDesign(int order, double sampleRate, double centre, double width);
};
