/*
 * Fills the editor's text styles, colours and the display's vector style from fixed values,
 * reading two colours from hex text through ColorFromHexString. Each call builds and returns a
 * fresh set, so no state is shared between builds.
 */
#include "editor/editor_styles.h"

#include "core/plendor_v4.h"

namespace {

// Every editor text is centred vertically; horizontal alignment defaults to centred and the font
// to bold.
IText Verdana(float size, const IColor& color, EAlign align = EAlign::Center, const char* font = kFontVerdanaBold) {
  return IText(size, color, font, align, EVAlign::Middle);
}

}  // namespace

EditorTextStyles MakeEditorTextStyles() {
  EditorTextStyles s;
  // An alpha of 128 makes the knob background about half transparent.
  s.kKnobBackgroundColor = PlendorV4::ColorFromHexString("#13161a", 128);
  s.kTextBandNumber = Verdana(14, COLOR_BLACK);
  s.kTextKnobValue = Verdana(14, PlendorV4::ColorFromHexString("#c5c6c7", 255));
  s.kTextSlopeValue = Verdana(14, IColor(255, 195, 185, 114));
  s.kTextBandValue = Verdana(12, COLOR_WHITE);
  s.kTextOutputGain = Verdana(14, COLOR_WHITE);
  s.kTextChannelGain = Verdana(10, COLOR_WHITE);
  s.kTextPresetName = Verdana(16, IColor(255, 159, 160, 161));
  // The meter readouts alone use regular weight and align to the far side.
  s.kTextMeterReadout = Verdana(13, COLOR_WHITE, EAlign::Far, kFontVerdana);
  s.bandOnColor = COLOR_BLACK;
  s.bandOffColor = COLOR_GRAY;
  return s;
}

IText MakePopupMenuText() { return IText(19, COLOR_BLACK, kFontRoboto, EAlign::Center, EVAlign::Top); }

IVStyle MakeDisplayStyle() {
  IVStyle s;
  s.hideCursor = true;
  s.showLabel = false;
  s.showValue = false;
  // With no frame, shadows or emboss and with the label and value hidden, the view draws only its
  // own content; the thickness, offset and two texts still take values here.
  s.drawFrame = false;
  s.drawShadows = false;
  s.emboss = false;
  s.roundness = 0.f;
  s.frameThickness = 1.f;
  s.shadowOffset = 2.f;
  s.widgetFrac = 1.f;
  s.angle = 0.f;
  s.colors[kBG] = COLOR_BLACK;
  s.colors[kFG] = IColor(255, 30, 34, 38);
  s.colors[kPR] = IColor(255, 240, 240, 240);
  // The frame colour has alpha 0, so it is fully transparent even if a frame is drawn.
  s.colors[kFR] = IColor(0, 0, 0, 0);
  s.colors[kHL] = IColor(255, 240, 240, 240);
  s.colors[kSH] = IColor(60, 0, 0, 0);
  s.colors[kX1] = COLOR_BLACK;
  s.colors[kX2] = IColor(255, 0, 255, 0);
  s.colors[kX3] = IColor(255, 0, 0, 255);
  s.labelText = IText(16, COLOR_GRAY, kFontRoboto, EAlign::Center, EVAlign::Middle);
  s.valueText = IText(14, COLOR_BLACK, kFontRoboto, EAlign::Center, EVAlign::Bottom);
  return s;
}
