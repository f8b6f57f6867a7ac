// The popup menu, the text field and message boxes, driven by injected events alone; where
// to click is read from what the recording context saw drawn.
#include <gtest/gtest.h>

#include "platform/plug/iparam.h"
#include "tests/graphics/graphics_fixture.h"

using namespace gfxtest;
using testsupport::FakeEditorDelegate;
using testsupport::RecordingGraphics;

namespace {

using Log = std::vector<std::string>;
// The single modifier used for every injected press, release and double click in these tests; it
// is built with its first flag set and its second clear.
const IMouseMod kLeft(true, false);

// Each test, and each case of a table test, builds its own Editor, so no menu, text field or
// message box stays open from one case into the next. Member order matters: g is given delegate,
// so delegate is declared before it.
struct Editor {
  ResourceDir res;
  // Three parameters, indices 0 to 2, each set up in the constructor below.
  FakeEditorDelegate delegate{3};
  // A 600 by 400 editor; the "outside" points used by the dismissal tests, such as 500,350, lie
  // inside it but away from the control and the menu.
  RecordingGraphics g{delegate, 600, 400};
  Log log;
  LogControl* control;
  IPopupMenu menu{"main"};
  Editor() {
    g.SetAlsoDraw(true);
    g.SetShowMessageBoxes(true);
    g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
    // The popup menu's rows use the Roboto face loaded just above, so a drawn row can be matched
    // by its DrawText text.
    g.AttachPopupMenuControl(IText(19.f, COLOR_BLACK, "Roboto-Regular", EAlign::Center, EVAlign::Top), IRECT());
    g.AttachTextEntryControl();
    // A real parameter whose value prints with one decimal, as "440.0" in the text-field test
    // shows; the text filter keeps digits, '.', '-', '+', 'k' and 'K' for it.
    delegate.Param(0).InitDouble("Freq", 1000.0, 20.0, 20000.0, 0.1);
    // Three enum values with display texts; PromptUserInput offers a menu of these texts rather
    // than a text field.
    delegate.Param(1).InitEnum("Mode", 0, 3);
    delegate.Param(1).SetDisplayText(0, "Peak");
    delegate.Param(1).SetDisplayText(1, "RMS");
    delegate.Param(1).SetDisplayText(2, "EBU");
    // An integer parameter; typed text for it keeps only digits, '-' and '+'.
    delegate.Param(2).InitInt("Count", 2, -10, 10);
    // control is the pointer AttachControl returns, bound to parameter 0. Its rectangle holds
    // 30,30, the point OpenOnPress presses, and it appends what it sees to log.
    control = static_cast<LogControl*>(g.AttachControl(new LogControl(IRECT(20.f, 20.f, 120.f, 40.f), log, 0)));
    // The submenu's rows are reported as sub:0 for "Sub A" and sub:1 for "Sub B".
    auto* sub = new IPopupMenu("sub");
    sub->AddItem("Sub A");
    sub->AddItem("Sub B");
    // Choices are reported by index in "main", so "Two" comes back as main:1. The separator, the
    // disabled "Off" and the submenu parent "More" can never be reported.
    menu.AddItem("One", -1, IPopupMenu::Item::kChecked);
    menu.AddItem("Two");
    menu.AddSeparator();
    menu.AddItem("Off", -1, IPopupMenu::Item::kDisabled);
    menu.AddItem("More", sub);
  }
  // Clearing the recording before a full dirty redraw leaves g.calls holding just the latest
  // frame, so Where and the call scans see what is on screen now.
  void Redraw() {
    g.Clear();
    g.SetAllControlsDirty();
    IRECT r;
    g.DrawDirty(r);
  }
  // Centre of the last drawn text `text`; fails the test when it was not drawn.
  std::pair<float, float> Where(const std::string& text) {
    Redraw();
    // The search runs from the back, so if the text was drawn more than once, the last drawing
    // wins.
    for (auto it = g.calls.rbegin(); it != g.calls.rend(); ++it)
      if (it->name == "DrawText" && it->text == text)
        return {0.5f * (it->nums[0] + it->nums[2]) + 4.f, 0.5f * (it->nums[1] + it->nums[3])};
    // The failure is non-fatal, so the test goes on; -1,-1 lets a caller stop it with ASSERT_GE,
    // as the submenu test does.
    ADD_FAILURE() << "\"" << text << "\" was not drawn";
    return {-1.f, -1.f};
  }
  // A press and a release at the same point, with no drag between them.
  void Click(const std::pair<float, float>& p) {
    g.OnMouseDown(p.first, p.second, kLeft);
    g.OnMouseUp(p.first, p.second, kLeft);
  }
  // The menu opens from the press handler inside the control's own rectangle. The release that
  // follows at the same point is the menu's, not the control's.
  void OpenOnPress() {
    control->onDown = [this](LogControl& c) { g.CreatePopupMenu(c, menu, c.GetRECT()); };
    g.OnMouseDown(30.f, 30.f, kLeft);
    g.OnMouseUp(30.f, 30.f, kLeft);
  }
};

}  // namespace

TEST(PopupMenu, OpensOnPressSwallowsTheReleaseAndReportsTheChoice) {
  Editor e;
  e.OpenOnPress();
  EXPECT_TRUE(e.g.PopupMenuIsOpen());
  EXPECT_TRUE(e.g.WantsKeyboard());
  // Only the press reached the control; the release went to the newly opened menu.
  EXPECT_EQ(e.log, (Log{"down 30 30"})) << "the release belongs to the menu";
  // The press on a parameter control still ends its gesture.
  EXPECT_EQ(e.delegate.log, (Log{"begin 0", "gesture-begin", "touched 0", "gesture-end", "end 0"}));
  // Where redraws first, so the row is located in the open menu's current frame.
  e.Click(e.Where("Two"));
  EXPECT_FALSE(e.g.PopupMenuIsOpen());
  EXPECT_EQ(e.log.back(), "popup main:1");
}

TEST(PopupMenu, SubmenuOpensBesideItsItemAndReportsItself) {
  Editor e;
  e.OpenOnPress();
  const auto more = e.Where("More");
  // Hovering over the parent row opens the submenu; the following Where redraws and finds its
  // rows.
  e.g.OnMouseOver(more.first, more.second, IMouseMod());
  const auto subB = e.Where("Sub B");
  ASSERT_GE(subB.first, 0.f);
  // Beside: the submenu starts right of the main menu's rows.
  const auto one = e.Where("One");
  EXPECT_GT(subB.first, one.first);
  e.Click(subB);
  EXPECT_EQ(e.log.back(), "popup sub:1");
  // A choice made in the submenu leaves the main menu's chosen index at -1.
  EXPECT_EQ(e.menu.GetChosenItemIdx(), -1);
}

TEST(PopupMenu, DismissalReportsNull) {
  struct Case {
    const char* what;
    std::function<void(Editor&)> dismiss;
  } cases[] = {
      {"click outside", [](Editor& e) { e.Click({500.f, 350.f}); }},
      {"Escape", [](Editor& e) { EXPECT_TRUE(e.g.OnKeyDown(kVK_ESCAPE, IMouseMod())); }},
  };
  for (const Case& k : cases) {
    Editor e;
    e.OpenOnPress();
    // Each dismissal runs on a fresh editor whose menu is already open.
    k.dismiss(e);
    EXPECT_FALSE(e.g.PopupMenuIsOpen()) << k.what;
    EXPECT_EQ(e.log.back(), "popup null") << k.what;
  }
}

TEST(PopupMenu, DisabledItemsAndSeparatorsCannotBeChosen) {
  Editor e;
  e.OpenOnPress();
  e.Click(e.Where("Off"));
  EXPECT_TRUE(e.g.PopupMenuIsOpen());
  // Paths name items by text and use '>' to step into a submenu. Disabled items, submenu parents
  // and unknown items all return false.
  EXPECT_FALSE(e.g.ChoosePopupMenuItem("Off"));
  EXPECT_FALSE(e.g.ChoosePopupMenuItem("More"));  // a submenu is no choice
  EXPECT_FALSE(e.g.ChoosePopupMenuItem("More>Nothing"));
  EXPECT_TRUE(e.g.ChoosePopupMenuItem("More>Sub A"));
  EXPECT_EQ(e.log.back(), "popup sub:0");
}

TEST(PopupMenu, KeyboardMovesAndChooses) {
  Editor e;
  e.OpenOnPress();
  // Three Downs pass One, Two and More, skipping the separator and the disabled row.
  for (int key : {kVK_DOWN, kVK_DOWN, kVK_DOWN, kVK_RIGHT, kVK_DOWN, kVK_DOWN, kVK_RETURN})
    e.g.OnKeyDown(key, IMouseMod());
  // Down: One, Two, More (the separator and the disabled item are skipped); Right opens
  // the submenu; Down twice: Sub A, Sub B.
  EXPECT_EQ(e.log.back(), "popup sub:1");
}

TEST(PopupMenu, CheckedItemShowsACheckMark) {
  Editor e;
  e.OpenOnPress();
  const auto one = e.Where("One");
  const auto two = e.Where("Two");
  int marksOnOne = 0, marksOnTwo = 0;
  // Each check mark is a path of three points; find the rows its first point is in.
  const auto& calls = e.g.calls;
  // The bound i + 3 < size keeps calls[i + 3] in range, and since it is an addition it cannot
  // underflow on a short recording. A mark is a PathMoveTo at i and a PathStroke at i + 3.
  for (size_t i = 0; i + 3 < calls.size(); ++i) {
    if (calls[i].name != "PathMoveTo" || calls[i + 3].name != "PathStroke") continue;
    const float y = calls[i].nums[1];
    // A mark counts for a row when its starting y lies within 8 units of that row's centre.
    if (std::abs(y - one.second) < 8.f) ++marksOnOne;
    if (std::abs(y - two.second) < 8.f) ++marksOnTwo;
  }
  EXPECT_EQ(marksOnOne, 1);
  EXPECT_EQ(marksOnTwo, 0);
}

TEST(PopupMenu, OtherInputWaitsWhileItIsOpen) {
  Editor e;
  e.OpenOnPress();
  e.log.clear();
  // The wheel over the control while the menu is open must leave no entry in the log.
  e.g.OnMouseWheel(30.f, 30.f, IMouseMod(), 1.f);
  e.g.OnMouseDoubleClick(500.f, 350.f, kLeft);  // a press outside: dismisses, reaches nothing else
  EXPECT_EQ(e.log, (Log{"popup null"}));
}

TEST(PromptUserInput, ParameterWithDisplayTextsGetsAMenuOfThem) {
  Editor e;
  // Rebinding the control to Mode, the enum with display texts, is what makes PromptUserInput open
  // a menu.
  e.control->SetParamIdx(1);
  e.control->SetValue(e.delegate.Param(1).ToNormalized(1.0));  // RMS
  e.g.PromptUserInput(*e.control, e.control->GetRECT(), 0);
  ASSERT_TRUE(e.g.PopupMenuIsOpen());
  const IPopupMenu* m = e.g.GetOpenPopupMenu();
  ASSERT_EQ(m->NItems(), 3);
  EXPECT_STREQ(m->GetItemText(2), "EBU");
  // The row of the current value, RMS at index 1, is the checked one.
  EXPECT_TRUE(m->GetItem(1)->GetChecked());
  EXPECT_FALSE(m->GetItem(0)->GetChecked());
  e.Click(e.Where("EBU"));
  // Choosing EBU, the last of the three values, sets the control to the top of its normalised
  // range, 1.0, and the parameter's integer value to 2.
  EXPECT_EQ(e.log, (Log{"value 1.0000"}));
  EXPECT_EQ(e.delegate.log, (Log{"begin 1", "value 1 1.000000", "end 1"}));
  EXPECT_EQ(e.delegate.Param(1).Int(), 2);
}

TEST(PromptUserInput, OtherParametersGetATextFieldWithTheirValue) {
  Editor e;
  e.control->SetValue(e.delegate.Param(0).ToNormalized(440.0));
  // Called with an empty rectangle, and the field still opens.
  e.g.PromptUserInput(*e.control, IRECT(), 0);
  ASSERT_TRUE(e.g.TextEntryIsOpen());
  EXPECT_EQ(e.g.TextEntryText(), "440.0");
  // The initial text arrives selected, so typing replaces it. "2k5" is then read as 2500, as the
  // last check shows.
  e.g.OnTextInput("2k5");
  EXPECT_EQ(e.g.TextEntryText(), "2k5") << "typing replaces the selected initial text";
  EXPECT_TRUE(e.g.OnKeyDown(kVK_RETURN, IMouseMod()));
  EXPECT_FALSE(e.g.TextEntryIsOpen());
  EXPECT_EQ(e.delegate.log.front(), "begin 0");
  EXPECT_EQ(e.delegate.log.back(), "end 0");
  EXPECT_NEAR(e.delegate.Param(0).Value(), 2500.0, 1e-9);
}

TEST(TextEntry, FiltersByParameterKind) {
  struct Case {
    int param;
    const char* typed;
    const char* kept;
  } cases[] = {
      {0, "12.5kHz-x+K", "12.5k-+K"},         // real: digits . - + k K
      {2, "-12.5k+3", "-125+3"},              // integer: digits - +
      {kNoParameter, "Any text, ünï!", "Any text, ünï!"},
  };
  for (const Case& k : cases) {
    Editor e;
    // An empty initial text and a maximum length of 40, so the filter alone decides what is kept.
    e.g.CreateTextEntry(*e.control, IText(), IRECT(10.f, 10.f, 100.f, 30.f), "", 0, k.param, 40);
    e.g.OnTextInput(k.typed);
    EXPECT_EQ(e.g.TextEntryText(), k.kept) << k.typed;
  }
}

TEST(TextEntry, MaximumLengthCountsCharacters) {
  Editor e;
  // A limit of 4 counts characters, not bytes: "äöüß" is eight UTF-8 bytes but four characters, so
  // "xyz" is dropped.
  e.g.CreateTextEntry(*e.control, IText(), IRECT(10.f, 10.f, 100.f, 30.f), "", 0, kNoParameter, 4);
  e.g.OnTextInput("äöüßxyz");
  EXPECT_EQ(e.g.TextEntryText(), "äöüß");
  // Backspace removes one whole character, the two bytes of 'ß'.
  e.g.OnKeyDown(kVK_BACK, IMouseMod());
  EXPECT_EQ(e.g.TextEntryText(), "äöü");
}

TEST(TextEntry, EnterAndClickOutsideCommitEscapeCancels) {
  struct Case {
    const char* what;
    std::function<void(Editor&)> close;
    bool commits;
  } cases[] = {
      {"Enter", [](Editor& e) { e.g.OnKeyDown(kVK_RETURN, IMouseMod()); }, true},
      {"click outside", [](Editor& e) { e.Click({500.f, 300.f}); }, true},
      {"Escape", [](Editor& e) { e.g.OnKeyDown(kVK_ESCAPE, IMouseMod()); }, false},
  };
  for (const Case& k : cases) {
    Editor e;
    e.g.CreateTextEntry(*e.control, IText(), IRECT(10.f, 10.f, 100.f, 30.f), "old", 0, kNoParameter, 20);
    // The click inside the field leaves it open, so " new" is appended to "old" rather than
    // replacing it.
    e.Click({50.f, 20.f});  // inside: places the caret at the end, the field stays
    EXPECT_TRUE(e.g.TextEntryIsOpen());
    e.g.OnTextInput(" new");
    k.close(e);
    EXPECT_FALSE(e.g.TextEntryIsOpen()) << k.what;
    // Enter and a click outside commit "old new" to the control; Escape leaves the log empty.
    EXPECT_EQ(e.log, k.commits ? Log{"text old new"} : Log{}) << k.what;
  }
}

TEST(TextEntry, OneAtATime) {
  Editor e;
  e.g.CreateTextEntry(*e.control, IText(), IRECT(10.f, 10.f, 100.f, 30.f), "first", 0, kNoParameter, 20);
  // While the first field is open, the second request is ignored.
  e.g.CreateTextEntry(*e.control, IText(), IRECT(10.f, 50.f, 100.f, 70.f), "second", 0, kNoParameter, 20);
  EXPECT_EQ(e.g.TextEntryText(), "first");
}

TEST(TextEntry, FieldIsDrawnWithTheStylesEntryColours) {
  Editor e;
  IText style(12.f, COLOR_WHITE, "Roboto-Regular");
  style.mTextEntryBGColor = IColor(255, 1, 2, 3);
  style.mTextEntryFGColor = IColor(255, 4, 5, 6);
  e.g.CreateTextEntry(*e.control, style, IRECT(10.f, 10.f, 100.f, 30.f), "12", 0, kNoParameter, 20);
  // Called only for its redraw, so the scan below sees the field's frame.
  e.Where("12");
  bool bg = false, fg = false;
  for (const auto& c : e.g.calls) {
    if (c.name == "FillRect" && c.color == style.mTextEntryBGColor) bg = true;
    if (c.name == "DrawText" && c.text == "12" && c.color == style.mTextEntryFGColor) fg = true;
  }
  EXPECT_TRUE(bg);
  EXPECT_TRUE(fg);
}

TEST(MessageBox, BlocksOtherInputUntilAnsweredAndQueuesTheNext) {
  Editor e;
  std::vector<int> answers;
  // The second box waits behind the first; each answer goes to its own callback.
  e.g.ShowMessageBoxAsync("First text", "One", kMB_YESNO, [&](EMsgBoxResult r) { answers.push_back(r); });
  e.g.ShowMessageBoxAsync("Second text", "Two", kMB_OK, [&](EMsgBoxResult r) { answers.push_back(r); });
  EXPECT_EQ(e.g.OpenMessageBoxTitle(), "One");
  // Neither the click on the control beneath the box nor the wheel below may reach the control.
  e.Click({30.f, 30.f});  // on the control, under the box
  e.g.OnMouseWheel(30.f, 30.f, IMouseMod(), 1.f);
  EXPECT_TRUE(e.log.empty());
  EXPECT_TRUE(e.g.WantsKeyboard());
  e.Click(e.Where("No"));
  EXPECT_EQ(answers, (std::vector<int>{kNO}));
  EXPECT_EQ(e.g.OpenMessageBoxText(), "Second text");
  // Return answers the OK-only second box with kOK.
  EXPECT_TRUE(e.g.OnKeyDown(kVK_RETURN, IMouseMod()));
  EXPECT_EQ(answers, (std::vector<int>{kNO, kOK}));
  EXPECT_FALSE(e.g.MessageBoxIsOpen());
  // With no box left open, input reaches the control again.
  e.Click({30.f, 30.f});
  EXPECT_EQ(e.log, (Log{"down 30 30", "up 30 30"}));
}

TEST(MessageBox, EnterAndEscapeAnswerByType) {
  struct Case {
    EMsgBoxType type;
    int enter, escape;
  } cases[] = {{kMB_OK, kOK, kOK}, {kMB_OKCANCEL, kOK, kCANCEL}, {kMB_YESNO, kYES, kNO}};
  for (const Case& k : cases) {
    Editor e;
    std::vector<int> answers;
    const auto keep = [&](EMsgBoxResult r) { answers.push_back(r); };
    // Two boxes are queued, so Enter answers the first and Escape the second.
    e.g.ShowMessageBoxAsync("t", "", k.type, keep);
    e.g.ShowMessageBoxAsync("t", "", k.type, keep);
    e.g.OnKeyDown(kVK_RETURN, IMouseMod());
    e.g.OnKeyDown(kVK_ESCAPE, IMouseMod());
    EXPECT_EQ(answers, (std::vector<int>{k.enter, k.escape})) << k.type;
  }
}

TEST(MessageBox, LongTextIsWrappedInsideTheEditor) {
  Editor e;
  std::string text;
  // Sixty repeats give 300 characters, too long for one line across 600 units.
  for (int i = 0; i < 60; ++i) text += "word ";
  e.g.ShowMessageBox((text + "\nSecond paragraph").c_str(), "About", kMB_OK);
  e.Where("About");
  int lines = 0;
  for (const auto& c : e.g.Named("DrawText")) {
    // rfind(prefix, 0) == 0 tests whether the line starts with "word". Other drawn texts, such as
    // the title and the button, are skipped.
    if (c.text.rfind("word", 0) != 0 && c.text != "Second paragraph") continue;
    ++lines;
    EXPECT_GE(c.nums[0], 0.f);
    // Each wrapped line stays within the editor's width of 600.
    EXPECT_LE(c.nums[2], 600.f);
  }
  EXPECT_GE(lines, 4);
}

TEST(MessageBox, UnansweredBoxHearsNoResultWhenTheEditorCloses) {
  std::vector<int> answers;
  {
    // When the editor goes out of scope with the box still open, the callback receives kNoResult.
    Editor e;
    e.g.ShowMessageBoxAsync("t", "", kMB_OK, [&](EMsgBoxResult r) { answers.push_back(r); });
  }
  EXPECT_EQ(answers, (std::vector<int>{kNoResult}));
}
