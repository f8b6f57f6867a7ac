// One equaliser band for one channel: five settings (type, slope, frequency, gain, Q) at a
// design rate turned into a filter that runs one sample at a time.
//
// Contract
// - Setup is the entry for every change of settings or rate. A change of type or slope clears
//   the memory; a change of frequency, gain or Q keeps it (the running filter is redesigned).
//   The frequency is held to 10 Hz .. 0.99 x Nyquist of the design rate.
// - "A - Peak" at the host rate (noCorrection false) is split into a reduced peak and a
//   correction high shelf, so that its shape near Nyquist follows the band at four times the
//   rate. The engine passes noCorrection true for oversampled processing and design banks.
// - ProcessSample is real-time safe: no allocation, at most 16 sections or two kit designs.
// - ResponseDb(f, rate): magnitude in dB. The "A" shapes answer from their sections' snapshots,
//   which a call with a negative frequency takes (do that before reading a curve); the "D"
//   shapes answer from their current design.
// - Not copyable (it owns its designs and their memory).
#pragma once

#include <cstdint>

#include "engine/band_param_smoother.h"
#include "engine/biquad_section.h"
#include "engine/eq_band_type.h"
#include "engine/geometric_band_designs.h"
#include "platform/filterkit/filterkit.h"

class EqBand {
 public:
  static constexpr int kMaxSections = 16;

  // Indices of the kit designs in a design set.
  enum KitDesignIndex : std::int32_t {
    kKitBandShelf = 0,
    kKitHighPass = 1,
    kKitLowPass = 2,
    kKitHighShelf = 3,
    kKitLowShelf = 4,
    kKitBandPass = 5,
    kKitBandStop = 6,
  };
  enum Mode : std::int32_t { kModeSections = 0, kModeKit = 1 };

  EqBand();
  EqBand(const EqBand&) = delete;
  EqBand& operator=(const EqBand&) = delete;

  void Setup(int type, int slope, bool noCorrection, bool smoothing, double frequency, double gain, double q,
             double rate);
  void ResetState();
  // Forgets the audio it ran, as if it had only had silence: ResetState, then
  // SettleSmoothing. Never allocates.
  void ClearHistory();
  // A band that glides towards new settings (smoothing) is at them at once; its memory is
  // kept. Never allocates.
  void SettleSmoothing();
  void Design(int type, int slope, double frequency, double gain, double q, double rate);
  double ProcessSample(double x);
  // A left and a right band over a block in place: bit-identical to ProcessSample on each
  // sample of each channel. Two "D" bands of the same shape run both channels in one SIMD
  // register with their stages pipelined; anything else runs sample by sample.
  static void ProcessStereoBlock(EqBand& left, EqBand& right, double* l, double* r, int n);
  double ResponseDb(double frequency, double rate);
  // The sections one sample runs through, in order, when the band is nothing but
  // sections (an "A" shape without an output gain or smoothing): their count, written to
  // `out` (room for kMaxSections + 2). -1 otherwise.
  int SectionChain(BiquadSection** out);

  EqBandType Type() const { return mType; }
  int Slope() const { return mSlope; }
  double Frequency() const { return mFrequency; }
  double Gain() const { return mGain; }  // for "A - Peak" with correction: the reduced gain
  double Q() const { return mQ; }
  double DesignRate() const { return mRate; }
  Mode GetMode() const { return mMode; }
  int SectionCount() const { return mSectionCount; }
  // Second-order stages (sections or kit stages) one sample runs through.
  int StagesPerSample() const;
  bool CorrectionOn() const { return mCorrectionOn; }
  double TiltGain() const { return mTiltGain; }
  double TiltOffsetDb() const { return mTiltOffset; }
  const BiquadSection& Section(int index) const { return mSections[index]; }
  const BiquadSection& CorrectionSection() const { return mCorrection; }
  const BiquadSection& FirstOrderSection() const { return mFirstOrder; }

 private:
  struct KitDesigns {
    filterkit::FilterDesign<BandShelf1> bandShelf;
    filterkit::FilterDesign<filterkit::butterworth::HighPass> highPass;
    filterkit::FilterDesign<filterkit::butterworth::LowPass> lowPass;
    filterkit::FilterDesign<filterkit::butterworth::HighShelf> highShelf;
    filterkit::FilterDesign<filterkit::butterworth::LowShelf> lowShelf;
    filterkit::FilterDesign<BandPass1> bandPass;
    filterkit::FilterDesign<BandStop1> bandStop;

    filterkit::Filter& At(int index);
    const filterkit::Filter& At(int index) const { return const_cast<KitDesigns*>(this)->At(index); }
    void Reset();
  };

  void DesignKit(EqBandType type, int slope, double f, double g, double q, double rate);
  void DesignSections(EqBandType type, int n, double f, double g, double q, double rate);
  void DesignFlatTilt(double f, double g, double rate);
  void SmoothAndDesign();
  double KitDb(filterkit::Filter& design, double normalizedFrequency);

  EqBandType mType = kBandType_APeak;
  double mFrequency = 0;
  double mGain = 0;
  double mQ = 0;
  std::int32_t mSlope = 0;
  BandParamSmoother mFrequencySmoother, mGainSmoother, mQSmoother;
  bool mSmoothingOn = false;
  double mRate = 0;
  Mode mMode = kModeSections;
  std::int32_t mDesigns[4] = {0, 0, 0, 0};
  std::int32_t mSectionCount = 0;
  bool mEvenOrder = false;
  double mTiltGain = 1;
  double mTiltOffset = 0;
  BiquadSection mSections[kMaxSections];
  double mWork[1] = {0};
  KitDesigns mPrimary;
  KitDesigns mSecondary;
  BiquadSection mCorrection;
  bool mCorrectionOn = false;
  double mSmoothingTimeMs = 1000;
  BiquadSection mFirstOrder;
};
