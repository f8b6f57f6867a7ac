/*
 * Turns one band's settings into filters, then runs, counts and measures those filters. Setup
 * clamps the settings and may split "A - Peak" into a reduced peak plus a correction shelf. It
 * then designs either at once or through the three smoothers, and ProcessSample keeps stepping
 * those smoothers and redesigning while any of them is active. Design sends the "D" shapes (9..15)
 * to the kit designs in mPrimary and mSecondary, and every other type to the BiquadSection
 * cascade, recording the design ids in mDesigns and the count in mSectionCount. ProcessSample,
 * SectionChain, StagesPerSample, ResponseDb and ProcessStereoBlock all branch on mMode and mType
 * in the same way, so a shape added to one must be added to all of them.
 */
#include "engine/eq_band.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFloorLinear = 6.309e-8;  // -144 dB
constexpr double kFloorDb = -144;
constexpr double kMinFrequency = 10;

// Magnitudes at or below the floor, zero included, report -144 dB instead of the log of zero; for
// example 0.5 gives about -6.02 dB.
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

// The order travels as a double in the second slot, and the last three slots are always zero;
// KitParams(48000, 4, 1000, 0) gives {48000, 4, 1000, 0, 0, 0, 0, 0}.
filterkit::Params KitParams(double rate, int order, double f, double third, double fourth = 0) {
  return {rate, double(order), f, third, fourth, 0, 0, 0};
}

// The design ids of the first and second section; 0 means the shape has no second design.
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
// Only three shelves are fixed here; the fourth comes from kFlatTiltTop by rate.
constexpr TiltShelf kFlatTiltShelves[3] = {
    {kDesign_HighShelf, 1000, 1, 0.36},
    {kDesign_LowShelf, 1000, -1, 0.36},
    {kDesign_LowShelf, 33, -2, 0.38},
};
// A row applies to rates up to maxRate; the last row's 1e300 ends the search for any finite rate.
struct TiltTop {
  double maxRate;
  double gainFactor;
  double q;
};
constexpr TiltTop kFlatTiltTop[] = {{44100, 0.75, 0.46}, {48000, 0.8, 0.48}, {1e300, 0.85, 0.55}};
constexpr double kFlatTiltTopFrequency = 10500;

}  // namespace

// Any index outside 1..6, kKitBandShelf included, gives the band shelf.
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
  // Resets all seven designs of the set, 0 through 6.
  for (int i = kKitBandShelf; i <= kKitBandStop; ++i) At(i).Reset();
}

EqBand::EqBand() {
  mFrequencySmoother.threshold = 0.001;
  // The frequency smoother runs in its log10 domain, so its state is compared in that domain and
  // not in Hz.
  mFrequencySmoother.domain = BandParamSmoother::kLog10;
  mGainSmoother.threshold = 0.1;
  mQSmoother.threshold = 0.01;
  ResetState();
}

void EqBand::ResetState() {
  // Clears the memory of all sixteen sections, the correction and first-order sections, and both
  // kit design sets.
  for (BiquadSection& s : mSections) s.ClearMemory();
  mCorrection.ClearMemory();
  mFirstOrder.ClearMemory();
  mPrimary.Reset();
  mSecondary.Reset();
}

void EqBand::ClearHistory() {
  // Memory is cleared first; SettleSmoothing then redesigns at the target settings.
  ResetState();
  SettleSmoothing();
}

void EqBand::SettleSmoothing() {
  // Without smoothing the running design already matches the settings.
  if (!mSmoothingOn) return;
  mFrequencySmoother.state = mFrequencySmoother.ToDomain(mFrequency);
  mGainSmoother.state = mGain;
  mQSmoother.state = mQ;
  // Inactive smoothers stop ProcessSample from redesigning on every sample; one Design at the
  // targets follows.
  for (BandParamSmoother* s : {&mFrequencySmoother, &mGainSmoother, &mQSmoother}) s->active = false;
  Design(mType, mSlope, mFrequency, mGain, mQ, mRate);
}

void EqBand::Setup(int type, int slope, bool noCorrection, bool smoothing, double frequency, double gain,
                   double q, double rate) {
  // At 48000 Hz this is 23760 Hz.
  const double nyquist99 = 0.99 * rate / 2;
  const EqBandType newType = ToEqBandType(type);
  const int newSlope = std::clamp(slope, 0, kEqBandSlopeCount - 1);
  // Only a change of type or slope clears the memory; a new frequency, gain or Q keeps it.
  if (newType != mType) ResetState();
  if (newSlope != mSlope) ResetState();
  // Kept so that smoothing switched on here starts from the current settings.
  const bool wasSmoothing = mSmoothingOn;
  mType = newType;
  mGain = gain;
  mQ = q;
  mSlope = newSlope;
  mRate = rate;
  // For example, 5 Hz becomes 10 Hz, and 30000 Hz at a rate of 48000 becomes 23760 Hz.
  mFrequency = std::max(kMinFrequency, std::min(frequency, nyquist99));
  // Cleared on every call; only the corrected "A - Peak" below sets it again.
  mCorrectionOn = false;
  mSmoothingOn = smoothing;

  if (mType == kBandType_APeak && !noCorrection) {
    // The peak at this rate and at four times it, compared just below Nyquist: half the
    // difference comes off the peak, the rest is a broad shelf that restores it at f0.
    BiquadSection atRate, atFourTimes;
    atRate.Design(kDesign_PeakMatched, mFrequency, gain, q, rate);
    atFourTimes.Design(kDesign_PeakMatched, mFrequency, gain, q, 4 * rate);
    // Calls with a negative frequency take the sections' snapshots, which the readings at
    // nyquist99 depend on.
    atRate.MagnitudeDb(-1, rate);
    atFourTimes.MagnitudeDb(-1, 4 * rate);
    const double d = atFourTimes.MagnitudeDb(nyquist99, 4 * rate) - atRate.MagnitudeDb(nyquist99, rate);
    // For example, gain 6 dB with d = 2 dB gives a 5 dB peak and a +2 dB high shelf at f0 with Q
    // 0.3. mGain keeps the reduced value, and smoothing also glides towards it.
    mGain = gain - d / 2;
    mCorrection.Design(kDesign_HighShelf, mFrequency, d, 0.3, rate);
    mCorrectionOn = true;
  }
  // The "D" shapes always run unsmoothed, whatever `smoothing` asks.
  if (mType >= kBandType_DPeak && mType <= kBandType_DBandPass) mSmoothingOn = false;

  if (mSmoothingOn) {
    // One coefficient serves all three smoothers. With 1000 ms at 48000 Hz it is exp(-2π/48000),
    // about 0.999869.
    const double c = std::exp(-2 * kPi / (mSmoothingTimeMs * 0.001 * mRate));
    for (BandParamSmoother* s : {&mFrequencySmoother, &mGainSmoother, &mQSmoother}) {
      s->SetCoefficient(c);
      s->active = true;
    }
    if (!wasSmoothing) {
      // Start from the current settings rather than from zero.
      mFrequencySmoother.state = mFrequencySmoother.ToDomain(mFrequency);
      mGainSmoother.state = mGain;
      mQSmoother.state = mQ;
    }
    // Takes the first smoothing step at once, so the design matches what the smoothers return.
    SmoothAndDesign();
  } else {
    Design(mType, mSlope, mFrequency, mGain, mQ, mRate);
  }
}

void EqBand::SmoothAndDesign() {
  // Each Step moves a smoother one sample towards its target, and the design uses the values they
  // return.
  const double f = mFrequencySmoother.Step(mFrequency);
  const double g = mGainSmoother.Step(mGain);
  const double q = mQSmoother.Step(mQ);
  Design(mType, mSlope, f, g, q, mRate);
}

void EqBand::Design(int type, int slope, double frequency, double gain, double q, double rate) {
  const EqBandType t = ToEqBandType(type);
  // Type and slope are clamped again because Design is public; for example, slope 20 becomes 15,
  // which is order 16.
  const int s = std::clamp(slope, 0, kEqBandSlopeCount - 1);
  const int n = s + 1;
  // Slots a shape leaves unused read 0.
  std::fill(std::begin(mDesigns), std::end(mDesigns), 0);
  // For example, slope 3 gives order 4, which is even. Only the cut shapes read this, to skip the
  // first-order section.
  mEvenOrder = n % 2 == 0;
  // Neutral tilt values; only DesignFlatTilt changes them.
  mTiltGain = 1;
  mTiltOffset = 0;
  // Types 9..15 use the kit designs; 0..8 and kBandType_Gain use sections.
  if (t >= kBandType_DPeak && t <= kBandType_DBandPass) {
    mMode = kModeKit;
    DesignKit(t, s, frequency, gain, q, rate);
  } else {
    mMode = kModeSections;
    DesignSections(t, n, frequency, gain, q, rate);
  }
}

void EqBand::DesignKit(EqBandType type, int s, double f, double g, double q, double rate) {
  const int n = s + 1;
  // The kit mode uses no sections.
  mSectionCount = 0;
  switch (type) {
    case kBandType_DPeak:
      mDesigns[0] = kKitBandShelf;
      // Q 0.7 maps to 1 in the third slot; q 1.4 gives 2.
      mPrimary.bandShelf.SetParams(KitParams(rate, n, f, q / 0.7, g));
      return;
    case kBandType_DLowCut:
    case kBandType_DHighCut: {
      // The cut goes in the primary set, and its resonance shelf goes in the secondary set.
      mDesigns[0] = type == kBandType_DLowCut ? kKitHighPass : kKitLowPass;
      mDesigns[1] = kKitBandShelf;
      mPrimary.At(mDesigns[0]).SetParams(KitParams(rate, n, f, 0));
      // Resonance: a narrow band shelf at the cut-off; Q 0.7 is flat, a first-order cut no dip.
      const double qc = (s == 0 && q < 0.7) ? 0.7 : q;
      const double ratio = qc / 0.7;
      // For example, q 1.4 gives a ratio of 2 and about +6.02 dB, while q 0.7 gives 0 dB. A
      // first-order cut with q 0.5 is raised to 0.7, so it also gets 0 dB.
      const double resonanceDb = ratio <= kFloorLinear ? kFloorDb : 20 * std::log10(ratio);
      // The shelf is always order 1. For example, s = 3 and qc = 1.4 give a third value of 3·√1.4,
      // about 3.55.
      mSecondary.bandShelf.SetParams(KitParams(rate, 1, f, std::max(1, s) * std::sqrt(qc), resonanceDb));
      return;
    }
    case kBandType_DLowShelf:
      mDesigns[0] = kKitLowShelf;
      mPrimary.lowShelf.SetParams(KitParams(rate, n, f, g));
      return;
    case kBandType_DHighShelf:
      mDesigns[0] = kKitHighShelf;
      mPrimary.highShelf.SetParams(KitParams(rate, n, f, g));
      return;
    case kBandType_DTiltShelf:
      mDesigns[0] = kKitLowShelf;
      mDesigns[1] = kKitHighShelf;
      // Opposite shelves of the same order and frequency: g = 6 puts -6 dB in the low shelf and +6
      // dB in the high shelf.
      mPrimary.lowShelf.SetParams(KitParams(rate, n, f, -g));
      mSecondary.highShelf.SetParams(KitParams(rate, n, f, g));
      return;
    case kBandType_DBandPass:
      mDesigns[0] = kKitBandPass;
      mPrimary.bandPass.SetParams(KitParams(rate, n, f, q));
      return;
    default:
      return;
  }
}

void EqBand::DesignSections(EqBandType type, int n, double f, double g, double q, double rate) {
  if (type == kBandType_Gain) {
    mDesigns[0] = kDesign_Gain;
    mSectionCount = 1;
    mSections[0].Design(kDesign_Gain, f, g, q, rate);
    return;
  }
  // The index stays within 0..8, because Design sends 9..15 to DesignKit and Gain returns above.
  const SectionShape shape = kSectionShapes[type];
  mDesigns[0] = static_cast<std::int32_t>(shape.first);
  mDesigns[1] = static_cast<std::int32_t>(shape.second);
  mSections[0].Design(shape.first, f, g, q, rate);
  // Sections 1..7 take the first section's design but keep their own memory. The cuts then run n/2
  // copies of that one section.
  for (int i = 1; i < 8; ++i) CopyDesign(mSections[0], mSections[i]);
  mSectionCount = 1;
  switch (type) {
    case kBandType_ATiltShelf:
      // Tilt: the second section is a low shelf at -g.
      mSections[1].Design(shape.second, f, -g, q, rate);
      mSectionCount = 2;
      break;
    case kBandType_ALowCut:
    case kBandType_AHighCut:
      // The first-order section runs only for odd orders.
      mFirstOrder.Design(shape.second, f, g, q, rate);
      // Integer division: order 5 gives 2 sections plus the first-order section, and order 1 gives
      // 0 sections plus the first-order section.
      mSectionCount = n / 2;
      break;
    case kBandType_ABandPass:
    case kBandType_ANotch:
      // Band pass and notch run one section per order, up to all 16 at slope 15.
      for (int i = 8; i < kMaxSections; ++i) CopyDesign(mSections[0], mSections[i]);
      mSectionCount = n;
      break;
    case kBandType_AFlatTilt:
      // DesignFlatTilt overwrites sections 0..3 that were set above.
      DesignFlatTilt(f, g, rate);
      mSectionCount = 4;
      break;
    default:
      break;
  }
}

void EqBand::DesignFlatTilt(double f, double g, double rate) {
  for (int i = 0; i < 3; ++i) {
    const TiltShelf& shelf = kFlatTiltShelves[i];
    // At 1000, 1000 and 33 Hz the gains are g, -g and -2g.
    mSections[i].Design(shelf.design, shelf.frequency, shelf.gainFactor * g, shelf.q, rate);
  }
  const TiltTop* top = kFlatTiltTop;
  while (rate > top->maxRate) ++top;
  mSections[3].Design(kDesign_HighShelf, kFlatTiltTopFrequency, top->gainFactor * g, top->q, rate);
  // Slots 0 and 1 already hold the table's high and low shelf; these slots record sections 2 and
  // 3.
  mDesigns[2] = kDesign_LowShelf;
  mDesigns[3] = kDesign_HighShelf;
  // The user's frequency sets the level at which the fixed tilt passes it.
  mTiltOffset = (3 - std::log10(f)) * 4.0 / 3.0 * g;
  mTiltGain = mTiltOffset <= kFloorDb ? 0.0 : std::pow(10.0, mTiltOffset / 20);
}

double EqBand::ProcessSample(double x) {
  if (mSmoothingOn) {
    const double f = mFrequencySmoother.Step(mFrequency);
    const double g = mGainSmoother.Step(mGain);
    const double q = mQSmoother.Step(mQ);
    // The smoothers step on every sample, but a redesign happens only while one of them is still
    // moving.
    if (mFrequencySmoother.active || mGainSmoother.active || mQSmoother.active) Design(mType, mSlope, f, g, q, mRate);
  }
  if (mMode == kModeKit) {
    mWork[0] = x;
    // The kit designs take an array of channel pointers, so the sample passes through the
    // one-element mWork.
    double* channels[] = {mWork};
    mPrimary.At(mDesigns[0]).Process(1, channels);
    // Only the cuts and the tilt have a secondary design.
    if (mType == kBandType_DLowCut || mType == kBandType_DHighCut || mType == kBandType_DTiltShelf) {
      mSecondary.At(mDesigns[1]).Process(1, channels);
    }
    return mWork[0];
  }
  // A mode that is neither kit nor sections passes the sample through unchanged.
  if (mMode != kModeSections) return x;
  switch (mType) {
    case kBandType_APeak: {
      const double y = mSections[0].Process(x);
      return mCorrectionOn ? mCorrection.Process(y) : y;
    }
    case kBandType_ALowCut:
    case kBandType_AHighCut: {
      // Odd orders run the first-order section before the biquads.
      double y = mEvenOrder ? x : mFirstOrder.Process(x);
      for (int i = 0; i < mSectionCount; ++i) y = mSections[i].Process(y);
      return y;
    }
    case kBandType_ATiltShelf: return mSections[1].Process(mSections[0].Process(x));
    case kBandType_AFlatTilt: {
      double y = x;
      for (int i = 0; i < 4; ++i) y = mSections[i].Process(y);
      // The output gain comes after the four shelves; ResponseDb adds the same amount as
      // mTiltOffset dB.
      return y * mTiltGain;
    }
    case kBandType_ABandPass:
    case kBandType_ANotch: {
      double y = x;
      for (int i = 0; i < mSectionCount; ++i) y = mSections[i].Process(y);
      return y;
    }
    // Low shelf, high shelf and Gain use one section.
    default: return mSections[0].Process(x);
  }
}

int EqBand::SectionChain(BiquadSection** out) {
  // Smoothed bands redesign on every sample, and kit bands have no sections, so neither has a
  // fixed chain. Flat tilt also returns -1 below, because its output gain is not a section.
  if (mSmoothingOn || mMode != kModeSections) return -1;
  int n = 0;
  switch (mType) {
    case kBandType_APeak:
      out[n++] = &mSections[0];
      if (mCorrectionOn) out[n++] = &mCorrection;
      return n;
    case kBandType_ALowCut:
    case kBandType_AHighCut:
      // Same order as ProcessSample. A cut of order 16 yields 8 entries, and band pass or notch at
      // most 16.
      if (!mEvenOrder) out[n++] = &mFirstOrder;
      for (int i = 0; i < mSectionCount; ++i) out[n++] = &mSections[i];
      return n;
    case kBandType_ATiltShelf:
      out[n++] = &mSections[0];
      out[n++] = &mSections[1];
      return n;
    case kBandType_AFlatTilt:
      return -1;
    case kBandType_ABandPass:
    case kBandType_ANotch:
      for (int i = 0; i < mSectionCount; ++i) out[n++] = &mSections[i];
      return n;
    default:
      out[n++] = &mSections[0];
      return n;
  }
}

int EqBand::StagesPerSample() const {
  if (mMode == kModeKit) {
    int stages = mPrimary.At(mDesigns[0]).GetStageCount();
    if (mType == kBandType_DLowCut || mType == kBandType_DHighCut || mType == kBandType_DTiltShelf) {
      stages += mSecondary.At(mDesigns[1]).GetStageCount();
    }
    return stages;
  }
  switch (mType) {
    case kBandType_APeak: return mCorrectionOn ? 2 : 1;
    case kBandType_ALowCut:
    // For example, order 5 gives 2 sections plus 1 first-order stage, which is 3.
    case kBandType_AHighCut: return mSectionCount + (mEvenOrder ? 0 : 1);
    case kBandType_ATiltShelf: return 2;
    case kBandType_AFlatTilt: return 4;
    case kBandType_ABandPass:
    case kBandType_ANotch: return mSectionCount;
    default: return 1;
  }
}

void EqBand::ProcessStereoBlock(EqBand& left, EqBand& right, double* l, double* r, int n) {
  // Only two unsmoothed kit bands with the same type and design ids share the stereo chain.
  const bool paired = left.mMode == kModeKit && right.mMode == kModeKit && !left.mSmoothingOn &&
                      !right.mSmoothingOn && left.mType == right.mType && left.mDesigns[0] == right.mDesigns[0] &&
                      left.mDesigns[1] == right.mDesigns[1];
  if (!paired) {
    for (int i = 0; i < n; ++i) l[i] = left.ProcessSample(l[i]);
    for (int i = 0; i < n; ++i) r[i] = right.ProcessSample(r[i]);
    return;
  }
  filterkit::StereoChain chain;
  // Primary first, then secondary, as ProcessSample runs them.
  filterkit::AppendToChain(chain, left.mPrimary.At(left.mDesigns[0]), right.mPrimary.At(right.mDesigns[0]));
  const EqBandType t = left.mType;
  if (t == kBandType_DLowCut || t == kBandType_DHighCut || t == kBandType_DTiltShelf) {
    filterkit::AppendToChain(chain, left.mSecondary.At(left.mDesigns[1]), right.mSecondary.At(right.mDesigns[1]));
  }
  filterkit::ProcessStereoChain(chain, l, r, n);
}

double EqBand::KitDb(filterkit::Filter& design, double normalizedFrequency) {
  // The magnitude of the design's complex response, in dB, with the -144 dB floor.
  return LinearToDb(std::abs(design.Response(normalizedFrequency)));
}

double EqBand::ResponseDb(double frequency, double rate) {
  // Readings are capped 1 Hz below Nyquist, so 96000 Hz allows up to 47999 Hz. The kit designs get
  // the frequency as a fraction of the rate, for example 1000/48000 ≈ 0.0208.
  const double f = std::min(frequency, rate / 2 - 1);
  if (mMode == kModeKit) {
    double db = KitDb(mPrimary.At(mDesigns[0]), f / rate);
    if (mType == kBandType_DLowCut || mType == kBandType_DHighCut || mType == kBandType_DTiltShelf) {
      // Cascaded stages add in dB.
      db += KitDb(mSecondary.At(mDesigns[1]), f / rate);
    }
    return db;
  }
  if (mMode != kModeSections) return 0;
  double db = 0;
  switch (mType) {
    case kBandType_APeak:
      db = mSections[0].MagnitudeDb(f, rate);
      if (mCorrectionOn) db += mCorrection.MagnitudeDb(f, rate);
      return db;
    case kBandType_ALowCut:
    case kBandType_AHighCut:
      // Odd orders start from the first-order section's dB; even orders start from 0.
      if (!mEvenOrder) db = mFirstOrder.MagnitudeDb(f, rate);
      for (int i = 0; i < mSectionCount; ++i) db += mSections[i].MagnitudeDb(f, rate);
      return db;
    case kBandType_ATiltShelf: return mSections[0].MagnitudeDb(f, rate) + mSections[1].MagnitudeDb(f, rate);
    case kBandType_AFlatTilt:
      for (int i = 0; i < 4; ++i) db += mSections[i].MagnitudeDb(f, rate);
      return db + mTiltOffset;
    case kBandType_ABandPass:
    case kBandType_ANotch:
      for (int i = 0; i < mSectionCount; ++i) db += mSections[i].MagnitudeDb(f, rate);
      return db;
    default: return mSections[0].MagnitudeDb(f, rate);
  }
}
