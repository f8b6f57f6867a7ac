// The plug-in's side of the display's settings: making the control, pushing the display
// parameters into it, the sum-curve switches, frames and the analyser reset.
#include <cstddef>
#include <iterator>

#include "core/editor_size.h"
#include "core/plendor_v4.h"
#include "core/ui_command.h"
#include "display/control_tags.h"
#include "display/spectrum_control.h"
#include "display/spectrum_view_rect.h"
#include "platform/graphics/igraphics.h"

namespace {

// Indexed by the update speed choice. Any index outside the table gets kUnknownSpeedReleaseMs.
constexpr float kReleaseMs[] = {10.f, 40.f, 80.f, 150.f, 250.f, 10000.f};  // "Analyzer Update Speed"
constexpr float kUnknownSpeedReleaseMs = 10.f;
// An out-of-range resolution choice passes 0 bins in the settings.
constexpr int kAnalyserBins[] = {4096, 8192, 16384, 32768};  // "Analyzer resolution"
// Choices 0 to 2 give raw bins, peak pixels and smoothed. Choices 3 to 7 are all bars, differing
// only in kCurveResolutions, so choice 5 asks for bars with resolution 24.
constexpr int kCurveCodes[] = {0, 1, 2, 3, 3, 3, 3, 3};      // "Spectrum Curve Type"
constexpr int kCurveResolutions[] = {12, 12, 12, 6, 12, 24, 36, 48};

// True only for an index from 0 to one below the array's compile-time length. Negative values are
// rejected.
template <class T, size_t N>
bool InTable(int i, const T (&)[N]) {
  return i >= 0 && i < int(N);
}

constexpr int kDefaultAnalyserBins = 4096;

using DisplayFrame = ISpectrumFrame<3, kSpectrumFrameSamples>;
// DeliverSpectrumFrame sends a SpectrumFrame as raw bytes that the control reads as a
// DisplayFrame. Their size and sampleRate offset must therefore agree.
static_assert(sizeof(SpectrumFrame) == sizeof(DisplayFrame) &&
                  offsetof(SpectrumFrame, sampleRate) == offsetof(DisplayFrame, sampleRate),
              "the queue's frames are the display's frames byte for byte");

}  // namespace

// Returns null when there is no UI or graphics, or when the control tagged kCtrlTagSpectrum is not
// this spectrum type.
IVSpectrumControlExt<3, 1024>* PlendorV4::DisplayControl() const {
  IGraphics* ui = GetUI();
  if (!ui || !GraphicsExist()) return nullptr;
  return dynamic_cast<IVSpectrumControlExt<3, 1024>*>(ui->GetControlWithTag(kCtrlTagSpectrum));
}

BandDataView PlendorV4::MakeBandDataView() {
  BandDataView v;
  v.selectedBand = mCache.currentFilterNr;
  v.bandCount = kNumBands;
  v.active = mCache.bandActive;
  v.type = mCache.bandType;
  v.gain = mCache.bandGain;
  v.frequency = mCache.bandFreq;
  v.q = mCache.bandQ;
  v.channel = mCache.bandRouting;
  v.slope = mCache.bandSlope;
  v.solo = mCache.bandSolo;
  v.handleRects = mBandHandleRects;
  return v;
}

IVSpectrumControlExt<3, 1024>* PlendorV4::MakeSpectrumControl(const IVStyle& style) {
  // Casts the plug back to PlendorV4 for the EQ response in dB. The sample rate is ignored.
  auto response = [](IPlugAU* plug, SpectrumReponseCommand command, float frequency, float sampleRate, int channel,
                     int band) {
    (void)sampleRate;
    return float(static_cast<PlendorV4*>(plug)->EqResponseDb(command, channel, band, frequency));
  };
  // Always returns the point count. Frequency and value are written only for an index within both
  // mNumPoints and mValues; otherwise they are left unchanged.
  auto reference = [](IPlugAU* plug, int index, float& frequency, float& value) {
    const ReferenceSpectrum& r = static_cast<PlendorV4*>(plug)->Reference();
    if (index >= 0 && index < r.mNumPoints && size_t(index) < r.mValues.size()) {
      frequency = float(r.mFrequencies[size_t(index)]);
      value = float(r.mValues[size_t(index)]);
    }
    return r.mNumPoints;
  };
  auto typeIndex = [](IPlugAU* plug, int type) {
    (void)plug;
    return type;
  };
  BandDataView view = MakeBandDataView();
  // Made at the base size; the editor moves it to its place.
  const IRECT bounds = SpectrumViewRect(kEditorBaseWidth, kEditorBaseHeight, false);
  return new IVSpectrumControlExt<3, 1024>(0, bounds, {kFOffset, kFScale, kGOffset, kGScale, kEQScale},
                                           response, reference, float(mCachedSampleRate), SpareDisplayFunc(), &view,
                                           typeIndex, this, "IVSpectrumControlQV1", style, true, false,
                                           kDefaultAnalyserBins);
}

// Rebuilds every display setting from the cache on each call. It does nothing before the editor is
// built.
void PlendorV4::UpdateSpectrumSettings() {
  auto* c = DisplayControl();
  if (!c || !mEditorBuilt) return;

  SpectrumDisplaySettings s;
  s.lineColors[0] = IColor(255, 70, 70, 70);
  s.lineColors[1] = IColor(255, 100, 127, 100);
  s.lineColors[2] = IColor(255, 100, 100, 127);
  // Channel 0 follows the pre-filter switch and channel 2 the post-filter switch. Channel 1 is
  // never shown.
  s.showChannel[0] = mCache.preFilterSpectrum == 1;
  s.showChannel[1] = false;
  s.showChannel[2] = mCache.postFilterSpectrum == 1;
  s.showResponse = mCache.showFilterResponse == 1;
  for (int i = 0; i < 5; ++i) s.showSum[i] = mCache.showCurve[i] != 0;
  s.showBandCurves = mCache.showAddEQCurves == 1;
  s.showBandInfo = mCache.showEQInfo == 1;
  s.showReference = mCache.showReference == 1;
  s.showDelta = false;
  s.referenceOffset = float(mCache.refAGV);
  const int speed = mCache.analyserUpdateSpeed;
  s.releaseMs = InTable(speed, kReleaseMs) ? kReleaseMs[speed] : kUnknownSpeedReleaseMs;
  s.slope = float(mCache.analyserSlope);
  s.showMax = mCache.showMax == 1;
  const int curve = mCache.spectrumCurveType;
  // An unknown curve choice falls back to style 1 with resolution 12.
  s.curveStyle = InTable(curve, kCurveCodes) ? kCurveCodes[curve] : 1;
  s.curveResolution = InTable(curve, kCurveResolutions) ? kCurveResolutions[curve] : 12;
  s.inplaceMode = mCache.spectrogramModeInplace;
  s.showSpectrogram = mCache.showSpectrogram == 1;
  s.spectrogramColorSet = mCache.spectrogramColorSet;
  s.spectrogramInverted = mCache.spectrogramColorInverted != 0;
  s.showGrid = mCache.showAnalyserGrid == 1;
  s.cheatSheetIndex = mCache.eqCheatSheet;
  s.selectedBand = mCache.currentFilterNr;
  const int resolution = mCache.analyserResolution;
  s.analyserBins = InTable(resolution, kAnalyserBins) ? kAnalyserBins[resolution] : 0;
  // The display counts as bypassed if either the filter bypass parameter or the host bypass is
  // set.
  s.bypassed = mCache.filterBypass > 0 || GetBypassed();
  c->ApplySettings(s);
}

// Band is a band index; any value outside 0 to kNumBands - 1 names no band. In only-selected mode,
// just that band's channel is shown, and with no band every sum curve is off. Otherwise each
// channel that has an active band is shown, or channel 0 if none is active.
void PlendorV4::SyncCurveVisibility(int band) {
  auto* c = DisplayControl();
  if (!c || !mEditorBuilt) return;
  // Routing outside 0 to 4 falls back to channel 0.
  auto channelOf = [this](int b) {
    const int routing = mCache.bandRouting[b];
    return routing >= 0 && routing < 5 ? routing : 0;
  };
  const bool oneBand = band >= 0 && band < kNumBands;
  // Only the selected curve: an inactive band changes nothing, so it is tested before
  // the switches are cleared.
  if (mCache.showOnlySelectedCurve && oneBand && !mCache.bandActive[band]) return;
  int show[5] = {};
  if (mCache.showOnlySelectedCurve) {
    if (oneBand) show[channelOf(band)] = 1;
  } else {
    bool any = false;
    for (int b = 0; b < kNumBands; ++b) {
      if (!mCache.bandActive[b]) continue;
      show[channelOf(b)] = 1;
      any = true;
    }
    if (!any) show[0] = 1;
  }
  // Starts from the control's current settings, so only the five sum switches change. Example:
  // only-selected with band 3 routed to 2 gives {0, 0, 1, 0, 0}.
  SpectrumDisplaySettings s = c->Settings();
  for (int k = 0; k < 5; ++k) {
    mCache.showCurve[k] = show[k];
    // A parameter is written only when its value differs from show[k].
    if (GetParam(kShowCurveAll + k)->Value() != show[k]) SetParamFromUi(kShowCurveAll + k, false, show[k]);
    s.showSum[k] = show[k] != 0;
  }
  c->ApplySettings(s);
}

void PlendorV4::RedrawDisplay() {
  if (auto* c = DisplayControl()) c->SetDirty(false);
}

void PlendorV4::DeliverSpectrumFrame(const SpectrumFrame& frame) {
  // The whole frame goes as a byte message to the control named by its own tag.
  if (IGraphics* ui = GetUI()) ui->SendControlMsgFromDelegate(frame.controlTag, 0, int(sizeof frame), &frame);
}

// Resets the analyser only if the display control exists.
void PlendorV4::ResetDisplayAnalyser() {
  if (auto* c = DisplayControl()) c->ResetAnalyser();
}
