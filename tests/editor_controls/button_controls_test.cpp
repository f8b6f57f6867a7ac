// Command buttons, the list selector and the update icon.
#include "editor/button_controls.h"

#include <gtest/gtest.h>

#include "core/param_ids.h"
#include "core/param_table.h"
#include "core/ui_command.h"
#include "editor/popup_selector.h"
#include "editor/update_icon.h"
#include "tests/editor_controls/control_fixture.h"

namespace {

using edtest::ControlRig;
using edtest::PluginRig;

// Keeps only the delegate log lines that start with "command"; rfind from position 0 works as a
// prefix test.
std::vector<std::string> Commands(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const auto& line : log)
    if (line.rfind("command", 0) == 0) out.push_back(line);
  return out;
}

TEST(ClickButton, SendsItsCommandAndShowsFrameTwoOnlyWhileHeldWhenMomentary) {
  ControlRig rig;
  auto* button = rig.Attach(new IBClickButtonControlQV(850.f, 376.f, rig.Strip("gm.png", 14, 14, 2)));
  button->SetCommand(kCmdLevmatchApply);
  button->SetMomentary(true);
  // Double clicks arrive as single clicks, which is why the double click below sends its command
  // again.
  EXPECT_TRUE(button->GetMouseDblAsSingleClick());
  const float x = button->GetRECT().MW(), y = button->GetRECT().MH();
  // The third flag is Shift; the button keeps that modifier while it is held and drops it on
  // release.
  rig.ui->OnMouseDown(x, y, IMouseMod(true, false, true));
  EXPECT_EQ(button->GetValue(), 1.0);
  EXPECT_TRUE(button->GetKeptMod().S);
  rig.ui->OnMouseUp(x, y, IMouseMod(true, false));
  EXPECT_EQ(button->GetValue(), 0.0);
  EXPECT_FALSE(button->GetKeptMod().S);
  rig.ui->OnMouseDoubleClick(x, y, IMouseMod(true, false));  // a second click, not a double
  rig.ui->OnMouseUp(x, y, IMouseMod(true, false));
  rig.ui->OnMouseWheel(x, y, IMouseMod(), 1.f);
  // Two presses give two entries, and the wheel adds none.
  EXPECT_EQ(Commands(rig.delegate.log), (std::vector<std::string>{"command 188", "command 188"}));

  // When latching with no command, a press leaves the value at 0 and nothing is sent.
  button->SetMomentary(false);
  button->SetCommand(-1);
  rig.delegate.log.clear();
  rig.ui->OnMouseDown(x, y, IMouseMod(true, false));
  EXPECT_EQ(button->GetValue(), 0.0);
  rig.ui->OnMouseUp(x, y, IMouseMod(true, false));
  EXPECT_TRUE(Commands(rig.delegate.log).empty());
}

TEST(ClickButton, ShiftClickOnUndoClearsTheHistoryAPlainClickSteps) {
  PluginRig rig;
  auto* undo = rig.Attach(new IBClickButtonControlQV(291.f, 6.f, rig.Strip("undo.png", 24, 24, 2)));
  undo->SetCommand(kCmdUndo);
  auto* redo = rig.Attach(new IBClickButtonControlQV(319.f, 6.f, rig.Strip("redo.png", 24, 24, 2)));
  redo->SetCommand(kCmdRedo);
  const int gain = BandParamIndex(kFilter_Gain, 0);
  // Each edit goes through the UI and ends its gesture, so it becomes one undo step; the two edits
  // below give the count of 2.
  auto edit = [&](double v) {
    rig.plug->SetParameterFromUI(gain, rig.plug->GetParam(gain)->ToNormalized(v), true);
    rig.plug->GestureEnd();
  };
  edit(3.0);
  edit(6.0);
  ASSERT_EQ(rig.plug->UndoCount(), 2);
  rig.Click(*undo);
  EXPECT_EQ(rig.Value(gain), 3.0);
  rig.Click(*redo);
  EXPECT_EQ(rig.Value(gain), 6.0);
  rig.Click(*redo, IMouseMod(true, false, true));  // Shift: the history goes, the value stays
  EXPECT_EQ(rig.plug->UndoCount(), 0);
  EXPECT_EQ(rig.Value(gain), 6.0);
  // A fresh edit gives a history again, and Shift on undo clears it just as Shift on redo did,
  // leaving the value at 1.0.
  edit(1.0);
  rig.Click(*undo, IMouseMod(true, false, true));
  EXPECT_EQ(rig.plug->UndoCount(), 0);
  EXPECT_EQ(rig.Value(gain), 1.0);
}

TEST(HiddenClick, SendsItsCommandAndDrawsNothing) {
  ControlRig rig;
  auto* area = rig.Attach(new IVClickControlHiddenQV(IRECT(800.f, 145.f, 830.f, 360.f)));
  rig.Click(*area);
  EXPECT_TRUE(Commands(rig.delegate.log).empty());  // no command yet
  area->SetCommand(kCmdResetMeters);
  rig.Click(*area);
  area->SetCommand(kCmdResetMeters2);
  rig.Click(*area);
  // Each click after SetCommand logs the command the area held at that moment.
  EXPECT_EQ(Commands(rig.delegate.log), (std::vector<std::string>{"command 172", "command 173"}));
  rig.Redraw();
  // During a redraw the only recorded call is the clip, so the area paints nothing.
  for (const auto& call : rig.ui->calls) EXPECT_EQ(call.name, "PathClipRegion");
}

class Selector : public ::testing::Test {
 protected:
  // One fake parameter, set up as band 0's source with value 0, drives every selector made below.
  Selector() : rig(1) { InitHostParam(rig.delegate.Param(0), BandParamIndex(kFilter_Source, 0), 0.0); }
  // wheel allows stepping with the mouse wheel, a hidden selector draws nothing, and with
  // centredHover it draws frame 1 at rest and 2 under the pointer; each control starts from the
  // parameter's current value.
  IBPopupMenuQV* Make(bool wheel, bool hidden = false, bool centredHover = false) {
    auto* s = rig.Attach(new IBPopupMenuQV(62.f, 500.f, 0, rig.Strip("src.png", 60, 20, 5), wheel, nullptr, hidden,
                                           centredHover));
    s->SetValueFromDelegate(rig.delegate.Param(0).GetNormalized());
    return s;
  }
  double Entry() { return rig.delegate.Param(0).Value(); }
  ControlRig rig;
};

TEST_F(Selector, PressOpensTheListAndTheChoiceBecomesTheValue) {
  IBPopupMenuQV* selector = Make(false);
  rig.Click(*selector);
  ASSERT_TRUE(rig.ui->PopupMenuIsOpen());
  const IPopupMenu* menu = rig.ui->GetOpenPopupMenu();
  ASSERT_EQ(menu->NItems(), 5);
  // Entry 0 is checked, matching the parameter's starting value.
  EXPECT_TRUE(menu->GetItem(0)->GetChecked());
  ASSERT_TRUE(rig.ui->ChoosePopupMenuItem(menu->GetItemText(3)));
  EXPECT_EQ(Entry(), 3.0);
  // A double click is a press too.
  rig.ui->OnMouseDoubleClick(selector->GetRECT().MW(), selector->GetRECT().MH(), IMouseMod(true, false));
  EXPECT_TRUE(rig.ui->PopupMenuIsOpen());
}

TEST_F(Selector, WheelStepsOnlyWhenAskedAndStaysAtTheFirstEntry) {
  IBPopupMenuQV* fixed = Make(false);
  const float x = fixed->GetRECT().MW(), y = fixed->GetRECT().MH();
  rig.ui->OnMouseWheel(x, y, IMouseMod(), -1.f);
  EXPECT_EQ(Entry(), 0.0);
  // Making the new control at the same place keeps x and y on target.
  rig.ui->RemoveAllControls();
  Make(true);
  rig.ui->OnMouseWheel(x, y, IMouseMod(), 1.f);  // up at entry 0: stays
  EXPECT_EQ(Entry(), 0.0);
  rig.ui->OnMouseWheel(x, y, IMouseMod(), -1.f);  // down: the next entry
  EXPECT_EQ(Entry(), 1.0);
  // From entry 1, a delta of -2 steps two entries, to 3.
  rig.ui->OnMouseWheel(x, y, IMouseMod(), -2.f);
  EXPECT_EQ(Entry(), 3.0);
  rig.ui->OnMouseWheel(x, y, IMouseMod(), -9.f);  // past the end: the last
  EXPECT_EQ(Entry(), 4.0);
  rig.ui->OnMouseWheel(x, y, IMouseMod(), 0.5f);  // less than a whole step: nothing
  EXPECT_EQ(Entry(), 4.0);
}

TEST_F(Selector, DrawingByFlags) {
  auto frames = [&]() {
    rig.Redraw();
    std::vector<float> f;
    // Collects nums[4] of each DrawBitmap call; the expectations below read it as the frame
    // number, with entry 2 giving 3.
    for (const auto& call : rig.ui->Named("DrawBitmap")) f.push_back(call.nums[4]);
    return f;
  };
  IBPopupMenuQV* plain = Make(false);
  rig.delegate.Param(0).Set(2);
  // 0.5 normalised over entries 0 to 4 is entry 2, matching the value just set on the parameter.
  plain->SetValueFromDelegate(0.5);
  EXPECT_EQ(frames(), std::vector<float>{3.f});
  rig.ui->RemoveAllControls();
  Make(false, true);
  EXPECT_TRUE(frames().empty());
  rig.ui->RemoveAllControls();
  IBPopupMenuQV* centred = Make(false, false, true);
  EXPECT_EQ(frames(), std::vector<float>{1.f});
  rig.ui->OnMouseOver(centred->GetRECT().MW(), centred->GetRECT().MH(), IMouseMod());
  EXPECT_EQ(frames(), std::vector<float>{2.f});
}

TEST(UpdateIcon, TooltipAndFrameFollowTheValue) {
  ControlRig rig;
  auto* icon = rig.Attach(new IBUpdateControlQV(854.f, 7.f, rig.Strip("upd.png", 14, 14, 2), kCmdCheckUpdateNow));
  EXPECT_STREQ(icon->GetTooltip(), "Click to check for updates");
  EXPECT_EQ(icon->GetValue(), 0.0);
  icon->SetValueFromDelegate(1.0);  // the idle tick: an update is available
  rig.Redraw();
  EXPECT_STREQ(icon->GetTooltip(), "Update available");
  // Value 1 draws frame 2, and value 0 below draws frame 1.
  EXPECT_EQ(rig.ui->Named("DrawBitmap")[0].nums[4], 2.f);
  icon->SetValueFromDelegate(0.0);
  rig.Redraw();
  EXPECT_STREQ(icon->GetTooltip(), "Click to check for updates");
  EXPECT_EQ(rig.ui->Named("DrawBitmap")[0].nums[4], 1.f);
  // The click sends kCmdCheckUpdateNow once and the wheel sends nothing, hence the single entry.
  rig.Click(*icon);
  rig.ui->OnMouseWheel(860.f, 12.f, IMouseMod(), 1.f);
  EXPECT_EQ(Commands(rig.delegate.log), std::vector<std::string>{"command 160"});
}

}  // namespace
