// The twelve bands' controls, nine per band in the strip below the display.
#include <cstdio>

#include "core/param_ids.h"
#include "editor/bitmap_control.h"
#include "editor/control_inventory.h"
#include "editor/popup_selector.h"
#include "editor/switch_controls.h"
#include "editor/value_controls.h"

void AddBandStrip(EditorBuilder& b, const EditorTextStyles& s) {
  for (int band = 0; band < kNumBands; ++band) {
    // Each band is shifted 64 pixels right of the one before: band index 2 gets x0 = 128, so its
    // frame sits at x 189 and its value fields span 191 to 251.
    const float x0 = 64.f * float(band);
    // stored receives each control's editor index in the order of the add calls (frame 0, on
    // switch 1, solo 2, type 3, channel 4, slope 5, gain 6, frequency 7, Q 8), so reordering the
    // calls changes what each slot names.
    int* stored = b.Indices().band[band];
    int k = 0;
    auto add = [&](IControl* control, const char* tooltip) {
      b.Add(control, {kMoveB, -1, tooltip});
      stored[k++] = b.LastIndex();
    };
    const IBitmap frame = b.Bitmap("bandframe.png", 2);
    const IBitmap active = b.Bitmap("simple_knob.png", 2);
    const IBitmap solo = b.Bitmap("solo_knob.png", 2);
    const IBitmap type = b.Bitmap("filter_selector.png", 16);
    const IBitmap channel = b.Bitmap("filter_source.png", 5);
    const IBitmap slope = b.Bitmap("selector_slope.png", 16);
    char number[8];
    // The on switch's label counts bands from one, so band index 0 shows "1".
    std::snprintf(number, sizeof number, "%d", band + 1);

    add(new IBBitmapControlQV(61 + x0, 452, frame), nullptr);
    // The frame's index is also kept on its own, under bandFrame, besides slot 0 of the band's
    // list.
    b.Indices().bandFrame[band] = b.LastIndex();
    add(new IBSwitchControlTextOVQV(64 + x0, 458, BandParamIndex(kFilter_Active, band), active, s.kTextBandNumber,
                                    s.bandOnColor, s.bandOffColor, number),
        "Filter off/on");
    add(new IBSwitchControlQV(103 + x0, 460, solo, BandParamIndex(kFilter_Solo, band)), "Filter solo");
    add(new IBPopupMenuQV(62 + x0, 476, BandParamIndex(kFilter_Type, band), type, true), "Filter type");
    add(new IBPopupMenuQV(62 + x0, 500, BandParamIndex(kFilter_Source, band), channel, true),
        "Filter channel stereo/left/right/mid/side");
    add(new IBPopupMenuQV(62 + x0, 524, BandParamIndex(kFilter_Slope, band), slope, true), "Filter slope (6-96dB)");
    // Gain is added before frequency although it sits below it on screen (y 577 against 553),
    // which keeps gain in slot 6 and frequency in slot 7.
    add(new IVParameterControlQV(IRECT(63 + x0, 577, 123 + x0, 599), BandParamIndex(kFilter_Gain, band),
                                 s.kTextBandValue),
        "Filter gain (-/+48dB)");
    add(new IVParameterControlHzQV(IRECT(63 + x0, 553, 123 + x0, 575), BandParamIndex(kFilter_Freq, band),
                                   s.kTextBandValue),
        "Filter frequency (10-48kHz)");
    add(new IVParameterControlQV(IRECT(63 + x0, 601, 123 + x0, 623), BandParamIndex(kFilter_Q, band),
                                 s.kTextBandValue),
        "Filter Q (0.01-100.00)");
  }
}
