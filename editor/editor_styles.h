// The editor's fonts, text styles and the display's vector style, made once per build.
#pragma once

#include "platform/graphics/igraphics_types.h"

constexpr const char* kFontRoboto = "Roboto-Regular";
constexpr const char* kFontVerdana = "Verdana Normal";
constexpr const char* kFontVerdanaBold = "Verdana Bold";

// Identifier and TrueType file of each font, in the order they are registered.
struct EditorFont {
  const char* id;
  const char* file;
};
constexpr EditorFont kEditorFonts[] = {
    {kFontRoboto, "Roboto-Regular.ttf"}, {kFontVerdana, "verdana.ttf"}, {kFontVerdanaBold, "verdanab.ttf"}};

struct EditorTextStyles {
  IText kTextBandNumber;     // the band number on each band's Active switch
  IText kTextKnobValue;      // the range knobs
  IText kTextSlopeValue;     // the analyser slope field
  IText kTextBandValue;      // a band's Gain, Freq and Q fields
  IText kTextOutputGain;     // the single output-gain field
  IText kTextChannelGain;    // the left and right output-gain fields
  IText kTextPresetName;     // the preset browser
  IText kTextMeterReadout;   // the meter readouts
  IColor kKnobBackgroundColor;  // behind a knob's value text
  IColor bandOnColor;           // the band number of a band that is on
  IColor bandOffColor;          // ... and of one that is off
};

EditorTextStyles MakeEditorTextStyles();
// The framework's popup menus: Roboto 19, black, centred, at the top.
IText MakePopupMenuText();
// The spectrum view's style.
IVStyle MakeDisplayStyle();
