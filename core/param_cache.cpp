/*
 * Maps each host parameter index to the one cache field it fills, and applies that parameter's
 * rounding rule when storing. FieldOf builds a small Field on each call, holding a pointer to a
 * plain or RelaxedAtomic member plus its Keep rule. Store and FillDefaults both go through
 * FieldOf, so a parameter with no field is skipped by both. Band parameters are located by
 * arithmetic on the index rather than by one case each.
 */
#include "core/param_cache.h"

#include "core/param_table.h"
#include "core/round_to.h"
#include "engine/eq_band_type.h"

namespace {

// How a parameter's value is kept in its field.
enum class Keep { kWhole, kReal, kBandType, kTenths, kHundredths, kThousandths };

// The one field a parameter fills: exactly one pointer is set.
struct Field {
  // Get and Set assume Exists() is true: they test the pointers in the same order and, with none
  // set, fall through to sharedReal.
  int* whole = nullptr;
  double* real = nullptr;
  RelaxedAtomic<int>* sharedWhole = nullptr;
  RelaxedAtomic<double>* sharedReal = nullptr;
  Keep keep = Keep::kWhole;

  bool Exists() const { return whole || real || sharedWhole || sharedReal; }
  double Get() const {
    if (whole) return *whole;
    if (real) return *real;
    if (sharedWhole) return sharedWhole->Load();
    return sharedReal->Load();
  }
  void Set(double v) const {
    // int(v) truncates toward zero, e.g. 2.9 is stored as 2 and -2.9 as -2.
    if (whole) *whole = int(v);
    else if (real) *real = v;
    else if (sharedWhole) *sharedWhole = int(v);
    else *sharedReal = v;
  }
};

// A plain or shared int keeps whole values; a plain double may carry a rounding rule; a shared
// double is kept as given.
Field Whole(int& f) { Field r; r.whole = &f; return r; }
Field Whole(RelaxedAtomic<int>& f) { Field r; r.sharedWhole = &f; return r; }
Field Real(double& f, Keep keep = Keep::kReal) { Field r; r.real = &f; r.keep = keep; return r; }
Field Real(RelaxedAtomic<double>& f) { Field r; r.sharedReal = &f; r.keep = Keep::kReal; return r; }

Field BandField(ParamCache& c, int index) {
  // Band parameters are taken as consecutive groups of FILTER_PARAM indices from kFilter_Active.
  // The quotient is the band and the remainder the member, e.g. with a group size of 8, offset 19
  // is band 2, member 3.
  const int b = (index - kFilter_Active) / FILTER_PARAM;
  switch (kFilter_Active + (index - kFilter_Active) % FILTER_PARAM) {
    case kFilter_Active: return Whole(c.bandActive[b]);
    case kFilter_Type: {
      Field f = Whole(c.bandType[b]);
      f.keep = Keep::kBandType;
      return f;
    }
    case kFilter_Source: return Whole(c.bandRouting[b]);
    case kFilter_Slope: return Whole(c.bandSlope[b]);
    case kFilter_Gain: return Real(c.bandGain[b], Keep::kHundredths);
    case kFilter_Freq: return Real(c.bandFreq[b], Keep::kThousandths);
    case kFilter_Q: return Real(c.bandQ[b], Keep::kThousandths);
    // Any offset not listed above maps to the band's solo field.
    default: return Whole(c.bandSolo[b]);
  }
}

Field FieldOf(ParamCache& c, int index) {
  // Every index from kFilter_Active up to kFScale is treated as a band parameter.
  if (index >= kFilter_Active && index < kFScale) return BandField(c, index);
  switch (index) {
    case kGuiScale: return Real(c.guiScale);
    case kGuiWidth: return Whole(c.guiWidth);
    case kGuiHeight: return Whole(c.guiHeight);
    case kToggleTooltips: return Whole(c.toggleTooltips);
    case kos_mode: return Whole(c.osMode);
    case kFilterMode: return Whole(c.filterMode);
    case kFilterBypass: return Whole(c.filterBypass);
    case kHold: return Whole(c.hold);
    case kPhase: return Whole(c.phase);
    case kMainMeterMode: return Whole(c.mainMeterMode);
    case kMainMeterChannelMode: return Whole(c.mainMeterChannelMode);
    case kLevmatchLiteMode: return Whole(c.levmatchMode);
    case kOutputGain: return Real(c.outputGain);
    case kOutputLGain: return Real(c.outputLGain);
    case kOutputRGain: return Real(c.outputRGain);
    case kDualGainMode: return Whole(c.dualGainMode);
    case kAnalyzerMode: return Whole(c.analyserMode);
    case kAnalyzerSlope: return Real(c.analyserSlope);
    case kLinkEQ: return Whole(c.linkEQ);
    case kLargeScope: return Whole(c.largeScope);
    case kPreFilterSpectrum: return Whole(c.preFilterSpectrum);
    case kPostFilterSpectrum: return Whole(c.postFilterSpectrum);
    case kShowReference: return Whole(c.showReference);
    case kRefAGV: return Real(c.refAGV, Keep::kTenths);
    case kShowAnalyzerGrid: return Whole(c.showAnalyserGrid);
    case kShowAddEQCurves: return Whole(c.showAddEQCurves);
    case kEQCheatSheet: return Whole(c.eqCheatSheet);
    case kShowCurveAll: case kShowCurveLeft: case kShowCurveRight: case kShowCurveMid: case kShowCurveSide:
      // The five curve toggles are taken as consecutive indices from kShowCurveAll, in the order
      // of showCurve.
      return Whole(c.showCurve[index - kShowCurveAll]);
    case kSpectrumCurveType: return Whole(c.spectrumCurveType);
    case kShowOnlySelectedCurve: return Whole(c.showOnlySelectedCurve);
    case kShowMax: return Whole(c.showMax);
    case kSpectrogramModeInplace: return Whole(c.spectrogramModeInplace);
    case kShowEQInfo: return Whole(c.showEQInfo);
    case kShowSpectrogram: return Whole(c.showSpectrogram);
    case kSpectrogramColorSet: return Whole(c.spectrogramColorSet);
    case kSpectrogramColorInverted: return Whole(c.spectrogramColorInverted);
    case kAnalyzerUpdateSpeed: return Whole(c.analyserUpdateSpeed);
    case kShowFilterResponse: return Whole(c.showFilterResponse);
    case kCurrentFilterNr: return Whole(c.currentFilterNr);
    case kAnalyzerResolution: return Whole(c.analyserResolution);
    // A parameter with no field gets an empty Field, which Store reports as unchanged and
    // FillDefaults skips.
    default: return Field{};
  }
}

// Whole values are truncated first, and band types truncated then mapped by ToEqBandType. The
// decimal rules pass a scale to RoundTo, e.g. a gain of 3.14159 in hundredths becomes 3.14.
double Kept(Keep keep, double v) {
  switch (keep) {
    case Keep::kWhole: return int(v);
    case Keep::kBandType: return ToEqBandType(int(v));
    case Keep::kTenths: return RoundTo(v, 10.0);
    case Keep::kHundredths: return RoundTo(v, 100.0);
    case Keep::kThousandths: return RoundTo(v, 1000.0);
    default: return v;
  }
}

}  // namespace

// Defaults go through Set directly, not through Kept, so each is held exactly as the table gives
// it.
void ParamCache::FillDefaults() {
  for (int i = 0; i < kNumParams; ++i) {
    const Field f = FieldOf(*this, i);
    if (f.Exists()) f.Set(ParamTableDefault(i));
  }
  // listenActive has no parameter, so it is reset here by hand.
  listenActive = false;
}

// The comparison uses the kept value, e.g. a frequency of 1000.0004 sent to a field already at
// 1000 reports no change and stores nothing.
bool ParamCache::Store(int index, double value) {
  const Field f = FieldOf(*this, index);
  if (!f.Exists()) return false;
  const double kept = Kept(f.keep, value);
  if (f.Get() == kept) return false;
  f.Set(kept);
  return true;
}
