// The spectrum view in the layout: its callbacks into the plug-in and its view of the
// band arrays.
#include "core/plendor_v4.h"
#include "core/ui_command.h"
#include "display/control_tags.h"
#include "display/spectrum_control.h"
#include "editor/control_inventory.h"
#include "editor/editor_styles.h"

BandDataView PlendorV4::MakeBandDataView() {
  BandDataView v;
  v.eventCommand = kCmdDisplayEvent;
  v.typeParam = kFilter_Type;
  v.channelParam = kFilter_Source;
  v.slopeParam = kFilter_Slope;
  v.modeParam = -1;
  v.selectedBand = mCache.currentFilterNr;
  v.bandCount = kNumBands;
  v.active = mCache.bandActive;
  v.type = mCache.bandType;
  v.gain = mCache.bandGain;
  v.frequency = mCache.bandFreq;
  v.q = mCache.bandQ;
  v.channel = mCache.bandSource;
  v.slope = mCache.bandSlope;
  v.solo = mCache.bandSolo;
  v.handleRects = mHandleRects;
  return v;
}

void AddSpectrumView(PlendorV4& plug, EditorBuilder& b) {
  auto response = [](IPlugAU* p, SpectrumReponseCommand command, float frequency, float, int channel, int band) {
    return float(static_cast<PlendorV4*>(p)->EqResponseDb(command, channel, band, frequency));
  };
  auto reference = [](IPlugAU* p, int index, float& frequency, float& value) {
    const ReferenceSpectrum& r = static_cast<PlendorV4*>(p)->Reference();
    if (index >= 0) {
      frequency = float(r.mFrequencies[size_t(index)]);
      value = float(r.mValues[size_t(index)]);
    }
    return int(r.mFrequencies.size());
  };
  auto typeIndex = [](IPlugAU*, int type) { return type; };
  BandDataView view = plug.MakeBandDataView();
  b.Add(new SpectrumDisplayControl(0, IRECT(92, 84, 790, 428), {kFOffset, kFScale, kGOffset, kGScale, kEQScale},
                                   response, reference, float(plug.GetSampleRate()), SpareDisplayFunc(), &view,
                                   typeIndex, &plug, "IVSpectrumControlQV1", MakeDisplayStyle(), true, false, 4096),
        {kNoRecord, -1, nullptr, kCtrlTagSpectrum});
}
