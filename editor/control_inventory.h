// Every control of the editor, created in its fixed order (the order of the graphics
// context's control list: later controls draw over earlier ones and are hit first), with
// its place in base coordinates, artwork, parameter or command, tag, record, stored index
// and tooltip. 213 controls in all.
#pragma once

#include "editor/editor_builder.h"
#include "editor/editor_styles.h"

class PlendorV4;

constexpr int kEditorControlCount = 213;

void BuildControlInventory(PlendorV4& plug, EditorBuilder& b, const EditorTextStyles& styles);

// The sections, in the order BuildControlInventory runs them.
void AddHiddenParameterControls(EditorBuilder& b);
void AddBackground(EditorBuilder& b, int width, int height);
void AddHeaderAndOutput(PlendorV4& plug, EditorBuilder& b, const EditorTextStyles& styles);
void AddSpectrumView(PlendorV4& plug, EditorBuilder& b);
void AddBandStrip(EditorBuilder& b, const EditorTextStyles& styles);
void AddRangeAndAnalyserControls(EditorBuilder& b, const EditorTextStyles& styles);
void AddCurveSwitches(EditorBuilder& b);
void AddOptionMenuAndViewSwitch(PlendorV4& plug, EditorBuilder& b);
void AddMeters(EditorBuilder& b, const EditorTextStyles& styles);
