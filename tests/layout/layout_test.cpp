// The built editor: its controls, tags, places at two sizes, the stored indices and the
// records, which a second opening does not pile up.
#include <gtest/gtest.h>

#include "editor/control_inventory.h"
#include "editor/editor_control_indices.h"
#include "display/control_tags.h"
#include "editor/option_menu.h"
#include "tests/layout/editor_fixture.h"

namespace layouttest {
namespace {

// One control's whole expected rectangle at both sizes; the 1000 x 700 values show which edges
// follow: for kIdxOutputGain both L and R move by 128 (1000 - 872), and for the band controls T
// and B move by 68 (700 - 632).
struct Placed {
  int index;
  IRECT base;      // at 872 x 632, compact view
  IRECT at1000;    // at 1000 x 700
};

// A sample over every record kind: rect T R B, rect R B, move, move R, move B, move R B, none.
const Placed kPlaced[] = {
    {kIdxFirstPanel, IRECT(0, 452, 872, 632), IRECT(0, 520, 1000, 700)},
    {kIdxUpperPanel, IRECT(0, 36, 872, 452), IRECT(0, 36, 1000, 520)},
    {kIdxOutputGain, IRECT(802, 397, 862, 419), IRECT(930, 397, 990, 419)},
    {BandControl(0, 7), IRECT(63, 553, 123, 575), IRECT(63, 621, 123, 643)},
    {BandControl(11, 7), IRECT(767, 553, 827, 575), IRECT(767, 621, 827, 643)},
    {BandControl(11, 8), IRECT(767, 601, 827, 623), IRECT(767, 669, 827, 691)},
    {kIdxMeterA + 3, IRECT(800, 363, 830, 375), IRECT(928, 363, 958, 375)},
};

// Only a control's top-left corner at both sizes: x moves by 128 and y by 68 where the control
// follows that edge, as kIdxLogo goes from 689 to 817 and kIdxBottomOverlay from 452 to 520.
struct Corner {
  int index;
  float x, y;          // at 872 x 632
  float x1000, y1000;  // at 1000 x 700
};

const Corner kCorners[] = {
    {kIdxLogo, 689, 5, 817, 5},                      // move R
    {kIdxCompactCurveOverlay, 624, 436, 752, 504},   // move R B
    {kIdxBottomOverlay, 0, 452, 0, 520},             // move B
    {kIdxPresetBrowser, 356, 6, 356, 6},             // move
    {kIdxUpdateIcon, 854, 7, 982, 7},
    {kIdxUndo, 291, 6, 291, 6},                      // no record
    {kIdxRedo, 319, 6, 319, 6},
    {BandControl(0, 0), 61, 452, 61, 520},
    {BandControl(11, 0), 765, 452, 765, 520},
    {kIdxRefKnob, 802, 92, 930, 92},
    {kIdxFreeze, 582, 39, 582, 39},
    {kIdxBypass, 678, 39, 678, 39},
    {kIdxFreeze + 2, 630, 39, 630, 39},
    {kIdxCompactAll, 709, 435, 837, 503},
    {kIdxOptionMenu, 772, 87, 900, 87},
    {kIdxMeterA, 800, 145, 928, 145},
    {kIdxMeterModeSelector, 811, 143, 939, 143},
};

// The background panels are made at the size of the build and their records hold it, so
// after a build at a larger size they reach beyond the window by the difference.
void ExpectPlaces(const EditorFixture& f, bool base, bool builtLarger = false) {
  for (const Placed& p : kPlaced) {
    const IRECT& r = f.Control(p.index)->GetRECT();
    // Entries with an index up to kIdxUpperPanel have only L, T and R checked, with R past the
    // 1000-wide place by 128, the growth from 872; their B is not compared.
    if (builtLarger && p.index <= kIdxUpperPanel) {
      EXPECT_EQ(r.L, p.at1000.L);
      EXPECT_EQ(r.T, p.at1000.T);
      EXPECT_EQ(r.R, p.at1000.R + 128) << "control " << p.index;
      continue;
    }
    EXPECT_EQ(r, base ? p.base : p.at1000) << "control " << p.index;
  }
  for (const Corner& c : kCorners) {
    const IRECT& r = f.Control(c.index)->GetRECT();
    // Corners carry no size, so only L and T are compared.
    EXPECT_EQ(r.L, base ? c.x : c.x1000) << "control " << c.index;
    EXPECT_EQ(r.T, base ? c.y : c.y1000) << "control " << c.index;
  }
}

TEST(LayoutTest, BuildsEveryControlWithItsTags) {
  EditorFixture f;
  IGraphics& g = f.G();
  // Asserted, so that a wrong count stops the test before the tag count below walks every control.
  ASSERT_EQ(g.NControls(), kEditorControlCount);
  EXPECT_EQ(g.GetControlWithTag(kCtrlTagPluginMenu), f.Control(kIdxPluginMenu));
  EXPECT_EQ(g.GetControlWithTag(kCtrlTagPresetMenu), f.Control(kIdxPresetBrowser));
  EXPECT_EQ(g.GetControlWithTag(kCtrlTagOptionMenu), f.Control(kIdxOptionMenu));
  EXPECT_EQ(g.GetControlWithTag(kCtrlTagSpectrum), f.Control(kIdxSpectrum));
  int tagged = 0;
  for (int i = 0; i < g.NControls(); ++i) tagged += f.Control(i)->GetTag() != kNoTag;
  // Exactly four tagged controls means no control besides the four checked above carries a tag.
  EXPECT_EQ(tagged, 4);
  EXPECT_TRUE(f.plug->EditorBuilt());
  EXPECT_EQ(f.plug->Records().size(), 175u);
  EXPECT_STREQ(f.Control(BandControl(3, 7))->GetTooltip(), "Filter frequency (10-48kHz)");
  EXPECT_STREQ(f.Control(kIdxMeterA + 5)->GetTooltip(), "Meter, click to reset");
  EXPECT_TRUE(f.Control(kIdxMeterA + 3)->GetIgnoreMouse());
}

TEST(LayoutTest, PlacesAtTheBaseSizeAndAfterAResize) {
  EditorFixture f;
  ExpectPlaces(f, true);
  EXPECT_EQ(f.Control(kIdxSpectrum)->GetRECT(), IRECT(92, 84, 790, 428));
  f.G().Resize(1000, 700, 1.f);
  ExpectPlaces(f, false);
  // The spectrum grows by the full 128 x 68 from 790 x 428; with kLargeScope set below, its bottom
  // reaches 672, 28 above the window's 700, and keeps that 28 gap after shrinking back, at 604.
  EXPECT_EQ(f.Control(kIdxSpectrum)->GetRECT(), IRECT(92, 84, 918, 496));
  f.SetFromEditor(kLargeScope, 1);
  EXPECT_EQ(f.Control(kIdxSpectrum)->GetRECT(), IRECT(92, 84, 918, 672));
  f.G().Resize(872, 632, 1.f);
  EXPECT_EQ(f.Control(kIdxSpectrum)->GetRECT(), IRECT(92, 84, 790, 604));
  // After the round trip every control is back at its base place.
  ExpectPlaces(f, true);
}

TEST(LayoutTest, OpensAtTheSizeOfTheParameters) {
  // Not opened yet, so the size parameters set below decide the size of the first build.
  EditorFixture f(false);
  f.SetFromEditor(kGuiWidth, 1000);
  f.SetFromEditor(kGuiHeight, 700);
  f.Open();
  EXPECT_EQ(f.G().Width(), 1000);
  // builtLarger, because the panels' records hold the 1000 x 700 build, as ExpectPlaces describes.
  ExpectPlaces(f, false, true);
  EXPECT_EQ(f.Control(kIdxSpectrum)->GetRECT(), IRECT(92, 84, 918, 496));
}

TEST(LayoutTest, ReopeningBuildsTheSameEditorAndDropsTheOldRecords) {
  EditorFixture f;
  const EditorControlIndices first = f.plug->EditorIndices();
  const size_t records = f.plug->Records().size();
  // Twenty close and open cycles; an unchanged record count afterwards shows each opening replaces
  // the old records instead of adding to them.
  for (int i = 0; i < 20; ++i) {
    f.plug->CloseEditor();
    f.Open();
  }
  EXPECT_EQ(f.G().NControls(), kEditorControlCount);
  EXPECT_EQ(f.plug->Records().size(), records);
  const EditorControlIndices& again = f.plug->EditorIndices();
  for (int r = 0; r < kNumEditorRoles; ++r) EXPECT_EQ(again.role[r], first.role[r]) << "role " << r;
  for (int b = 0; b < kNumBands; ++b) {
    EXPECT_EQ(again.bandFrame[b], first.bandFrame[b]);
    // Band indices must follow BandControl's numbering, not merely match the first build.
    for (int k = 0; k < kBandControlsPerBand; ++k) EXPECT_EQ(again.band[b][k], BandControl(b, k));
  }
  EXPECT_EQ(again.referenceLoadItem, 18);
  EXPECT_EQ(again.referenceSaveItem, 19);
}

TEST(LayoutTest, OptionMenuFileItems) {
  EditorFixture f;
  auto* menu = dynamic_cast<IBOptionMenuQV*>(f.Control(kIdxOptionMenu));
  ASSERT_NE(menu, nullptr);
  // 25 items; the reference load and save items sit at 18 and 19, as the reopening test checks.
  ASSERT_EQ(menu->NItems(), 25);
  const OptionMenuItem* load = menu->GetItem(f.plug->EditorIndices().referenceLoadItem);
  const OptionMenuItem* save = menu->GetItem(f.plug->EditorIndices().referenceSaveItem);
  EXPECT_EQ(load->text, "Load Reference File (ref/wav/aiff)");
  EXPECT_EQ(load->extensions, "ref wav aiff");
  EXPECT_EQ(load->defaultFolder, f.plug->DataFolder());
  EXPECT_EQ(save->text, "Save Reference File (ref)");
  EXPECT_EQ(save->extensions, "ref");
}

TEST(LayoutTest, ValueToFrame) {
  EditorFixture f;
  struct Case {
    int index;  // a control of 2, 16 or 101 frames
    double value;
    int frame;
  };
  // The cases fit frame = round(value x (frames - 1)) + 1: with 16 frames 0.03 gives 0.45, frame
  // 1, and 0.034 gives 0.51, frame 2; with 101 frames 0.333 gives 33.3, frame 34, and 0.995 gives
  // 99.5, frame 101.
  const Case cases[] = {
      {BandControl(0, 1), 0.0, 1},   {BandControl(0, 1), 0.49, 1}, {BandControl(0, 1), 0.5, 2},
      {BandControl(0, 1), 1.0, 2},   {BandControl(0, 3), 0.0, 1},  {BandControl(0, 3), 9.0 / 15, 10},
      {BandControl(0, 3), 1.0, 16},  {BandControl(0, 3), 0.03, 1}, {BandControl(0, 3), 0.034, 2},
      {kIdxRefKnob, 0.0, 1},         {kIdxRefKnob, 0.333, 34},     {kIdxRefKnob, 0.995, 101},
      {kIdxRefKnob, 1.0, 101},
  };
  for (const Case& c : cases) {
    IControl* control = f.Control(c.index);
    const auto* bitmap = dynamic_cast<const IBitmapBase*>(control);
    ASSERT_NE(bitmap, nullptr) << c.index;
    control->SetValue(c.value);
    EXPECT_EQ(bitmap->FrameForValue(c.value), c.frame) << "control " << c.index << " value " << c.value;
  }
}

// A graphics object that cannot make a surface must leave the plugin with no controls, no UI and
// no built editor.
TEST(LayoutTest, GraphicsNotReadyBuildsNothingAndOffersNoEditor) {
  EditorFixture f(false);
  IGraphics tooLarge(*f.plug, 40000, 40000);  // no surface can be made
  ASSERT_FALSE(tooLarge.IsReady());
  f.plug->LayoutEditor(&tooLarge);
  EXPECT_EQ(tooLarge.NControls(), 0);
  EXPECT_FALSE(f.plug->HasUI());
  EXPECT_FALSE(f.plug->EditorBuilt());
}

}  // namespace
}  // namespace layouttest
