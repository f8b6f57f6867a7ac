// The corner resizer: its mode from the commands, press, double click, rescale and place.
#include "editor/corner_resizer.h"

#include <gtest/gtest.h>

#include "core/ui_command.h"
#include "tests/editor_controls/control_fixture.h"

namespace {

using edtest::ControlRig;

// Keeps only the log lines that begin with "command". rfind at position 0 is a prefix test. It
// then clears the whole log, so the next call sees only newer entries; {"param 3", "command 183"}
// gives {"command 183"}.
std::vector<std::string> Commands(std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const auto& line : log)
    if (line.rfind("command", 0) == 0) out.push_back(line);
  log.clear();
  return out;
}

// Four command ids, where -1 means none, and the mode the resizer is expected to report for them.
struct ModeCase {
  int sizeChanged, sizeReset, scaleChanged, scaleReset, mode;
};

class ResizerMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ResizerMode, FollowsTheCommandsGiven) {
  ControlRig rig;
  const ModeCase& c = GetParam();
  IBCornerResizerControlQV resizer(rig.Strip("rs.png", 16, 16, 2), c.sizeChanged, c.sizeReset, c.scaleChanged,
                                   c.scaleReset, rig.ui->GetBounds());
  EXPECT_EQ(resizer.GetMode(), c.mode);
}

// 183 to 186 stand for size change, size reset, scale change and scale reset, as the later tests'
// logs show. Both pairs give mode 0, only the size pair gives 1 and only the scale pair gives 2. A
// pair missing one half, or no commands at all, gives -1.
INSTANTIATE_TEST_SUITE_P(Commands, ResizerMode,
                         ::testing::Values(ModeCase{183, 184, 185, 186, 0}, ModeCase{183, 184, -1, -1, 1},
                                           ModeCase{-1, -1, 185, 186, 2}, ModeCase{183, -1, 185, 186, -1},
                                           ModeCase{-1, -1, -1, -1, -1}, ModeCase{183, 184, 185, -1, -1}));

class Resizer : public ::testing::Test {
 protected:
  // Width may range from 872 to 2616 and height from 632 to 1896, both three times the base size.
  // The scale may range from 0.5 to 3.
  Resizer() {
    resizer = new IBCornerResizerControlQV(rig.Strip("rs.png", 16, 16, 2), kCmdGuiResized, kCmdResetGuiSize,
                                           kCmdGuiRescaled, kCmdResetGuiScale, rig.ui->GetBounds(), 0.f, 0.f);
    rig.ui->SetSizeConstraints(872, 2616, 632, 1896);
    rig.ui->SetScaleConstraints(0.5f, 3.f);
    rig.ui->AttachCornerResizer(resizer, EUIResizerMode::Scale, true);
  }
  ControlRig rig;
  IBCornerResizerControlQV* resizer;
};

// The 16×16 strip sits in the 872×632 corner at 856..872 by 616..632, and one pixel comes off each
// side.
TEST_F(Resizer, FirstPlaceIsTheCornerSquareShrunkByOne) {
  EXPECT_EQ(resizer->GetRECT(), IRECT(857.f, 617.f, 871.f, 631.f));
}

// A plain press inside the square picks Size mode and starts a drag resize. The drag to (1000,
// 700) and release send one "command 183" and move the square to 1000 − 15 .. 999.
TEST_F(Resizer, PressChoosesSizeOrScaleByCtrlAndStartsTheGesture) {
  rig.ui->OnMouseDown(864.f, 624.f, IMouseMod(true, false));
  EXPECT_EQ(rig.ui->GetResizerMode(), EUIResizerMode::Size);
  EXPECT_TRUE(rig.ui->IsDragResizing());
  rig.ui->OnMouseDrag(1000.f, 700.f, 136.f, 76.f, IMouseMod(true, false));
  rig.ui->OnMouseUp(1000.f, 700.f, IMouseMod(true, false));
  EXPECT_EQ(rig.ui->Width(), 1000);
  EXPECT_EQ(rig.ui->Height(), 700);
  EXPECT_EQ(resizer->GetRECT(), IRECT(985.f, 685.f, 999.f, 699.f));  // followed the corner, as it first sat
  EXPECT_EQ(Commands(rig.delegate.log), std::vector<std::string>{"command 183"});

  // The fourth modifier flag, Ctrl by the test's name, picks Scale mode instead.
  rig.ui->OnMouseDown(992.f, 692.f, IMouseMod(true, false, false, true));
  EXPECT_EQ(rig.ui->GetResizerMode(), EUIResizerMode::Scale);
  rig.ui->OnMouseUp(992.f, 692.f, IMouseMod(true, false, false, true));
}

// A double click sends the reset of the mode its modifiers pick: plain gives size reset 184, Ctrl
// gives scale reset 186. Each also switches the resizer mode.
TEST_F(Resizer, DoubleClickSendsTheResetOfSizeOrScale) {
  resizer->OnMouseDoubleClick(864.f, 624.f, IMouseMod(true, false));
  EXPECT_EQ(rig.ui->GetResizerMode(), EUIResizerMode::Size);
  resizer->OnMouseDoubleClick(864.f, 624.f, IMouseMod(true, false, false, true));
  EXPECT_EQ(rig.ui->GetResizerMode(), EUIResizerMode::Scale);
  EXPECT_EQ(Commands(rig.delegate.log), (std::vector<std::string>{"command 184", "command 186"}));
}

// A Resize call sends the change command of the mode in force: Scale sends 185 and Size sends 183.
// After the 900×650 resize the square sits at 885..899 by 635..649.
TEST_F(Resizer, RescaleSendsTheChangeOfTheCurrentMode) {
  rig.ui->SetResizerMode(EUIResizerMode::Scale);
  rig.ui->Resize(872, 632, 1.5f);
  rig.ui->SetResizerMode(EUIResizerMode::Size);
  rig.ui->Resize(900, 650, 1.5f);
  EXPECT_EQ(Commands(rig.delegate.log), (std::vector<std::string>{"command 185", "command 183"}));
  EXPECT_EQ(resizer->GetRECT(), IRECT(885.f, 635.f, 899.f, 649.f));
}

// With every command set to -1, neither a double click nor a resize logs anything.
TEST_F(Resizer, NoCommandsNoResets) {
  ControlRig bare;
  auto* none = new IBCornerResizerControlQV(bare.Strip("rs.png", 16, 16, 2), -1, -1, -1, -1, bare.ui->GetBounds());
  bare.ui->AttachCornerResizer(none, EUIResizerMode::Size, false);
  none->OnMouseDoubleClick(864.f, 624.f, IMouseMod(true, false));
  bare.ui->Resize(900, 700, 1.f);
  EXPECT_TRUE(Commands(bare.delegate.log).empty());
}

// The lambda redraws and returns the frame number of the last rs.png DrawBitmap call, or 0 when it
// was not drawn. The resizer shows frame 1 when idle and frame 2 while the mouse is over it.
TEST_F(Resizer, FrameTwoWhileHoveredOrResizing) {
  auto frame = [&]() {
    rig.Redraw();
    for (const auto& call : rig.ui->Named("DrawBitmap"))
      if (call.text.find("rs.png") != std::string::npos) return call.nums[4];
    return 0.f;
  };
  EXPECT_EQ(frame(), 1.f);
  rig.ui->OnMouseOver(864.f, 624.f, IMouseMod());
  EXPECT_EQ(frame(), 2.f);
  rig.ui->OnMouseOver(100.f, 100.f, IMouseMod());
  EXPECT_EQ(frame(), 1.f);
}

}  // namespace
