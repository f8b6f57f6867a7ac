// Switches and the push button, driven through the graphics context.
#include "editor/switch_controls.h"

#include <gtest/gtest.h>

#include "tests/editor_controls/control_fixture.h"

namespace {

using edtest::ControlRig;

// Each test starts from two boolean parameters, both false: 0 drives the switches and 1 drives the
// push button.
class Switches : public ::testing::Test {
 protected:
  Switches() : rig(2) {
    rig.delegate.Param(0).InitBool("On", false);
    rig.delegate.Param(1).InitBool("Reset", false);
  }
  // The frames drawn by the last full redraw, in order.
  std::vector<float> Frames() {
    // Redraws first, so the result reflects every state change made before the call.
    rig.Redraw();
    std::vector<float> frames;
    // The fifth number recorded for each DrawBitmap is read as the frame; the tests expect 1 for
    // off and 2 for on in a two-frame strip.
    for (const auto& call : rig.ui->Named("DrawBitmap")) frames.push_back(call.nums[4]);
    return frames;
  }
  ControlRig rig;
};

TEST_F(Switches, TwoStateSwitchTogglesOnEveryClick) {
  auto* sw = rig.Attach(new IBSwitchControlQV(10.f, 10.f, rig.Strip("sw.png", 16, 12, 2), 0));
  // The control is one frame of the strip, not the whole image: 10 + 16 = 26 and 10 + 12 = 22.
  EXPECT_EQ(sw->GetRECT(), IRECT(10.f, 10.f, 26.f, 22.f));
  // Starting from false, three clicks must give 1, 0, 1, so each click flips the value rather than
  // setting it.
  for (double expected : {1.0, 0.0, 1.0}) {
    rig.Click(*sw);
    EXPECT_EQ(rig.delegate.Param(0).Value(), expected);
  }
  // After the third click the value is on, so exactly one bitmap is drawn, at frame 2.
  EXPECT_EQ(Frames(), std::vector<float>{2.f});
}

TEST_F(Switches, HoverOutlineAndVisibility) {
  auto* sw = rig.Attach(new IBSwitchControlQV(10.f, 10.f, rig.Strip("sw.png", 16, 12, 2), 0));
  // (15, 15) lies inside 10..26 by 10..22, so the switch becomes the hovered control.
  rig.ui->OnMouseOver(15.f, 15.f, IMouseMod());
  EXPECT_TRUE(sw->IsHovered());
  rig.Redraw();
  EXPECT_TRUE(rig.ui->Named("DrawRect").empty());  // hover frames are off by default
  sw->SetHoverFrame(true);
  rig.Redraw();
  const auto outline = rig.ui->Named("DrawRect");
  ASSERT_EQ(outline.size(), 1u);
  EXPECT_EQ(outline[0].color, IColor(16, 255, 255, 255));
  // The outline uses the control's own rectangle, 10, 10, 26, 22, followed by the two further
  // numbers the recorder keeps for the call.
  EXPECT_EQ(outline[0].nums, (std::vector<float>{10.f, 10.f, 26.f, 22.f, 2.f, 1.f}));
  rig.ui->OnMouseOut();
  EXPECT_FALSE(sw->IsHovered());
  sw->SetVisible(false);
  // A hidden switch draws nothing at all, so the frame list is empty.
  EXPECT_TRUE(Frames().empty());
}

TEST_F(Switches, BypassLightsWhileForcedWithoutTouchingItsParameter) {
  auto* bypass = rig.Attach(new IBSwitchControlBypassQV(678.f, 39.f, rig.Strip("bypass.png", 40, 20, 2), 0));
  EXPECT_EQ(Frames(), std::vector<float>{1.f});
  bypass->SetForce(true);  // the host bypasses the plug-in
  EXPECT_EQ(Frames(), std::vector<float>{2.f});
  // Forcing changes only the drawing: the parameter stays 0 and the delegate log stays empty, so
  // nothing is sent.
  EXPECT_EQ(rig.delegate.Param(0).Value(), 0.0);
  EXPECT_TRUE(rig.delegate.log.empty());
  bypass->SetForce(false);  // the host ends bypassing
  EXPECT_EQ(Frames(), std::vector<float>{1.f});
  bypass->SetValueFromDelegate(1.0);  // unless the parameter is on
  EXPECT_EQ(Frames(), std::vector<float>{2.f});
  const auto drawn = rig.ui->Named("DrawBitmap");
  // The 40 by 20 frame fills 678..718 by 39..59 exactly.
  EXPECT_EQ(drawn[0].nums, (std::vector<float>{678.f, 39.f, 718.f, 59.f, 2.f, 1.f}));  // centred frame
}

TEST_F(Switches, TextOverTheSwitchInTheOnOrOffColour) {
  const IText style(14.f, COLOR_BLACK, "Bold");
  const IColor on(255, 0, 0, 0), off(255, 127, 127, 127);
  auto* sw = rig.Attach(new IBSwitchControlTextOVQV(64.f, 458.f, 0, rig.Strip("knob.png", 24, 24, 2), style, on,
                                                    off, "12"));
  struct Case {
    double value;
    bool disabled;
    IColor color;
  } cases[] = {{0.0, false, off}, {1.0, false, on}, {1.0, true, IColor(127, 0, 0, 0)},
               {0.0, true, IColor(127, 127, 127, 127)}};
  for (const Case& c : cases) {
    sw->SetValueFromDelegate(c.value);
    sw->SetDisabled(c.disabled);
    rig.Redraw();
    const auto texts = rig.ui->Named("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "12");
    EXPECT_EQ(texts[0].color, c.color) << c.value << " " << c.disabled;
  }
}

TEST_F(Switches, PushSendsOneThenZeroAndIgnoresTheRest) {
  auto* push = rig.Attach(new IBPushControlQV(630.f, 39.f, rig.Strip("reset.png", 40, 20, 2), 1));
  const float x = push->GetRECT().MW(), y = push->GetRECT().MH();
  // The press alone sets the parameter to 1 and shows frame 2, without waiting for the release.
  rig.ui->OnMouseDown(x, y, IMouseMod(true, false));
  EXPECT_EQ(rig.delegate.Param(1).Value(), 1.0);
  EXPECT_EQ(Frames(), std::vector<float>{2.f});
  // A drag between press and release changes nothing; the release sends 0.
  rig.ui->OnMouseDrag(x, y + 30.f, 0.f, 30.f, IMouseMod(true, false));
  rig.ui->OnMouseUp(x, y, IMouseMod(true, false));
  EXPECT_EQ(rig.delegate.Param(1).Value(), 0.0);
  std::vector<std::string> values;
  for (const auto& line : rig.delegate.log)
    if (line.rfind("value", 0) == 0) values.push_back(line);
  EXPECT_EQ(values, (std::vector<std::string>{"value 1 1.000000", "value 1 0.000000"}));
  rig.delegate.log.clear();
  rig.ui->OnMouseWheel(x, y, IMouseMod(), 1.f);
  push->OnMouseDoubleClick(x, y, IMouseMod(true, false));
  // With the log cleared, neither a wheel turn nor a double-click may send anything.
  EXPECT_TRUE(rig.delegate.log.empty());
}

}  // namespace
