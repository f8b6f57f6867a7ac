#include "engine/eq_band.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFloorLinear = 6.309e-8;  // -144 dB
constexpr double kFloorDb = -144;
constexpr double kMinFrequency = 10;

double LinearToDb(double m) { return m <= kFloorLinear ? kFloorDb : 20 * std::log10(m); }

// A section takes another's design (coefficients, snapshot aside) and keeps its own memory.
void CopyDesign(const BiquadSection& from, BiquadSection& to) {
  to.a0 = from.a0;
  to.a1 = from.a1;
  to.a2 = from.a2;
  to.b0 = from.b0;
  to.b1 = from.b1;
  to.b2 = from.b2;
  std::copy(std::begin(from.normalised), std::end(from.normalised), std::begin(to.normalised));
  to.design = from.design;
}

filterkit::Params KitParams(double rate, int order, double f, double third, double fourth = 0) {
  return {rate, double(order), f, third, fourth, 0, 0, 0};
}

struct SectionShape {
  std::uint32_t first;
  std::uint32_t second;
};

// First and second section designs of the "A" shapes and the internal gain, by type.
constexpr SectionShape kSectionShapes[] = {
    {kDesign_PeakMatched, 0},                        // A - Peak
    {kDesign_HighPassMatched, kDesign_HighPass1},    // A - Low Cut
    {kDesign_LowPassMatched, kDesign_LowPass1DoubleRate},  // A - High Cut
    {kDesign_LowShelf, 0},                           // A - Low Shelf
    {kDesign_HighShelf, 0},                          // A - High Shelf
    {kDesign_HighShelf, kDesign_LowShelf},           // A - Tilt Shelf
    {kDesign_HighShelf, kDesign_LowShelf},           // A - Flat Tilt (fixed sections below)
    {kDesign_BandPassMatched, 0},                    // A - Band Pass
    {kDesign_NotchNyquistMatched, 0},                // A - Notch
};

// "A - Flat Tilt": four fixed shelves around a 1 kHz pivot; the last one depends on the rate.
struct TiltShelf {
  std::uint32_t design;
  double frequency;
  double gainFactor;  // times the band gain
  double q;
};
constexpr TiltShelf kFlatTiltShelves[3] = {
    {kDesign_HighShelf, 1000, 1, 0.36},
    {kDesign_LowShelf, 1000, -1, 0.36},
    {kDesign_LowShelf, 33, -2, 0.38},
};
struct TiltTop {
  double maxRate;
  double gainFactor;
  double q;
};
constexpr TiltTop kFlatTiltTop[] = {{44100, 0.75, 0.46}, {48000, 0.8, 0.48}, {1e300, 0.85, 0.55}};
constexpr double kFlatTiltTopFrequency = 10500;

}  // namespace

filterkit::Filter& EqBand::KitDesigns::At(int index) {
  switch (index) {
    case kKitHighPass: return highPass;
    case kKitLowPass: return lowPass;
    case kKitHighShelf: return highShelf;
    case kKitLowShelf: return lowShelf;
    case kKitBandPass: return bandPass;
    case kKitBandStop: return bandStop;
    default: return bandShelf;
  }
}

void EqBand::KitDesigns::Reset() {
  for (int i = kKitBandShelf; i <= kKitBandStop; ++i) At(i).Reset();
}

EqBand::EqBand() {
  frequencySmoother_.threshold = 0.001;
  frequencySmoother_.domain = BandParamSmoother::kLog10;
  gainSmoother_.threshold = 0.1;
  qSmoother_.threshold = 0.01;
  ResetState();
}

void EqBand::ResetState() {
  for (BiquadSection& s : sections_) s.ClearMemory();
  correction_.ClearMemory();
  firstOrder_.ClearMemory();
  primary_.Reset();
  secondary_.Reset();
}

void EqBand::Setup(int type, int slope, bool noCorrection, bool smoothing, double frequency, double gain,
                   double q, double rate) {
  const double nyquist99 = 0.99 * rate / 2;
  const EqBandType newType = ToEqBandType(type);
  const int newSlope = std::clamp(slope, 0, kEqBandSlopeCount - 1);
  if (newType != type_) ResetState();
  if (newSlope != slope_) ResetState();
  const bool wasSmoothing = smoothingOn_;
  type_ = newType;
  gain_ = gain;
  q_ = q;
  slope_ = newSlope;
  rate_ = rate;
  frequency_ = std::max(kMinFrequency, std::min(frequency, nyquist99));
  correctionOn_ = false;
  smoothingOn_ = smoothing;

  if (type_ == kBandType_APeak && !noCorrection) {
    // The peak at this rate and at four times it, compared just below Nyquist: half the
    // difference comes off the peak, the rest is a broad shelf that restores it at f0.
    BiquadSection atRate, atFourTimes;
    atRate.Design(kDesign_PeakMatched, frequency_, gain, q, rate);
    atFourTimes.Design(kDesign_PeakMatched, frequency_, gain, q, 4 * rate);
    atRate.MagnitudeDb(-1, rate);
    atFourTimes.MagnitudeDb(-1, 4 * rate);
    const double d = atFourTimes.MagnitudeDb(nyquist99, 4 * rate) - atRate.MagnitudeDb(nyquist99, rate);
    gain_ = gain - d / 2;
    correction_.Design(kDesign_HighShelf, frequency_, d, 0.3, rate);
    correctionOn_ = true;
  }
  if (type_ >= kBandType_DPeak && type_ <= kBandType_DBandPass) smoothingOn_ = false;

  if (smoothingOn_) {
    const double c = std::exp(-2 * kPi / (smoothingTimeMs_ * 0.001 * rate_));
    for (BandParamSmoother* s : {&frequencySmoother_, &gainSmoother_, &qSmoother_}) {
      s->SetCoefficient(c);
      s->active = true;
    }
    if (!wasSmoothing) {
      // Start from the current settings rather than from zero.
      frequencySmoother_.state = frequencySmoother_.ToDomain(frequency_);
      gainSmoother_.state = gain_;
      qSmoother_.state = q_;
    }
    SmoothAndDesign();
  } else {
    Design(type_, slope_, frequency_, gain_, q_, rate_);
  }
}

void EqBand::SmoothAndDesign() {
  const double f = frequencySmoother_.Step(frequency_);
  const double g = gainSmoother_.Step(gain_);
  const double q = qSmoother_.Step(q_);
  Design(type_, slope_, f, g, q, rate_);
}

void EqBand::Design(int type, int slope, double frequency, double gain, double q, double rate) {
  const EqBandType t = ToEqBandType(type);
  const int s = std::clamp(slope, 0, kEqBandSlopeCount - 1);
  const int n = s + 1;
  std::fill(std::begin(designs_), std::end(designs_), 0);
  evenOrder_ = n % 2 == 0;
  tiltGain_ = 1;
  tiltOffset_ = 0;
  if (t >= kBandType_DPeak && t <= kBandType_DBandPass) {
    mode_ = kModeKit;
    DesignKit(t, s, frequency, gain, q, rate);
  } else {
    mode_ = kModeSections;
    DesignSections(t, n, frequency, gain, q, rate);
  }
}

void EqBand::DesignKit(EqBandType type, int s, double f, double g, double q, double rate) {
  const int n = s + 1;
  sectionCount_ = 0;
  switch (type) {
    case kBandType_DPeak:
      designs_[0] = kKitBandShelf;
      primary_.bandShelf.SetParams(KitParams(rate, n, f, q / 0.7, g));
      return;
    case kBandType_DLowCut:
    case kBandType_DHighCut: {
      designs_[0] = type == kBandType_DLowCut ? kKitHighPass : kKitLowPass;
      designs_[1] = kKitBandShelf;
      primary_.At(designs_[0]).SetParams(KitParams(rate, n, f, 0));
      // Resonance: a narrow band shelf at the cut-off; Q 0.7 is flat, a first-order cut no dip.
      const double qc = (s == 0 && q < 0.7) ? 0.7 : q;
      const double ratio = qc / 0.7;
      const double resonanceDb = ratio <= kFloorLinear ? kFloorDb : 20 * std::log10(ratio);
      secondary_.bandShelf.SetParams(KitParams(rate, 1, f, std::max(1, s) * std::sqrt(qc), resonanceDb));
      return;
    }
    case kBandType_DLowShelf:
      designs_[0] = kKitLowShelf;
      primary_.lowShelf.SetParams(KitParams(rate, n, f, g));
      return;
    case kBandType_DHighShelf:
      designs_[0] = kKitHighShelf;
      primary_.highShelf.SetParams(KitParams(rate, n, f, g));
      return;
    case kBandType_DTiltShelf:
      designs_[0] = kKitLowShelf;
      designs_[1] = kKitHighShelf;
      primary_.lowShelf.SetParams(KitParams(rate, n, f, -g));
      secondary_.highShelf.SetParams(KitParams(rate, n, f, g));
      return;
    case kBandType_DBandPass:
      designs_[0] = kKitBandPass;
      primary_.bandPass.SetParams(KitParams(rate, n, f, q));
      return;
    default:
      return;
  }
}

void EqBand::DesignSections(EqBandType type, int n, double f, double g, double q, double rate) {
  if (type == kBandType_Gain) {
    designs_[0] = kDesign_Gain;
    sectionCount_ = 1;
    sections_[0].Design(kDesign_Gain, f, g, q, rate);
    return;
  }
  const SectionShape shape = kSectionShapes[type];
  designs_[0] = static_cast<std::int32_t>(shape.first);
  designs_[1] = static_cast<std::int32_t>(shape.second);
  sections_[0].Design(shape.first, f, g, q, rate);
  for (int i = 1; i < 8; ++i) CopyDesign(sections_[0], sections_[i]);
  sectionCount_ = 1;
  switch (type) {
    case kBandType_ATiltShelf:
      sections_[1].Design(shape.second, f, -g, q, rate);
      sectionCount_ = 2;
      break;
    case kBandType_ALowCut:
    case kBandType_AHighCut:
      firstOrder_.Design(shape.second, f, g, q, rate);
      sectionCount_ = n / 2;
      break;
    case kBandType_ABandPass:
    case kBandType_ANotch:
      for (int i = 8; i < kMaxSections; ++i) CopyDesign(sections_[0], sections_[i]);
      sectionCount_ = n;
      break;
    case kBandType_AFlatTilt:
      DesignFlatTilt(f, g, rate);
      sectionCount_ = 4;
      break;
    default:
      break;
  }
}

void EqBand::DesignFlatTilt(double f, double g, double rate) {
  for (int i = 0; i < 3; ++i) {
    const TiltShelf& shelf = kFlatTiltShelves[i];
    sections_[i].Design(shelf.design, shelf.frequency, shelf.gainFactor * g, shelf.q, rate);
  }
  const TiltTop* top = kFlatTiltTop;
  while (rate > top->maxRate) ++top;
  sections_[3].Design(kDesign_HighShelf, kFlatTiltTopFrequency, top->gainFactor * g, top->q, rate);
  designs_[2] = kDesign_LowShelf;
  designs_[3] = kDesign_HighShelf;
  // The user's frequency sets the level at which the fixed tilt passes it.
  tiltOffset_ = (3 - std::log10(f)) * 4.0 / 3.0 * g;
  tiltGain_ = tiltOffset_ <= kFloorDb ? 0.0 : std::pow(10.0, tiltOffset_ / 20);
}

double EqBand::ProcessSample(double x) {
  if (smoothingOn_) {
    const double f = frequencySmoother_.Step(frequency_);
    const double g = gainSmoother_.Step(gain_);
    const double q = qSmoother_.Step(q_);
    if (frequencySmoother_.active || gainSmoother_.active || qSmoother_.active) Design(type_, slope_, f, g, q, rate_);
  }
  if (mode_ == kModeKit) {
    work_[0] = x;
    double* channels[] = {work_};
    primary_.At(designs_[0]).Process(1, channels);
    if (type_ == kBandType_DLowCut || type_ == kBandType_DHighCut || type_ == kBandType_DTiltShelf) {
      secondary_.At(designs_[1]).Process(1, channels);
    }
    return work_[0];
  }
  if (mode_ != kModeSections) return x;
  switch (type_) {
    case kBandType_APeak: {
      const double y = sections_[0].Process(x);
      return correctionOn_ ? correction_.Process(y) : y;
    }
    case kBandType_ALowCut:
    case kBandType_AHighCut: {
      double y = evenOrder_ ? x : firstOrder_.Process(x);
      for (int i = 0; i < sectionCount_; ++i) y = sections_[i].Process(y);
      return y;
    }
    case kBandType_ATiltShelf: return sections_[1].Process(sections_[0].Process(x));
    case kBandType_AFlatTilt: {
      double y = x;
      for (int i = 0; i < 4; ++i) y = sections_[i].Process(y);
      return y * tiltGain_;
    }
    case kBandType_ABandPass:
    case kBandType_ANotch: {
      double y = x;
      for (int i = 0; i < sectionCount_; ++i) y = sections_[i].Process(y);
      return y;
    }
    default: return sections_[0].Process(x);
  }
}

int EqBand::SectionChain(BiquadSection** out) {
  if (smoothingOn_ || mode_ != kModeSections) return -1;
  int n = 0;
  switch (type_) {
    case kBandType_APeak:
      out[n++] = &sections_[0];
      if (correctionOn_) out[n++] = &correction_;
      return n;
    case kBandType_ALowCut:
    case kBandType_AHighCut:
      if (!evenOrder_) out[n++] = &firstOrder_;
      for (int i = 0; i < sectionCount_; ++i) out[n++] = &sections_[i];
      return n;
    case kBandType_ATiltShelf:
      out[n++] = &sections_[0];
      out[n++] = &sections_[1];
      return n;
    case kBandType_AFlatTilt:
      return -1;
    case kBandType_ABandPass:
    case kBandType_ANotch:
      for (int i = 0; i < sectionCount_; ++i) out[n++] = &sections_[i];
      return n;
    default:
      out[n++] = &sections_[0];
      return n;
  }
}

int EqBand::StagesPerSample() const {
  if (mode_ == kModeKit) {
    int stages = primary_.At(designs_[0]).GetStageCount();
    if (type_ == kBandType_DLowCut || type_ == kBandType_DHighCut || type_ == kBandType_DTiltShelf) {
      stages += secondary_.At(designs_[1]).GetStageCount();
    }
    return stages;
  }
  switch (type_) {
    case kBandType_APeak: return correctionOn_ ? 2 : 1;
    case kBandType_ALowCut:
    case kBandType_AHighCut: return sectionCount_ + (evenOrder_ ? 0 : 1);
    case kBandType_ATiltShelf: return 2;
    case kBandType_AFlatTilt: return 4;
    case kBandType_ABandPass:
    case kBandType_ANotch: return sectionCount_;
    default: return 1;
  }
}

void EqBand::ProcessStereoBlock(EqBand& left, EqBand& right, double* l, double* r, int n) {
  const bool paired = left.mode_ == kModeKit && right.mode_ == kModeKit && !left.smoothingOn_ &&
                      !right.smoothingOn_ && left.type_ == right.type_ && left.designs_[0] == right.designs_[0] &&
                      left.designs_[1] == right.designs_[1];
  if (!paired) {
    for (int i = 0; i < n; ++i) l[i] = left.ProcessSample(l[i]);
    for (int i = 0; i < n; ++i) r[i] = right.ProcessSample(r[i]);
    return;
  }
  filterkit::StereoChain chain;
  filterkit::AppendToChain(chain, left.primary_.At(left.designs_[0]), right.primary_.At(right.designs_[0]));
  const EqBandType t = left.type_;
  if (t == kBandType_DLowCut || t == kBandType_DHighCut || t == kBandType_DTiltShelf) {
    filterkit::AppendToChain(chain, left.secondary_.At(left.designs_[1]), right.secondary_.At(right.designs_[1]));
  }
  filterkit::ProcessStereoChain(chain, l, r, n);
}

double EqBand::KitDb(filterkit::Filter& design, double normalizedFrequency) {
  return LinearToDb(std::abs(design.Response(normalizedFrequency)));
}

double EqBand::ResponseDb(double frequency, double rate) {
  const double f = std::min(frequency, rate / 2 - 1);
  if (mode_ == kModeKit) {
    double db = KitDb(primary_.At(designs_[0]), f / rate);
    if (type_ == kBandType_DLowCut || type_ == kBandType_DHighCut || type_ == kBandType_DTiltShelf) {
      db += KitDb(secondary_.At(designs_[1]), f / rate);
    }
    return db;
  }
  if (mode_ != kModeSections) return 0;
  double db = 0;
  switch (type_) {
    case kBandType_APeak:
      db = sections_[0].MagnitudeDb(f, rate);
      if (correctionOn_) db += correction_.MagnitudeDb(f, rate);
      return db;
    case kBandType_ALowCut:
    case kBandType_AHighCut:
      if (!evenOrder_) db = firstOrder_.MagnitudeDb(f, rate);
      for (int i = 0; i < sectionCount_; ++i) db += sections_[i].MagnitudeDb(f, rate);
      return db;
    case kBandType_ATiltShelf: return sections_[0].MagnitudeDb(f, rate) + sections_[1].MagnitudeDb(f, rate);
    case kBandType_AFlatTilt:
      for (int i = 0; i < 4; ++i) db += sections_[i].MagnitudeDb(f, rate);
      return db + tiltOffset_;
    case kBandType_ABandPass:
    case kBandType_ANotch:
      for (int i = 0; i < sectionCount_; ++i) db += sections_[i].MagnitudeDb(f, rate);
      return db;
    default: return sections_[0].MagnitudeDb(f, rate);
  }
}
