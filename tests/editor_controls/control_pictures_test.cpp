// The controls drawn with the artwork, kept as PNG files for the eye
// (build/<flavour>/artefacts/editor_controls/): a band strip, the knobs with a hovered
// value, the meters, the header with its menus, the open preset menu and a typed value.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/param_ids.h"
#include "core/ui_command.h"
#include "editor/bitmap_control.h"
#include "editor/button_controls.h"
#include "display/control_tags.h"
#include "editor/corner_resizer.h"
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
#include "tests/editor_controls/control_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

using edtest::PluginRig;

// Builds the artefact directory one level above the binary directory and returns the full path for
// `name`. For "controls.png" that is "<bin>/../artefacts/editor_controls/controls.png".
// create_directories does nothing when the directory is already there, so every Save can call
// this.
std::string ArtefactPath(const std::string& name) {
  const std::string dir = std::string(PLENDOR_BIN_DIR) + "/../artefacts/editor_controls";
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

// Builds the whole editor once per test on a recording surface, then lets a test set a state and
// save the picture. The resource directory is set first, ahead of the rig and any bitmap load.
struct Pictures : ::testing::Test {
  Pictures() {
    env.Set("PLENDOR_RESOURCE_DIR", std::string(PLENDOR_SOURCE_DIR) + "/resources");
    rig = std::make_unique<PluginRig>();
    ui = rig->ui;
    // The surface paints as well as records; Save writes its pixels and the first test reads
    // pixels back with PixelAt.
    ui->SetAlsoDraw(true);
    ui->SetShowMessageBoxes(true);
    ui->LoadFont("Verdana Bold", edtest::kBoldFont);
    ui->LoadFont("Verdana Normal", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // The text entry and popup menu controls must be attached for the second test to open the
    // preset menu and type into a value field.
    ui->AttachTextEntryControl();
    ui->AttachPopupMenuControl(IText(14.f, COLOR_BLACK, "Verdana Normal"), IRECT());
    // Build runs last, after both fonts are loaded, because the IText of the controls names those
    // fonts.
    Build();
  }
  // `frames` is the number of frames the strip image holds, for example 101 for the range knobs.
  IBitmap Art(const char* name, int frames) { return ui->LoadBitmap(name, frames); }
  template <class C>
  C* Add(C* c, int tag = kNoTag) { return rig->Attach(c, tag); }
  // Takes a value in the parameter's own units, such as -3.5 for a band gain, and converts it to
  // normalized through that parameter before handing it to the plug-in.
  void Set(int idx, double value) {
    rig->plug->SetParameterFromUI(idx, rig->plug->GetParam(idx)->ToNormalized(value), false);
  }

  // Controls are attached back to front; a later control lies over an earlier one, as the LED over
  // the switch in the display tests shows. So the background panels come first and the meters'
  // pieces stack in order.
  void Build() {
    const IText bandValue(12.f, COLOR_WHITE, "Verdana Bold");
    // The three flat panels cover the 872-wide editor in bands: the bottom strip from 452 to 632,
    // the middle from 36 to 452 and the header from 0 to 35.
    ui->AttachControl(new IPanelControl(IRECT(0.f, 452.f, 872.f, 632.f), IColor(255, 18, 18, 18)));
    ui->AttachControl(new IPanelControl(IRECT(0.f, 36.f, 872.f, 452.f), IColor(255, 148, 28, 18)));
    ui->AttachControl(new IPanelControl(IRECT(0.f, 0.f, 872.f, 35.f), IColor(255, 41, 36, 36)));
    // Passing false draws no outline, so only the filled rounded path with radius 6 is drawn, as
    // in Panel.FilledRoundedPathWithOptionalOutline.
    Add(new IVPanelControlQV(IRECT(88.f, 80.f, 794.f, 434.f), IColor(255, 25, 26, 29), false,
                             IColor(255, 240, 240, 240), 6.f, 1.f));
    Add(new IBBitmapControlQV(0.f, 452.f, Art("bottom_ovl.png", 1)));
    Add(new IBBitmapControlQV(796.f, 36.f, Art("right_ovl.png", 1)));
    // Header.
    Add(new IBPresetMenuNewQV<1>(rig->plug.get(), IRECT(356.f, 6.f, 600.f, 30.f), IRECT(356.f, 6.f, 540.f, 30.f),
                                 548.f, 6.f, IRECT(360.f, 6.f, 518.f, 30.f),
                                 IText(16.f, IColor(255, 159, 160, 161), "Verdana Bold"),
                                 Art("button_previous.png", 2), 576.f, 6.f, Art("button_next.png", 2), {"Top"},
                                 kCmdLoadPresetFile, kCmdSavePresetFile, kCmdSaveDefaultPreset,
                                 kCmdRescanUserPresets, -1, kCmdClearUndo, &rig->plug->Presets(),
                                 rig->plug->DataFolder().c_str(), "qvp", "qvp", 20, false, true, false),
        kCtrlTagPresetMenu);
    // Built with the same arguments as the InfoMenu fixture, including the Fixed GUI Scale
    // submenu, so the picture shows the same menu the menu tests check.
    Add(new IBInfoMenuQV(3.f, 7.f, rig->plug.get(), Art("pluginmenu.png", 2), kCmdShowAbout, kCmdCheckUpdateNow,
                         rig->plug->DataFolder().c_str(), "https://www.plendor.invalid/products/plendor#Changelog",
                         kToggleTooltips, kOnlineUpdateCheck, -1, kCmdResetGuiSize, kCmdResetGuiScale,
                         kCmdMinGuiScale, {}, {}, {}, {rig->plug->GetEditorOnlyParam(kFixedGuiScale)},
                         kFixedGuiScale),
        kCtrlTagPluginMenu);
    // Kept so SetState can set the update icon's value to 1.0.
    update = Add(new IBUpdateControlQV(854.f, 7.f, Art("iconupdateavailable.png", 2), kCmdCheckUpdateNow));
    // Undo sits at x 291 and redo at x 319. Each is a two-frame click button whose command is
    // given after construction.
    for (auto [x, name, cmd] : {std::tuple{291.f, "button_undo.png", kCmdUndo},
                                std::tuple{319.f, "button_redo.png", kCmdRedo}}) {
      auto* b = Add(new IBClickButtonControlQV(x, 6.f, Art(name, 2)));
      b->SetCommand(cmd);
    }
    Add(new IBPopupMenuQV(125.f, 50.f, kos_mode, Art("selector_os.png", 3)));
    Add(new IBPopupMenuQV(270.f, 50.f, kFilterMode, Art("selector_filtermode.png", 7)));
    Add(new IBSwitchControlQV(582.f, 39.f, Art("Freeze.png", 2), kHold));
    Add(new IBPushControlQV(630.f, 39.f, Art("Reset.png", 2), kResetSpectrum));
    // Kept so SetState can force the bypass switch on.
    bypass = Add(new IBSwitchControlBypassQV(678.f, 39.f, Art("bypass.png", 2), kFilterBypass));
    // Items are added only after the option menu is attached and tagged.
    auto* options = Add(new IBOptionMenuQV(772.f, 87.f, rig->plug.get(), Art("setup_button.png", 2)),
                        kCtrlTagOptionMenu);
    options->AddItem("", kShowMax, 0);
    options->AddItem("", kSpectrumCurveType, 1);
    options->AddItem("", -1, 0);
    options->AddItem("Reset Analyzer View", kCmdResetAnalyzerView, 2);
    // Range knobs.
    const IText knobText(14.f, IColor(255, 197, 198, 199), "Verdana Bold");
    // Three range knobs share the left column at x 16, at y 131, 179 and 251. The first and third
    // use the same 101-frame scale strip, and knobs[0] is the one SetState hovers.
    for (auto [y, name, param] : {std::tuple{131.f, "scale.png", kFScale}, std::tuple{179.f, "offset.png", kFOffset},
                                  std::tuple{251.f, "scale.png", kGScale}}) {
      knobs.push_back(Add(new IBKnobMultiControlQV(16.f, y, param, Art(name, 101), knobText, 4.0, 0.f,
                                                   IColor(128, 19, 22, 26), 5, 0, false, true, true, 1, false,
                                                   true)));
    }
    // The analyzer slope value field sits below the knobs, from y 347 to 369.
    Add(new IVParameterControlQV(IRECT(16.f, 347.f, 76.f, 369.f), kAnalyzerSlope,
                                 IText(14.f, IColor(255, 195, 185, 114), "Verdana Bold"), 0, false, 16.0, true));
    // Two bands.
    for (int b = 0; b < 2; ++b) {
      // Each band column is 64 px to the right of the previous one. For band 1 the frame goes to x
      // 125 and the value fields span 127 to 187.
      const float x0 = 64.f * float(b);
      Add(new IBBitmapControlQV(61.f + x0, 452.f, Art("bandframe.png", 2)));
      // The temporary string from to_string lives until the end of this full expression, that is,
      // through the constructor call. The label reads "1" or "2".
      Add(new IBSwitchControlTextOVQV(64.f + x0, 458.f, BandParamIndex(kFilter_Active, b), Art("simple_knob.png", 2),
                                      IText(14.f, COLOR_BLACK, "Verdana Bold"), IColor(255, 0, 0, 0),
                                      IColor(255, 127, 127, 127), std::to_string(b + 1).c_str()));
      Add(new IBSwitchControlQV(103.f + x0, 460.f, Art("solo_knob.png", 2), BandParamIndex(kFilter_Solo, b)));
      Add(new IBPopupMenuQV(62.f + x0, 476.f, BandParamIndex(kFilter_Type, b), Art("filter_selector.png", 16), true));
      Add(new IBPopupMenuQV(62.f + x0, 500.f, BandParamIndex(kFilter_Source, b), Art("filter_source.png", 5), true));
      Add(new IBPopupMenuQV(62.f + x0, 524.f, BandParamIndex(kFilter_Slope, b), Art("selector_slope.png", 16), true));
      // Fields are pushed gain, frequency, Q for each band. Indices 0 to 2 belong to band 0 and 3
      // to 5 to band 1, so fields[1] is band 0's frequency and fields[4] is band 1's.
      fields.push_back(Add(new IVParameterControlQV(IRECT(63.f + x0, 577.f, 123.f + x0, 599.f),
                                                    BandParamIndex(kFilter_Gain, b), bandValue, 0, false, 16.0,
                                                    true)));
      fields.push_back(Add(new IVParameterControlHzQV(IRECT(63.f + x0, 553.f, 123.f + x0, 575.f),
                                                      BandParamIndex(kFilter_Freq, b), bandValue, 0, false, 16.0,
                                                      true)));
      fields.push_back(Add(new IVParameterControlQV(IRECT(63.f + x0, 601.f, 123.f + x0, 623.f),
                                                    BandParamIndex(kFilter_Q, b), bandValue, 0, false, 16.0, true)));
    }
    // Meters.
    for (auto [x, bg, level, hold, text] : {std::tuple{800.f, "meter_bg_full_left.png", 0.62, 0.71, "-8.4"},
                                           std::tuple{835.f, "meter_bg_full_right.png", 0.35, 0.0, "-inf"}}) {
      // One background bitmap serves twice: it is drawn under the bar, and it sizes the hold line
      // control. In the Meters test a 30×200 strip gives a line from x 800 to 830.
      const IBitmap background = Art(bg, 1);
      Add(new IBBitmapControlQV(x, 145.f, background));
      // The bar is drawn over the background from the bottom up. The left meter has level 0.62 and
      // the right one 0.35.
      auto* bar = Add(new IBMeterControlQV(x, 145.f, Art("meter_full_led.png", 1)));
      bar->SetValueFromDelegate(level);
      // The hold line goes at 0.71 on the left. On the right it is 0.0, which puts the line at the
      // bottom edge, as HoldLineAtTheLevel shows for 0.
      auto* line = Add(new IBMeterControlLineQV(x, 145.f, background));
      line->SetValueFromDelegate(hold);
      // Built with "-inf" and then given the channel's text. For the right channel the text is
      // unchanged, so SetText does not dirty it, but Save marks every control dirty anyway.
      auto* readout = Add(new IVTextControlQV(IRECT(x, 363.f, x + 30.f, 375.f), "-inf",
                                              IText(13.f, COLOR_WHITE, "Verdana Normal", EAlign::Far),
                                              COLOR_TRANSPARENT));
      readout->SetText(text);
      // The 11-frame peak LED gets 1.0 when the level is above 0.5. By the BitmapControl rule 1 +
      // int(v × 10 + 0.5), the left meter (0.62) shows frame 11 and the right meter (0.35) shows
      // frame 1.
      Add(new IBBitmapControlQV(x, 163.f, Art("peak_LED.png", 11)))->SetValueFromDelegate(level > 0.5 ? 1.0 : 0.0);
    }
    // Attached in Scale mode. For 872×632 bounds, attaching places the resizer on the 16 px corner
    // square shrunk by one, at 857..871 by 617..631.
    auto* resizer = new IBCornerResizerControlQV(Art("button_resize.png", 2), kCmdGuiResized, kCmdResetGuiSize,
                                                 kCmdGuiRescaled, kCmdResetGuiScale, ui->GetBounds(), 0.f, 0.f);
    ui->AttachCornerResizer(resizer, EUIResizerMode::Scale, false);
  }

  // Puts the controls in the state the pictures show. Parameter values go through Set, and the
  // hover comes last so it is in place when Save draws.
  void SetState() {
    Set(BandParamIndex(kFilter_Active, 0), 1);
    Set(BandParamIndex(kFilter_Gain, 0), -3.5);
    Set(BandParamIndex(kFilter_Freq, 0), 99.9996);
    Set(BandParamIndex(kFilter_Type, 1), 3);
    Set(BandParamIndex(kFilter_Freq, 1), 12500);
    // The name is 32 characters long, so the header shows how a long preset name is drawn.
    rig->plug->GetPreset(0)->name = "A preset name longer than twenty";
    update->SetValueFromDelegate(1.0);
    bypass->SetForce(true);
    // fields[4] is band 1's frequency field.
    fields[4]->SetDisabled(true);
    // Hovers the first knob at its centre; MW and MH give the middle of the rectangle, and this
    // shows the knob with its hovered value.
    ui->OnMouseOver(knobs[0]->GetRECT().MW(), knobs[0]->GetRECT().MH(), IMouseMod());
  }
  // Marks every control dirty so DrawDirty repaints the whole editor, not just what changed since
  // the last draw. `region` only receives the drawn area. EXPECT lets a failed write be reported
  // without stopping the test.
  void Save(const char* name) {
    IRECT region;
    ui->SetAllControlsDirty();
    ui->DrawDirty(region);
    EXPECT_TRUE(testsupport::SaveSurfacePng(*ui, ArtefactPath(name)));
  }

  // Declared before `rig`, so it is destroyed after the rig; the environment variable stays set
  // while the rig is torn down.
  testsupport::ScopedEnv env;
  std::unique_ptr<PluginRig> rig;
  // Borrowed from the rig, which owns it.
  testsupport::RecordingGraphics* ui = nullptr;
  IBUpdateControlQV* update = nullptr;
  IBSwitchControlBypassQV* bypass = nullptr;
  std::vector<IBKnobMultiControlQV*> knobs;
  std::vector<IVParameterControlQV*> fields;
};

// Saves the full picture, then checks one meter against its level so the test does not rest on the
// picture alone.
TEST_F(Pictures, ControlsWithTheirArtwork) {
  SetState();
  Save("controls.png");
  // The meter bar's top lies where its level puts it: lit below, background above.
  const int top = int(145.f + 216.f * (1.f - 0.62f));
  // Column 807 lies inside the left meter, which spans x 800 to 830. Six pixels below the top must
  // be lit and six above must be background, so the two pixels differ.
  EXPECT_NE(testsupport::PixelAt(*ui, 807, top + 6), testsupport::PixelAt(*ui, 807, top - 6));
}

TEST_F(Pictures, OpenPresetMenuAndTypedValue) {
  SetState();
  // (400, 18) lies inside the preset menu's rectangles, 356..600 by 6..30. A press and release
  // opens its popup.
  ui->OnMouseDown(400.f, 18.f, IMouseMod(true, false));
  ui->OnMouseUp(400.f, 18.f, IMouseMod(true, false));
  // ASSERT stops the test here, so no picture is saved of a menu that never opened.
  ASSERT_TRUE(ui->PopupMenuIsOpen());
  Save("preset_menu.png");
  // Escape closes the menu before the double click; otherwise the open menu would take the click.
  ui->OnKeyDown(kVK_ESCAPE, IMouseMod());
  const IRECT r = fields[1]->GetRECT();
  // Double-clicking the centre of band 0's frequency field opens text entry on it.
  ui->OnMouseDoubleClick(r.MW(), r.MH(), IMouseMod(true, false));
  ui->OnMouseUp(r.MW(), r.MH(), IMouseMod(true, false));
  ASSERT_TRUE(ui->TextEntryIsOpen());
  // "1k2" is typed but never committed, since no Enter key follows. The picture shows the entry
  // box with the typed text.
  ui->OnTextInput("1k2");
  Save("typed_value.png");
}

}  // namespace
