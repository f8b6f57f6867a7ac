/*
 * Creates the editor's controls section by section, handing each to EditorBuilder::Add with a
 * placement made of a record spec, an optional role, a tooltip and sometimes a control tag. Static
 * tables hold the repeated rows (hidden parameters, overlays, selectors, knobs, curve switches and
 * option items), and small helpers turn one row into a control. BuildControlInventory calls the
 * sections in a fixed sequence, which is the order in which controls reach the builder. Roles mark
 * controls that come in pairs, such as the compact and large curve switches or the single and dual
 * output gain fields.
 */
#include "editor/control_inventory.h"

#include <array>
#include <string>
#include <vector>

#include "core/param_ids.h"
#include "core/plendor_v4.h"
#include "core/ui_command.h"
#include "editor/bitmap_control.h"
#include "editor/button_controls.h"
#include "display/control_tags.h"
#include "editor/info_menu.h"
#include "editor/meter_controls.h"
#include "editor/option_menu.h"
#include "editor/panel_controls.h"
#include "editor/popup_selector.h"
#include "editor/preset_browser.h"
#include "editor/switch_controls.h"
#include "editor/text_control.h"
#include "editor/update_icon.h"
#include "editor/value_controls.h"
#include "state/update_check.h"

namespace {

// Parameters the editor binds without showing them.
constexpr int kHiddenParams[] = {
    kGuiScale, kGuiWidth, kGuiHeight, kToggleTooltips, kOnlineUpdateCheck, kPreFilterSpectrum,
    kPostFilterSpectrum, kShowReference, kShowAnalyzerGrid, kShowAddEQCurves, kShowMusicalNote, kEQCheatSheet,
    kSpectrumCurveType, kShowOnlySelectedCurve, kShowMax, kHiResAnalyzer, kAnalyzerResolution,
    kFrequencyTracking, kSpectrogramModeInplace, kPredictivePostSpectrum, kDeltaPostReferenceSpectrum,
    kShowEQInfo, kShowSpectrogram, kSpectrogramColorSet, kSpectrogramColorInverted, kSpectrogramOrientation,
    kSpectrogramFrequencyScale, kSpectrogramLegend, kLevmatchLiteGain, kGOffset, kShowFilterResponse,
    kCurrentFilterNr, kDBOffset, kLinkEQ, kAnalyzerSpeed};
// The count is pinned, so adding or removing a hidden parameter also needs this assertion changed.
static_assert(sizeof(kHiddenParams) / sizeof(int) == 35, "35 hidden parameter controls");

struct OverlayRow {
  float x, y;
  const char* file;
  RecordSpec record;
  int role;
};
// The right overlay appears twice at the same spot, with the single- and dual-gain roles. The
// curve overlay also appears twice, at y 436 and 612, with the compact and large roles.
constexpr OverlayRow kOverlays[] = {
    {0, 0, "main_ovl.png", kMove, -1},
    {689, 5, "quorvane_logo.png", kMoveR, -1},
    {88, 36, "top_ovl.png", kMove, -1},
    {0, 36, "left_ovl.png", kMove, -1},
    {796, 36, "right_ovl.png", kMoveR, kRoleSingleGainOverlay},
    {796, 36, "right1_ovl.png", kMoveR, kRoleDualGainOverlay},
    {624, 436, "filtercurve_ovl.png", kMoveRB, kRoleCompactCurveOverlay},
    {624, 612, "filtercurve_ovl.png", kMoveRB, kRoleLargeCurveOverlay},
    {0, 452, "bottom_ovl.png", kMoveB, kRoleBottomOverlay},
};

// frames is the number of frames in the selector's bitmap. The wheel flag goes to the popup
// unchanged.
struct SelectorRow {
  float x, y;
  const char* file;
  int frames;
  int param;
  bool wheel;
  RecordSpec record;
  const char* tooltip;
};

// gearing goes to the knob as its gearing. The two offset knobs use 16, where the scale knobs use
// 4.
struct KnobRow {
  float x, y;
  const char* file;
  int param;
  double gearing;
  RecordSpec record;
  const char* tooltip;
};

struct SwitchRow {
  float x, y;
  const char* file;
  int param;
  RecordSpec record;
  const char* tooltip;
};

// Only x is stored, because each row yields two switches, at y 435 and 612, in AddCurveSwitches.
struct CurveSwitchRow {
  float x;
  const char* file;
  int param;
  const char* tooltip;
};
constexpr CurveSwitchRow kCurveSwitches[] = {
    {709, "showcurveall.png", kShowCurveAll, "Stereo spectrum response curve"},
    {725, "showcurveleft.png", kShowCurveLeft, "Left spectrum response curve"},
    {741, "showcurveright.png", kShowCurveRight, "Right spectrum response curve"},
    {757, "showcurvemid.png", kShowCurveMid, "Mid spectrum response curve"},
    {773, "showcurveside.png", kShowCurveSide, "Side spectrum response curve"},
};

// index is a parameter id for switch and list rows and a command code for the file and command
// rows.
struct OptionRow {
  const char* text;
  int index;
  int kind;
};
// Rows reach the menu in this order. Only the file rows and the final command row carry text of
// their own here.
constexpr OptionRow kOptionItems[] = {
    {"", kPreFilterSpectrum, kOptionSwitch},
    {"", kPostFilterSpectrum, kOptionSwitch},
    {"", -1, kOptionSwitch},
    {"", kShowMax, kOptionSwitch},
    {"", kSpectrumCurveType, kOptionList},
    {"", kAnalyzerResolution, kOptionList},
    {"", kSpectrogramModeInplace, kOptionList},
    {"", -1, kOptionSwitch},
    {"", kShowAnalyzerGrid, kOptionSwitch},
    {"", kShowFilterResponse, kOptionSwitch},
    {"", kShowAddEQCurves, kOptionSwitch},
    {"", kShowOnlySelectedCurve, kOptionSwitch},
    {"", kShowEQInfo, kOptionSwitch},
    {"", -1, kOptionSwitch},
    {"", kShowSpectrogram, kOptionSwitch},
    {"", kSpectrogramColorSet, kOptionList},
    {"", kSpectrogramColorInverted, kOptionSwitch},
    {"", -1, kOptionSwitch},
    {"Load Reference File (ref/wav/aiff)", kCmdLoadReference, kOptionOpenFile},
    {"Save Reference File (ref)", kCmdSaveReference, kOptionSaveFile},
    {"", kShowReference, kOptionSwitch},
    {"", -1, kOptionSwitch},
    {"", kEQCheatSheet, kOptionList},
    {"", -1, kOptionSwitch},
    {"Reset Analyzer View", kCmdResetAnalyzerView, kOptionCommand},
};

IBPopupMenuQV* AddSelector(EditorBuilder& b, const SelectorRow& r) {
  return b.Add(new IBPopupMenuQV(r.x, r.y, r.param, b.Bitmap(r.file, r.frames), r.wheel), {r.record, -1, r.tooltip});
}

void AddKnob(EditorBuilder& b, const EditorTextStyles& s, const KnobRow& r) {
  // Every knob uses a 101-frame bitmap, the knob value text style and the knob background colour.
  // Only position, parameter, gearing and tooltip vary by row.
  b.Add(new IBKnobMultiControlQV(r.x, r.y, r.param, b.Bitmap(r.file, 101), s.kTextKnobValue, r.gearing, 0.f,
                                 s.kKnobBackgroundColor, 5, 0, false, true, true, 1, false, true),
        {r.record, -1, r.tooltip});
}

void AddSwitch(EditorBuilder& b, const SwitchRow& r) {
  b.Add(new IBSwitchControlQV(r.x, r.y, b.Bitmap(r.file, 2), r.param), {r.record, -1, r.tooltip});
}

IBClickButtonControlQV* AddClickButton(EditorBuilder& b, float x, float y, const char* file, int command,
                                       bool momentary, const Placement& p) {
  // The button bitmap is loaded with two frames; momentary buttons show the second only while
  // pressed.
  auto* button = b.Add(new IBClickButtonControlQV(x, y, b.Bitmap(file, 2)), p);
  button->SetCommand(command);
  button->SetMomentary(momentary);
  return button;
}

// The maker's changelog page, on the server of the update check.
std::string ChangelogUrl() {
  // The URL is built from the server named by the update check's settings, so it follows whatever
  // server the environment sets.
  std::string url = "https://" + UpdateCheckSettingsFromEnvironment().server + "/products/plendor#Changelog";
  // The URL is cut to kUpdateUrlCapacity - 1 characters so that, with a terminator, it fits a
  // buffer of kUpdateUrlCapacity: a 300-character URL against a capacity of 256 keeps 255.
  if (url.size() > kUpdateUrlCapacity - 1) url.resize(kUpdateUrlCapacity - 1);
  return url;
}

}  // namespace

void AddHiddenParameterControls(EditorBuilder& b) {
  // Each hidden control gets an empty rectangle and a default placement, with no tooltip.
  for (int param : kHiddenParams) b.Add(new IVParameterControlHiddenQV(IRECT(), param), {});
}

void AddBackground(EditorBuilder& b, int width, int height) {
  const float w = float(width), h = float(height);
  // The upper panel and the large panel share a colour and a top edge. The large one runs down to
  // h + 36, while the band strip panel covers y 452 to 632.
  b.Add(new IPanelControl(IRECT(0, 452, w, 632), IColor(255, 18, 18, 18)), {kRectTRB, kRoleBandStripPanel});
  b.Add(new IPanelControl(IRECT(0, 36, w, 452), IColor(255, 148, 28, 18)), {kRectRB, kRoleUpperPanel});
  b.Add(new IPanelControl(IRECT(0, 36, w, h + 36), IColor(255, 148, 28, 18)), {kRectRB, kRoleLargePanel});
  b.Add(new IPanelControl(IRECT(0, 35, w, 36), IColor(255, 15, 23, 24)), {kRectR});
  b.Add(new IPanelControl(IRECT(0, 0, w, 35), IColor(255, 41, 36, 36)), {kRectR});
  for (const IRECT& r : {IRECT(88, 80, 794, 434), IRECT(88, 80, 794, 612)}) {
    // The role is chosen by the bottom edge. 434 is below 500, so the first rectangle gets the
    // first rounded role, and the one ending at 612 gets the second.
    const int role = r.B < 500 ? kRoleFirstRoundedPanel : kRoleSecondRoundedPanel;
    b.Add(new IVPanelControlQV(r, IColor(255, 25, 26, 29), false, IColor(255, 240, 240, 240), 6.f, 1.f),
          {kRectRB, role});
  }
  // Overlays are added after every panel, and each overlay bitmap is loaded as a single frame.
  for (const OverlayRow& r : kOverlays) b.Add(new IBBitmapControlQV(r.x, r.y, b.Bitmap(r.file, 1)), {r.record, r.role});
}

void AddHeaderAndOutput(PlendorV4& plug, EditorBuilder& b, const EditorTextStyles& s) {
  // The folder is held in a local string so the c_str pointers passed to the preset and info menus
  // stay valid while those menus are built.
  const std::string dataFolder = plug.DataFolder();
  b.Add(new IBPresetMenuNewQV<1>(&plug, IRECT(356, 6, 600, 30), IRECT(356, 6, 540, 30), 548, 6,
                                 IRECT(360, 6, 518, 30), s.kTextPresetName, b.Bitmap("button_previous.png", 2), 576,
                                 6, b.Bitmap("button_next.png", 2), {"Top"}, kCmdLoadPresetFile, kCmdSavePresetFile,
                                 kCmdSaveDefaultPreset, kCmdRescanUserPresets, -1, kCmdClearUndo, &plug.Presets(),
                                 dataFolder.c_str(), "qvp", "qvp", 20, false, true, false),
        {kMove, -1, "Preset menu", kCtrlTagPresetMenu});

  // The fixed-scale editor-only parameter reaches the info menu twice, once in this list and once
  // by its id.
  std::vector<IParam*> editorOnly = {plug.GetEditorOnlyParam(kFixedGuiScale)};
  // The changelog string is kept for the same reason as the data folder: the info menu is given
  // its c_str.
  const std::string changelog = ChangelogUrl();
  b.Add(new IBInfoMenuQV(3, 7, &plug, b.Bitmap("pluginmenu.png", 2), kCmdShowAbout, kCmdCheckUpdateNow,
                         dataFolder.c_str(), changelog.c_str(), kToggleTooltips, kOnlineUpdateCheck, -1,
                         kCmdResetGuiSize, kCmdResetGuiScale, kCmdMinGuiScale, {}, {}, {}, editorOnly,
                         kFixedGuiScale),
        {kMove, -1, "Plugin info and options", kCtrlTagPluginMenu});
  b.Add(new IBUpdateControlQV(854, 7, b.Bitmap("iconupdateavailable.png", 2), kCmdCheckUpdateNow),
        {kMoveR, kRoleUpdateIcon});

  // Two of these selectors pass true for the wheel flag: analyzer mode and phase polarity.
  static constexpr SelectorRow kSelectors[] = {
      {125, 50, "selector_os.png", 3, kos_mode, false, kMove, "Oversampling"},
      {270, 50, "selector_filtermode.png", 7, kFilterMode, false, kMove,
       "Filter mode: IIR zero delay/IIR natural phase/FIR zero phase"},
      {510, 44, "filter_source.png", 5, kAnalyzerMode, true, kMove, "Analyzer mode"},
      {410, 50, "selector_phaseinvert.png", 2, kPhase, true, kMove, "Phase polarity"},
  };
  for (const SelectorRow& r : kSelectors) AddSelector(b, r);

  // The single output gain field spans x 802–862, and the left and right fields span 798–830 and
  // 834–866 over the same strip. Each has its own role, and the kDualGainMode link switch sits
  // just below them.
  b.Add(new IVParameterControlQV(IRECT(802, 397, 862, 419), kOutputGain, s.kTextOutputGain),
        {kMoveR, kRoleOutputGain, "Output gain"});
  b.Add(new IVParameterControlQV(IRECT(798, 397, 830, 419), kOutputLGain, s.kTextChannelGain),
        {kMoveR, kRoleLeftOutputGain, "Left output gain"});
  b.Add(new IVParameterControlQV(IRECT(834, 397, 866, 419), kOutputRGain, s.kTextChannelGain),
        {kMoveR, kRoleRightOutputGain, "Right output gain"});
  AddSwitch(b, {819, 417, "link.png", kDualGainMode, kMoveR, "Dual output gain"});
  // The gain match button is momentary, so it shows pressed only while held. The LED beside it is
  // a plain bitmap control that takes no mouse input.
  AddClickButton(b, 850, 376, "gainmatch.png", kCmdLevmatchApply, true,
                 {kMoveR, -1, "Freeze Levmatch Lite gain and set Levmatch to off"});
  b.Add(new IBBitmapControlQV(865, 377, b.Bitmap("led_levmatchgainactive.png", 2)),
        {kMoveR, kRoleLevmatchLed, "The while LED is active if Levmatch Lite freeze gain is active"});
  // Undo and redo use kNoRecord, unlike the other buttons here, and each has a role of its own.
  AddClickButton(b, 291, 6, "button_undo.png", kCmdUndo, false,
                 {kNoRecord, kRoleUndoButton, "Undo. Shift click to reset."});
  AddClickButton(b, 319, 6, "button_redo.png", kCmdRedo, false,
                 {kNoRecord, kRoleRedoButton, "Redo. Shift click to reset."});
}

void AddRangeAndAnalyserControls(EditorBuilder& b, const EditorTextStyles& s) {
  static constexpr KnobRow kKnobs[] = {
      {16, 131, "scale.png", kFScale, 4, kMove, "Spectrum frequency range scale (0-100%)"},
      {16, 179, "offset.png", kFOffset, 4, kMove, "Spectrum frequency range offset (0-100%)"},
      {16, 251, "scale.png", kGScale, 4, kMove, "Spectrum magnitude range scale (0-100%)"},
      {16, 299, "offset.png", kGOffset, 16, kMove, "Spectrum magnitude range offset (0-100%)"},
  };
  for (const KnobRow& r : kKnobs) AddKnob(b, s, r);
  b.Add(new IVParameterControlQV(IRECT(16, 347, 76, 369), kAnalyzerSlope, s.kTextSlopeValue),
        {kMove, -1, "Spectrum display slope (-/+9dB)"});
  AddKnob(b, s, {16, 419, "scale.png", kEQScale, 4, kMove, "EQ magnitude range scale (0-100%)"});
  AddSelector(b, {16, 68, "selector_analyzerspeed.png", 6, kAnalyzerUpdateSpeed, false, kMove,
                  "Spectrum analyzer update speed"});
  // The reference offset knob is the only knob on the right side, placed with kMoveR.
  AddKnob(b, s, {802, 92, "offset.png", kRefAGV, 16, kMoveR, "Reference magnitude range offset"});
  AddSwitch(b, {582, 39, "Freeze.png", kHold, kMove, "Spectrum analyzer freeze"});
  // Bypass uses its own switch class and a role rather than going through AddSwitch.
  b.Add(new IBSwitchControlBypassQV(678, 39, b.Bitmap("bypass.png", 2), kFilterBypass),
        {kMove, kRoleBypassSwitch, "Bypass filter"});
  b.Add(new IBPushControlQV(630, 39, b.Bitmap("Reset.png", 2), kResetSpectrum),
        {kMove, -1, "Spectrum analyzer reset"});
  AddSelector(b, {799, 433, "levmatch.png", 3, kLevmatchLiteMode, false, kMoveR,
                  "Levmatch Lite perceptual loudness matching: off/fast/slow"});
}

void AddCurveSwitches(EditorBuilder& b) {
  // s counts the rows and offsets both roles: the mid row, the fourth, gets
  // kRoleCompactCurveSwitch + 3 and kRoleLargeCurveSwitch + 3.
  int s = 0;
  for (const CurveSwitchRow& r : kCurveSwitches) {
    // One bitmap serves both switches of a row.
    const IBitmap bitmap = b.Bitmap(r.file, 2);
    b.Add(new IBSwitchControlQV(r.x, 435, bitmap, r.param), {kMoveRB, kRoleCompactCurveSwitch + s, r.tooltip});
    b.Add(new IBSwitchControlQV(r.x, 612, bitmap, r.param), {kMoveRB, kRoleLargeCurveSwitch + s, r.tooltip});
    ++s;
  }
}

void AddOptionMenuAndViewSwitch(PlendorV4& plug, EditorBuilder& b) {
  auto* menu = b.Add(new IBOptionMenuQV(772, 87, &plug, b.Bitmap("setup_button.png", 2)),
                     {kMoveR, -1, "Analyzer options menu", kCtrlTagOptionMenu});
  const std::string& folder = plug.DataFolder();
  for (const OptionRow& r : kOptionItems) {
    // AddItem returns the item's position, which GetItem takes back. Only the two file rows go
    // past the next line.
    const int position = menu->AddItem(r.text, r.index, r.kind);
    if (r.kind != kOptionOpenFile && r.kind != kOptionSaveFile) continue;
    OptionMenuItem* item = menu->GetItem(position);
    item->defaultFolder = folder;
    if (r.kind == kOptionOpenFile) {
      // The file rows' positions are stored in the indices. The load item accepts three
      // extensions, the save item only ref.
      b.Indices().referenceLoadItem = position;
      item->extensions = "ref wav aiff";
    } else {
      b.Indices().referenceSaveItem = position;
      item->extensions = "ref";
    }
  }
  AddSwitch(b, {94, 87, "resize_button.png", kLargeScope, kMove, "Toggle compact/large spectrum view"});
}

void AddMeters(EditorBuilder& b, const EditorTextStyles& s) {
  // The left and right meters differ only in their background bitmap, their x (800 or 835) and the
  // role offset m.
  const IBitmap backgrounds[2] = {b.Bitmap("meter_bg_full_left.png", 1), b.Bitmap("meter_bg_full_right.png", 1)};
  const IBitmap bar = b.Bitmap("meter_full_led.png", 1);
  const IBitmap led = b.Bitmap("peak_LED.png", 11);
  for (int m = 0; m < 2; ++m) {
    const float x = m == 0 ? 800.f : 835.f;
    const IBitmap& background = backgrounds[m];
    // Each meter stacks, in this order, a background, a bar, a hold line, a readout, an over LED
    // and a hidden reset area. All sit at y 145 except the readout and the LED.
    b.Add(new IBBitmapControlQV(x, 145, background), {kMoveR});
    b.Add(new IBMeterControlQV(x, 145, bar), {kMoveR, kRoleMeterBar + m});
    b.Add(new IBMeterControlLineQV(x, 145, background), {kMoveR, kRoleMeterHoldLine + m})
        ->SetLineColor(IColor(255, 127, 127, 127));
    // The readout starts as "-inf" and ignores the mouse, so it takes no clicks.
    b.Add(new IVTextControlQV(IRECT(x, 363, x + 30, 375), "-inf", s.kTextMeterReadout, COLOR_TRANSPARENT, false),
          {kMoveR, kRoleMeterReadout + m})
        ->SetIgnoreMouse(true);
    b.Add(new IBBitmapControlQV(x, 163, led), {kMoveR, kRoleMeterOverLed + m});
    // The reset area covers the background's full frame. It sends kCmdResetMeters for the left
    // meter and kCmdResetMeters2 for the right.
    b.Add(new IVClickControlHiddenQV(IRECT::MakeXYWH(x, 145, background.FW(), background.FH())),
          {kMoveR, -1, "Meter, click to reset"})
        ->SetCommand(m == 0 ? kCmdResetMeters : kCmdResetMeters2);
  }
  AddSelector(b, {811, 143, "mastermetermode.png", 5, kMainMeterMode, true, kMoveR, "Meter modes: Peak/RMS/EBU/VU"});
  AddSelector(b, {805, 121, "mastermetechannelrmode.png", 6, kMainMeterChannelMode, true, kMoveR,
                  "Meter channels: IN/OUT, IN L/R, OUT L/R, IN M/S, OUT M/S"});
}

// Hidden parameter controls go in first and the meters last. The spectrum view is added between
// the header and the band strip.
void BuildControlInventory(PlendorV4& plug, EditorBuilder& b, const EditorTextStyles& styles) {
  AddHiddenParameterControls(b);
  AddBackground(b, plug.EditorWidth(), plug.EditorHeight());
  AddHeaderAndOutput(plug, b, styles);
  AddSpectrumView(plug, b);
  AddBandStrip(b, styles);
  AddRangeAndAnalyserControls(b, styles);
  AddCurveSwitches(b);
  AddOptionMenuAndViewSwitch(plug, b);
  AddMeters(b, styles);
}
