// Input from injected events: capture, gesture notices, drags, wheel, double clicks,
// mouse-over, drops, cursor requests and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/graphics/graphics_fixture.h"

using namespace gfxtest;
using testsupport::FakeEditorDelegate;

namespace {

using Log = std::vector<std::string>;

// Each test builds its own editor: a 400 x 300 IGraphics over a delegate with four parameters,
// whose log gathers the notices ("begin N", "gesture-begin", "touched N", "gesture-end", "end N"),
// while `log` gathers the controls' own event lines.
struct Editor {
  FakeEditorDelegate delegate{4};
  IGraphics g{delegate, 400, 300};
  Log log;  // the controls' events
  Editor() {
    // All four parameters start at 0.5 in 0..1, so a value test can move up or down from the
    // middle without reaching a bound.
    for (int i = 0; i < 4; ++i) delegate.Param(i).InitDouble("p", 0.5, 0.0, 1.0, 0.001);
  }
  LogControl* Add(const IRECT& r, int param = kNoParameter) {
    // The cast assumes AttachControl hands back the control it was given, which here is always a
    // LogControl.
    return static_cast<LogControl*>(g.AttachControl(new LogControl(r, log, param)));
  }
};

// Left button only; the right-click test below passes the right button as the second argument.
const IMouseMod kLeft(true, false);

}  // namespace

// A press captures the control: every drag and the release reach it even when the pointer is
// outside it, and the parameter notices wrap the control's own press handling.
TEST(Input, PressDragReleaseReachTheControlWithNoticesInOrder) {
  Editor e;
  LogControl* c = e.Add(IRECT(10.f, 10.f, 110.f, 110.f), 2);
  // Writing into the delegate's log shows where the control's press falls among the notices: after
  // "touched", before "gesture-end".
  c->onDown = [&](LogControl&) { e.delegate.log.push_back("control down"); };
  e.g.OnMouseDown(50.f, 60.f, kLeft);
  e.g.OnMouseDrag(53.f, 58.f, 3.f, -2.f, kLeft);
  e.g.OnMouseDrag(250.f, 200.f, 197.f, 142.f, kLeft);  // outside the control: still captured
  e.g.OnMouseUp(250.f, 200.f, kLeft);
  EXPECT_EQ(e.log, (Log{"down 50 60", "drag 3 -2", "drag 197 142", "up 250 200"}));
  EXPECT_EQ(e.delegate.log, (Log{"begin 2", "gesture-begin", "touched 2", "control down", "gesture-end", "end 2"}));
  // The summed deltas equal the distance from press to release: 3 + 197 = 250 - 50 and -2 + 142 =
  // 200 - 60.
  EXPECT_FLOAT_EQ(c->sumX, 250.f - 50.f);
  EXPECT_FLOAT_EQ(c->sumY, 200.f - 60.f);
}

// A control tied to parameters 1 and 3 gets "begin" and "end" for each, but "touched" only for the
// first, and the closing notices come after its OnMouseUp.
TEST(Input, ReleaseNoticesComeAfterTheControlsMouseUp) {
  Editor e;
  struct Ctl : LogControl {
    using LogControl::LogControl;
    FakeEditorDelegate* d = nullptr;
    void OnMouseUp(float x, float y, const IMouseMod& m) override {
      d->log.push_back("control up");
      LogControl::OnMouseUp(x, y, m);
    }
  };
  auto* c = new Ctl(IRECT(0.f, 0.f, 50.f, 50.f), e.log, {1, 3});
  c->d = &e.delegate;
  e.g.AttachControl(c);
  e.g.OnMouseDown(5.f, 5.f, kLeft);
  e.g.OnMouseUp(5.f, 5.f, kLeft);
  EXPECT_EQ(e.delegate.log, (Log{"begin 1", "begin 3", "gesture-begin", "touched 1", "control up", "gesture-end",
                                 "end 1", "end 3"}));
}

// With no parameter the control still sees press and release, but the delegate hears nothing.
TEST(Input, ControlWithoutParametersGetsNoNotices) {
  Editor e;
  e.Add(IRECT(0.f, 0.f, 50.f, 50.f));
  e.g.OnMouseDown(5.f, 5.f, kLeft);
  e.g.OnMouseUp(5.f, 5.f, kLeft);
  EXPECT_EQ(e.log, (Log{"down 5 5", "up 5 5"}));
  EXPECT_TRUE(e.delegate.log.empty());
}

// The later-attached control lies on top where both overlap at (60, 60); it takes the press only
// while visible, enabled, taking the mouse and with its target rect under the point.
TEST(Input, TopmostTakingControlIsHit) {
  Editor e;
  Log belowLog, aboveLog;
  auto* below = e.g.AttachControl(new LogControl(IRECT(0.f, 0.f, 100.f, 100.f), belowLog));
  auto* above = e.g.AttachControl(new LogControl(IRECT(50.f, 50.f, 150.f, 150.f), aboveLog));
  (void)below;
  struct Case {
    const char* what;
    std::function<void()> set;
    bool aboveTakes;
  } cases[] = {
      {"both visible", [] {}, true},
      {"above hidden", [&] { above->Hide(true); }, false},
      {"above disabled", [&] { above->Hide(false), above->SetDisabled(true); }, false},
      {"above ignores the mouse", [&] { above->SetDisabled(false), above->SetIgnoreMouse(true); }, false},
      {"above's target moved away", [&] { above->SetIgnoreMouse(false), above->SetTargetRECT(IRECT(300.f, 0.f, 310.f, 10.f)); }, false},
  };
  // The cases run in order on one editor, so each first undoes the previous case's change before
  // making its own.
  for (const Case& k : cases) {
    k.set();
    belowLog.clear();
    aboveLog.clear();
    e.g.OnMouseDown(60.f, 60.f, kLeft);
    e.g.OnMouseUp(60.f, 60.f, kLeft);
    // Two entries are the "down" and "up" lines of one click.
    EXPECT_EQ(aboveLog.size(), k.aboveTakes ? 2u : 0u) << k.what;
    EXPECT_EQ(belowLog.size(), k.aboveTakes ? 0u : 2u) << k.what;
  }
}

// The first modifier sets the third and fifth flags, logged as " S A"; the second sets the fourth,
// logged as " C"; the delta prints with %g, so 2.5 stays "2.5".
TEST(Input, WheelCarriesDeltaAndModifiers) {
  Editor e;
  e.Add(IRECT(0.f, 0.f, 100.f, 100.f));
  e.g.OnMouseWheel(10.f, 10.f, IMouseMod(false, false, true, false, true), 2.5f);
  e.g.OnMouseWheel(10.f, 10.f, IMouseMod(false, false, false, true, false), -1.f);
  EXPECT_EQ(e.log, (Log{"wheel 2.5 0 S A", "wheel -1 0 C"}));
}

// Each case must leave both logs empty; clearing them after each case keeps one case's output from
// being blamed on the next.
TEST(Input, BadInputIsIgnored) {
  Editor e;
  e.Add(IRECT(0.f, 0.f, 400.f, 300.f), 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::function<void()> send;
  } cases[] = {
      {"press at NaN", [&] { e.g.OnMouseDown(nan, 10.f, kLeft); }},
      {"press at inf", [&] { e.g.OnMouseDown(10.f, inf, kLeft); }},
      {"press left of the editor", [&] { e.g.OnMouseDown(-1.f, 10.f, kLeft); }},
      {"press at the right edge", [&] { e.g.OnMouseDown(400.f, 10.f, kLeft); }},
      {"press below", [&] { e.g.OnMouseDown(10.f, 300.f, kLeft); }},
      {"double click outside", [&] { e.g.OnMouseDoubleClick(10.f, 1e9f, kLeft); }},
      {"wheel of 1e6", [&] { e.g.OnMouseWheel(10.f, 10.f, IMouseMod(), 1e6f); }},
      {"wheel of -1001", [&] { e.g.OnMouseWheel(10.f, 10.f, IMouseMod(), -1001.f); }},
      {"wheel NaN", [&] { e.g.OnMouseWheel(10.f, 10.f, IMouseMod(), nan); }},
      {"wheel outside", [&] { e.g.OnMouseWheel(-5.f, 10.f, IMouseMod(), 1.f); }},
      {"drag without press", [&] { e.g.OnMouseDrag(10.f, 10.f, 1.f, 1.f, kLeft); }},
      {"release without press", [&] { e.g.OnMouseUp(10.f, 10.f, kLeft); }},
      {"move at NaN", [&] { e.g.OnMouseOver(nan, nan, IMouseMod()); }},
      {"drop outside", [&] { e.g.OnDrop("/tmp/x.wav", 500.f, 10.f); }},
      {"drop of null", [&] { e.g.OnDrop(nullptr, 10.f, 10.f); }},
  };
  for (const Case& k : cases) {
    k.send();
    EXPECT_TRUE(e.log.empty()) << k.what;
    EXPECT_TRUE(e.delegate.log.empty()) << k.what;
    e.log.clear();
    e.delegate.log.clear();
  }
}

// During a press a drag with a NaN position is dropped, an infinite delta is replaced by the
// change of position (110 - 100 = 10, 104 - 100 = 4), and a release at NaN still ends the press at
// the last good position.
TEST(Input, BadDragCoordinatesDuringAPressAreDropped) {
  Editor e;
  LogControl* c = e.Add(IRECT(0.f, 0.f, 400.f, 300.f));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  e.g.OnMouseDown(100.f, 100.f, kLeft);
  e.g.OnMouseDrag(nan, 100.f, 1.f, 0.f, kLeft);                                   // dropped
  e.g.OnMouseDrag(110.f, 104.f, std::numeric_limits<float>::infinity(), 4.f, kLeft);  // delta from positions
  e.g.OnMouseUp(nan, nan, kLeft);  // still ends the press, at the last position
  EXPECT_EQ(e.log, (Log{"down 100 100", "drag 10 4", "up 110 104"}));
  EXPECT_FLOAT_EQ(c->sumX, 10.f);
}

// A plain double click reaches only OnMouseDoubleClick, with no notices; once the control takes
// double clicks as single ones, the same event acts as a press, with the full notice sequence.
TEST(Input, DoubleClickIsAPressWhenTakenAsSingleClick) {
  Editor e;
  LogControl* c = e.Add(IRECT(0.f, 0.f, 100.f, 100.f), 1);
  e.g.OnMouseDoubleClick(10.f, 10.f, kLeft);
  e.g.OnMouseUp(10.f, 10.f, kLeft);
  EXPECT_EQ(e.log, (Log{"dbl 10 10"}));
  EXPECT_TRUE(e.delegate.log.empty());
  e.log.clear();
  c->SetMouseDblAsSingleClick(true);
  e.g.OnMouseDoubleClick(10.f, 10.f, kLeft);
  e.g.OnMouseUp(10.f, 10.f, kLeft);
  EXPECT_EQ(e.log, (Log{"down 10 10", "up 10 10"}));
  EXPECT_EQ(e.delegate.log, (Log{"begin 1", "gesture-begin", "touched 1", "gesture-end", "end 1"}));
}

TEST(Input, RightClickIsHandedToTheControl) {
  Editor e;
  LogControl* c = e.Add(IRECT(0.f, 0.f, 100.f, 100.f));
  c->SetWantsRightClicks(true);
  // The second and fourth flags are logged as " R C"; the control receives the right press only
  // because it asked for right clicks.
  e.g.OnMouseDown(10.f, 10.f, IMouseMod(false, true, false, true, false));
  e.g.OnMouseUp(10.f, 10.f, IMouseMod(false, true));
  EXPECT_EQ(e.log, (Log{"down 10 10 R C", "up 10 10"}));
}

// Mouse-over indices follow attach order: a is 0, b is 1.
TEST(Input, MouseOverFollowsThePointerAndStaysOnACapturedControl) {
  Editor e;
  LogControl* a = e.Add(IRECT(0.f, 0.f, 100.f, 100.f));
  LogControl* b = e.Add(IRECT(200.f, 0.f, 300.f, 100.f));
  e.g.OnMouseOver(10.f, 10.f, IMouseMod());
  EXPECT_TRUE(e.log.empty()) << "mouse-over is off until enabled";
  e.g.EnableMouseOver(true);
  e.g.OnMouseOver(10.f, 10.f, IMouseMod());
  EXPECT_EQ(e.g.GetMouseOverIdx(), 0);
  EXPECT_TRUE(a->GetMouseIsOver());
  e.g.OnMouseDown(10.f, 10.f, kLeft);
  e.g.OnMouseOver(250.f, 10.f, IMouseMod());  // a stray move while the button is down
  e.g.OnMouseDrag(250.f, 10.f, 240.f, 0.f, kLeft);
  EXPECT_EQ(e.g.GetMouseOverIdx(), 0);
  // The capture held the mouse-over on a through the stray move; only the release hands it to b,
  // logging "out" for a and "over" for b.
  e.g.OnMouseUp(250.f, 10.f, kLeft);  // released over b: b is now under the pointer
  EXPECT_EQ(e.g.GetMouseOverIdx(), 1);
  EXPECT_FALSE(a->GetMouseIsOver());
  EXPECT_TRUE(b->GetMouseIsOver());
  e.g.OnMouseOut();
  EXPECT_EQ(e.g.GetMouseOverIdx(), -1);
  EXPECT_FALSE(b->GetMouseIsOver());
  EXPECT_EQ(e.log, (Log{"over", "down 10 10", "drag 240 0", "up 250 10", "out", "over", "out"}));
}

// The path is handed over whole, space included; a drop at a point with no control is lost.
TEST(Input, DropGoesToTheControlUnderThePoint) {
  Editor e;
  e.Add(IRECT(0.f, 0.f, 100.f, 100.f));
  e.g.OnDrop("/music/take 1.wav", 50.f, 50.f);
  e.g.OnDrop("/music/other.wav", 150.f, 50.f);  // nothing there
  EXPECT_EQ(e.log, (Log{"drop /music/take 1.wav"}));
}

// The host's cursor hook receives (hide, lock) pairs: hidden and locked when the knob is pressed,
// shown and unlocked on release.
TEST(Input, KnobDragHidesAndLocksThePointerUntilRelease) {
  Editor e;
  std::vector<std::pair<bool, bool>> cursor;
  IGraphicsHostHooks hooks;
  hooks.cursor = [&](bool hide, bool lock) { cursor.emplace_back(hide, lock); };
  e.g.SetHostHooks(hooks);
  struct Knob : IKnobControlBase {
    using IKnobControlBase::IKnobControlBase;
    void Draw(IGraphics&) override {}
  };
  auto* k = static_cast<Knob*>(e.g.AttachControl(new Knob(IRECT(0.f, 0.f, 50.f, 100.f), 0, IKnobControlBase::kVertical, 1.0)));
  k->SetValueFromDelegate(0.5);
  e.g.OnMouseDown(10.f, 50.f, kLeft);
  // In a 100 px tall vertical knob a 10 px upward drag moves the value from 0.5 to 0.6, and the
  // delegate's parameter follows.
  e.g.OnMouseDrag(10.f, 40.f, 0.f, -10.f, kLeft);  // up by a tenth of the height: +0.1
  e.g.OnMouseUp(10.f, 40.f, kLeft);
  EXPECT_EQ(cursor, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}));
  EXPECT_NEAR(k->GetValue(), 0.6, 1e-9);
  EXPECT_NEAR(e.delegate.Param(0).Value(), 0.6, 1e-9);
}

// Removing all controls during a press closes the open gesture; so does destroying the editor,
// which is why the second press sits in an inner scope that ends before the last check.
TEST(Input, ClosingTheEditorMidDragEndsTheGesture) {
  FakeEditorDelegate d(1);
  d.Param(0).InitDouble("p", 0.0, 0.0, 1.0, 0.01);
  std::vector<std::string> log;
  {
    IGraphics g(d, 100, 100);
    g.AttachControl(new LogControl(IRECT(0.f, 0.f, 50.f, 50.f), log, 0));
    g.OnMouseDown(10.f, 10.f, IMouseMod(true, false));
    g.RemoveAllControls();
    EXPECT_EQ(d.log, (std::vector<std::string>{"begin 0", "gesture-begin", "touched 0", "gesture-end", "end 0"}));
    d.log.clear();
    g.AttachControl(new LogControl(IRECT(0.f, 0.f, 50.f, 50.f), log, 0));
    g.OnMouseDown(10.f, 10.f, IMouseMod(true, false));
  }
  EXPECT_EQ(d.log, (std::vector<std::string>{"begin 0", "gesture-begin", "touched 0", "gesture-end", "end 0"}));
}
