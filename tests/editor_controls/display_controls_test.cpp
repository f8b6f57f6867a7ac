// Bitmaps, meter bars and lines, the readout text and the rounded panel.
#include <gtest/gtest.h>

#include "editor/bitmap_control.h"
#include "editor/meter_controls.h"
#include "editor/panel_controls.h"
#include "editor/switch_controls.h"
#include "editor/text_control.h"
#include "tests/editor_controls/control_fixture.h"

namespace {

using edtest::ControlRig;

// The switch and the LED share the same origin, and the LED is attached later, so it lies on top.
// The rig is made with one parameter, which the switch uses.
TEST(BitmapControl, ShowsTheFrameOfItsValueAndTakesNoMouse) {
  ControlRig rig(1);
  rig.delegate.Param(0).InitBool("On", false);
  auto* below = rig.Attach(new IBSwitchControlQV(800.f, 163.f, rig.Strip("sw.png", 20, 20, 2), 0));
  auto* led = rig.Attach(new IBBitmapControlQV(800.f, 163.f, rig.Strip("led.png", 20, 20, 11)));
  EXPECT_EQ(led->GetParamIdx(), kNoParameter);
  rig.Click(*led);
  rig.ui->OnMouseWheel(810.f, 170.f, IMouseMod(), 1.f);
  EXPECT_EQ(below->GetValue(), 0.0);  // the LED lies on top and swallows the click
  EXPECT_TRUE(rig.delegate.log.empty());
  led->SetValueFromDelegate(0.5);
  rig.Redraw();
  const auto drawn = rig.ui->Named("DrawBitmap");
  // Two bitmaps are drawn in attach order, the switch first, so the LED's call is the second.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].nums[4], 6.f);  // 1 + int(0.5 x 10 + 0.5)
}

// The bar strip is one 30×200 frame. Draw sets a value, redraws, and returns only the named
// drawing calls.
class Meters : public ::testing::Test {
 protected:
  Meters() : bar(rig.Strip("bar.png", 30, 200, 1)) {}
  std::vector<testsupport::DrawCall> Draw(IControl& c, double v, const char* name) {
    c.SetValueFromDelegate(v);
    rig.Redraw();
    return rig.ui->Named(name);
  }
  ControlRig rig;
  IBitmap bar;
};

TEST_F(Meters, BarGrowsFromTheBottom) {
  auto* meter = rig.Attach(new IBMeterControlQV(800.f, 145.f, bar));
  // A level of 0 draws nothing. A full level copies the whole strip to 800..830 by 145..345 from
  // source origin (0, 0).
  EXPECT_TRUE(Draw(*meter, 0.0, "DrawBitmapRegion").empty());
  auto full = Draw(*meter, 1.0, "DrawBitmapRegion");
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].nums, (std::vector<float>{800.f, 145.f, 830.f, 345.f, 0.f, 0.f, 1.f}));
  // At 0.2485 the top is 145 + 200 × 0.7515 = 295.3, and the source row is int(150.3) = 150.
  auto part = Draw(*meter, 0.2485, "DrawBitmapRegion");
  ASSERT_EQ(part.size(), 1u);
  EXPECT_NEAR(part[0].nums[1], 145.f + 200.f * (1.f - 0.2485f), 1e-3f);
  EXPECT_EQ(part[0].nums[3], 345.f);
  EXPECT_EQ(part[0].nums[5], 150.f);  // the source row, truncated
  // Reversed, the bitmap covers from the top down by 200 × (1 − v). At 0.25 that is 150 px, to y
  // 295, and at 1.0 nothing is drawn.
  meter->SetReverse(true);
  auto cover = Draw(*meter, 0.25, "DrawBitmapRegion");
  ASSERT_EQ(cover.size(), 1u);
  EXPECT_EQ(cover[0].nums, (std::vector<float>{800.f, 145.f, 830.f, 295.f, 0.f, 0.f, 1.f}));
  EXPECT_TRUE(Draw(*meter, 1.0, "DrawBitmapRegion").empty());
}

// The line's y is 345 − 200 × v with v held between 0 and 1. So −0.5 lands at the bottom (345) and
// 2.0 at the top (145), always drawn grey and 2 px thick.
TEST_F(Meters, HoldLineAtTheLevel) {
  auto* line = rig.Attach(new IBMeterControlLineQV(800.f, 145.f, bar));
  struct Case {
    double v;
    float y;
  } cases[] = {{0.0, 345.f}, {1.0, 145.f}, {0.5, 245.f}, {-0.5, 345.f}, {2.0, 145.f}};
  for (const Case& c : cases) {
    const auto lines = Draw(*line, c.v, "DrawLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].nums, (std::vector<float>{800.f, c.y, 830.f, c.y, 2.f, 1.f})) << c.v;
    EXPECT_EQ(lines[0].color, IColor(255, 127, 127, 127));
  }
}

// The readout ignores the mouse. The first DrawDirty clears the dirtiness it starts with, so the
// later IsDirty checks reflect SetText alone.
TEST(Readout, SameTextIsNotRedrawn) {
  ControlRig rig;
  auto* text = rig.Attach(new IVTextControlQV(IRECT(800.f, 363.f, 830.f, 375.f), "-inf",
                                              IText(13.f, COLOR_WHITE, "Bold", EAlign::Far), COLOR_TRANSPARENT));
  EXPECT_TRUE(text->GetIgnoreMouse());
  IRECT region;
  rig.ui->DrawDirty(region);
  text->SetText("-inf");
  EXPECT_FALSE(text->IsDirty());
  text->SetText("-12.5");
  EXPECT_TRUE(text->IsDirty());
  EXPECT_STREQ(text->GetStr(), "-12.5");
  // Clear empties the recorded calls, so the one DrawText found comes from the redraw of the new
  // text.
  rig.ui->Clear();
  rig.ui->DrawDirty(region);
  ASSERT_EQ(rig.ui->Named("DrawText").size(), 1u);
  EXPECT_EQ(rig.ui->Named("DrawText")[0].text, "-12.5");
  // A null text is stored as an empty string.
  text->SetText(nullptr);
  EXPECT_STREQ(text->GetStr(), "");
}

// With no outline the panel fills a rounded path of the given radius and draws no frame. Unlike
// the other display controls, it takes the mouse.
TEST(Panel, FilledRoundedPathWithOptionalOutline) {
  ControlRig rig;
  const IColor fill(255, 25, 26, 29), frame(255, 240, 240, 240);
  auto* panel = rig.Attach(new IVPanelControlQV(IRECT(88.f, 80.f, 794.f, 434.f), fill, false, frame, 6.f, 1.f));
  rig.Redraw();
  ASSERT_EQ(rig.ui->Named("PathRoundRect").size(), 1u);
  EXPECT_EQ(rig.ui->Named("PathRoundRect")[0].nums, (std::vector<float>{88.f, 80.f, 794.f, 434.f, 6.f}));
  ASSERT_EQ(rig.ui->Named("PathFill").size(), 1u);
  EXPECT_EQ(rig.ui->Named("PathFill")[0].color, fill);
  EXPECT_TRUE(rig.ui->Named("DrawRoundRect").empty());
  EXPECT_FALSE(panel->GetIgnoreMouse());  // it catches the mouse

  rig.ui->RemoveAllControls();
  // An outline with radius 0 switches to a plain rectangle path, with the frame drawn by DrawRect
  // at thickness 2.
  rig.Attach(new IVPanelControlQV(IRECT(10.f, 10.f, 50.f, 50.f), fill, true, frame, 0.f, 2.f));
  rig.Redraw();
  EXPECT_EQ(rig.ui->Named("PathRect").size(), 1u);
  EXPECT_TRUE(rig.ui->Named("PathRoundRect").empty());
  ASSERT_EQ(rig.ui->Named("DrawRect").size(), 1u);
  EXPECT_EQ(rig.ui->Named("DrawRect")[0].nums, (std::vector<float>{10.f, 10.f, 50.f, 50.f, 2.f, 1.f}));
  EXPECT_EQ(rig.ui->Named("DrawRect")[0].color, frame);

  rig.ui->RemoveAllControls();
  // An outline with a radius above 0 draws the frame with DrawRoundRect.
  rig.Attach(new IVPanelControlQV(IRECT(10.f, 10.f, 50.f, 50.f), fill, true, frame, 4.f, 1.5f));
  rig.Redraw();
  ASSERT_EQ(rig.ui->Named("DrawRoundRect").size(), 1u);
  EXPECT_EQ(rig.ui->Named("DrawRoundRect")[0].nums, (std::vector<float>{10.f, 10.f, 50.f, 50.f, 4.f, 1.5f, 1.f}));
}

}  // namespace
