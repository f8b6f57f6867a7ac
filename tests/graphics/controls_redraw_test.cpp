// The control list, values to and from the plug-in, and redrawing only what changed,
// checked call by call with the recording context.
#include <gtest/gtest.h>

#include "platform/plug/iparam.h"
#include "tests/graphics/graphics_fixture.h"

using namespace gfxtest;
using testsupport::FakeEditorDelegate;
using testsupport::RecordingGraphics;

namespace {

using Log = std::vector<std::string>;

// Fills its rectangle and names itself in the recording (as the fill's colour's red).
struct Box : IControl {
  Box(const IRECT& r, int id, int param = kNoParameter) : IControl(r, param), mId(id) {}
  void Draw(IGraphics& g) override { g.FillRect(IColor(255, mId, 0, 0), mRECT); }
  int mId;
};

std::vector<int> DrawnIds(const RecordingGraphics& g) {
  std::vector<int> ids;
  for (const auto& c : g.Named("FillRect")) ids.push_back(c.color.R);
  return ids;
}

struct Editor {
  FakeEditorDelegate delegate{3};
  RecordingGraphics g{delegate, 400, 300};
  IRECT region;
  Editor() {
    for (int i = 0; i < 3; ++i) delegate.Param(i).InitDouble("p", 0.0, 0.0, 10.0, 0.01);
  }
  bool Redraw() {
    g.Clear();
    return g.DrawDirty(region);
  }
};

}  // namespace

TEST(Redraw, OnlyTheDirtyRegionIsRedrawnWithEveryControlThatIntersectsIt) {
  Editor e;
  e.g.AttachControl(new Box(IRECT(0.f, 0.f, 400.f, 300.f), 1));  // background
  e.g.AttachControl(new Box(IRECT(10.f, 10.f, 50.f, 50.f), 2));
  auto* c3 = e.g.AttachControl(new Box(IRECT(40.f, 40.f, 90.f, 90.f), 3));
  e.g.AttachControl(new Box(IRECT(200.f, 200.f, 250.f, 250.f), 4));
  ASSERT_TRUE(e.Redraw());
  EXPECT_EQ(DrawnIds(e.g), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(e.region, IRECT(0.f, 0.f, 400.f, 300.f));
  EXPECT_FALSE(e.Redraw()) << "nothing changed";
  c3->SetDirty(false);
  ASSERT_TRUE(e.Redraw());
  EXPECT_EQ(DrawnIds(e.g), (std::vector<int>{1, 2, 3})) << "in list order; 4 is elsewhere";
  EXPECT_EQ(e.region, IRECT(40.f, 40.f, 90.f, 90.f));
  // The clip is reset to the region before each control draws.
  const auto clips = e.g.Named("PathClipRegion");
  ASSERT_EQ(clips.size(), 4u);  // three controls, then the overlays
  for (const auto& c : clips) EXPECT_EQ(c.nums, (std::vector<float>{0.f, 0.f, 0.f, 0.f}));
}

TEST(Redraw, AClipLeftByOneControlDoesNotNarrowTheNext) {
  ResourceDir res;
  testsupport::FakeEditorDelegate d;
  IGraphics g(d, 100, 100);
  struct Clipper : IControl {
    using IControl::IControl;
    void Draw(IGraphics& g) override { g.PathClipRegion(IRECT(0.f, 0.f, 1.f, 1.f)); }
  };
  g.AttachControl(new Clipper(IRECT(0.f, 0.f, 100.f, 100.f)));
  g.AttachControl(new IPanelControl(IRECT(0.f, 0.f, 100.f, 100.f), COLOR_WHITE));
  IRECT r;
  g.DrawDirty(r);
  EXPECT_EQ(Rgb(testsupport::PixelAt(g, 50, 50)), 0xFFFFFFu);
}

TEST(Redraw, MovedAndHiddenControlsLeaveNothingBehind) {
  FakeEditorDelegate d;
  IGraphics g(d, 100, 100);
  auto* panel = g.AttachControl(new IPanelControl(IRECT(0.f, 0.f, 10.f, 10.f), COLOR_WHITE));
  IRECT r;
  g.DrawDirty(r);
  panel->SetPosition(50.f, 50.f);
  g.DrawDirty(r);
  EXPECT_EQ(Rgb(testsupport::PixelAt(g, 5, 5)), 0u);
  EXPECT_EQ(Rgb(testsupport::PixelAt(g, 55, 55)), 0xFFFFFFu);
  EXPECT_EQ(r, IRECT(0.f, 0.f, 60.f, 60.f));
  panel->Hide(true);
  g.DrawDirty(r);
  EXPECT_EQ(Rgb(testsupport::PixelAt(g, 55, 55)), 0u);
}

TEST(Redraw, RegionIsInWholeDevicePixels) {
  FakeEditorDelegate d;
  IGraphics g(d, 100, 100, 60, 1.5f);
  auto* panel = g.AttachControl(new IPanelControl(IRECT(10.3f, 10.3f, 20.1f, 20.1f), COLOR_WHITE));
  IRECT r;
  g.DrawDirty(r);
  panel->SetDirty(false);
  g.DrawDirty(r);
  EXPECT_EQ(r, IRECT(15.f, 15.f, 31.f, 31.f));
}

TEST(Controls, ListByIndexTagAndParameter) {
  Editor e;
  auto* a = e.g.AttachControl(new Box(IRECT(), 1, 0), 7, "grp");
  auto* b = e.g.AttachControl(new Box(IRECT(), 2, 1));
  auto* c = e.g.AttachControl(new Box(IRECT(), 3, 0));
  EXPECT_EQ(e.g.NControls(), 3);
  EXPECT_EQ(e.g.GetControl(1), b);
  EXPECT_EQ(e.g.GetControl(3), nullptr);
  EXPECT_EQ(e.g.GetControl(-1), nullptr);
  EXPECT_EQ(e.g.GetControlWithTag(7), a);
  EXPECT_EQ(e.g.GetControlWithTag(8), nullptr);
  EXPECT_EQ(a->GetGroup(), "grp");
  EXPECT_EQ(e.g.GetControlIdx(c), 2);
  std::vector<IControl*> matched;
  e.g.ForMatchingControls([&](IControl& x) { matched.push_back(&x); }, 0);
  EXPECT_EQ(matched, (std::vector<IControl*>{a, c}));
  int all = 0;
  e.g.ForAllControls([&](IControl&) { ++all; });
  EXPECT_EQ(all, 3);
}

TEST(Controls, ValuesFromThePluginAreNotSentBack) {
  Editor e;
  auto* a = e.g.AttachControl(new Box(IRECT(0.f, 0.f, 10.f, 10.f), 1, 2));
  e.Redraw();
  e.g.SendParameterValueFromDelegate(2, 5.0, false);
  EXPECT_DOUBLE_EQ(a->GetValue(), 0.5);
  EXPECT_TRUE(a->IsDirty());
  EXPECT_TRUE(e.delegate.log.empty());
  e.g.SendParameterValueFromDelegate(2, 0.25, true);
  EXPECT_DOUBLE_EQ(a->GetValue(), 0.25);
}

TEST(Controls, SetDirtyWithActionSendsAndRunsTheAction) {
  Editor e;
  int actions = 0;
  auto* a = e.g.AttachControl(new Box(IRECT(0.f, 0.f, 10.f, 10.f), 1, 1));
  a->SetActionFunction([&](IControl*) { ++actions; });
  a->SetValue(0.75);
  a->SetDirty(false);
  EXPECT_TRUE(e.delegate.log.empty());
  a->SetDirty(true);
  EXPECT_EQ(e.delegate.log, (Log{"value 1 0.750000"}));
  EXPECT_EQ(actions, 1);
  a->SetValue(7.0);  // clamped
  EXPECT_DOUBLE_EQ(a->GetValue(), 1.0);
  e.delegate.Param(1).InitDouble("p", 2.5, 0.0, 10.0, 0.5);
  a->SetValueToDefault();
  EXPECT_DOUBLE_EQ(a->GetValue(), 0.25);
  EXPECT_EQ(e.delegate.log.back(), "value 1 0.250000");
}

TEST(Controls, DelegateMessageReachesTheTaggedControl) {
  Editor e;
  struct Rx : IControl {
    using IControl::IControl;
    void Draw(IGraphics&) override {}
    void OnDelegateMessage(int msg, int size, const void* data) override {
      got = std::to_string(msg) + ":" + std::string(static_cast<const char*>(data), size_t(size));
    }
    std::string got;
  };
  auto* rx = static_cast<Rx*>(e.g.AttachControl(new Rx(IRECT()), 6));
  e.g.SendControlMsgFromDelegate(6, 3, 4, "abcd");
  e.g.SendControlMsgFromDelegate(5, 3, 4, "wxyz");
  EXPECT_EQ(rx->got, "3:abcd");
}

TEST(Controls, InvalidUtf8IsDrawnRepaired) {
  Editor e;
  e.g.AttachControl(new ITextControl(IRECT(0.f, 0.f, 100.f, 20.f), "Gain \xC3\x28 \xFF dB"));
  e.Redraw();
  const auto texts = e.g.Named("DrawText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Gain \xEF\xBF\xBD( \xEF\xBF\xBD dB");
}

TEST(Controls, InvalidUtf8NeverReachesCairo) {
  ResourceDir res;
  FakeEditorDelegate d;
  IGraphics g(d, 200, 40);
  ASSERT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  const IText t(20.f, COLOR_WHITE, "Roboto-Regular", EAlign::Near, EVAlign::Top);
  IRECT bad(0.f, 0.f, 200.f, 40.f), good = bad;
  // Cairo stops at invalid UTF-8 and draws nothing; the repaired text measures as U+FFFD.
  const float wBad = g.MeasureText(t, "A\xFF", bad);
  const float wGood = g.MeasureText(t, "A\xEF\xBF\xBD", good);
  EXPECT_GT(wBad, 0.f);
  EXPECT_FLOAT_EQ(wBad, wGood);
  g.DrawText(t, "\xFF\xFE", IRECT(0.f, 0.f, 200.f, 40.f));
  int ink = 0;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 40; ++y) ink += Channel(testsupport::PixelAt(g, x, y), 16) > 0;
  EXPECT_GT(ink, 0);
}

TEST(Controls, DisabledBitmapControlsDrawAtTheDisabledWeight) {
  testsupport::TempDir dir;
  ResourceDir res(dir.Path());
  WriteStrip(dir / "sw.png", 10, 30, {0x111111, 0x222222, 0x333333});
  Editor e;
  auto* sw = static_cast<IBSwitchControl*>(e.g.AttachControl(new IBSwitchControl(5.f, 6.f, e.g.LoadBitmap("sw.png", 3), 0)));
  EXPECT_EQ(sw->GetRECT(), IRECT(5.f, 6.f, 15.f, 16.f));
  sw->SetDisabled(true);
  e.Redraw();
  auto bitmaps = e.g.Named("DrawBitmap");
  ASSERT_EQ(bitmaps.size(), 1u);
  EXPECT_EQ(bitmaps[0].nums, (std::vector<float>{5.f, 6.f, 15.f, 16.f, 1.f, kDisabledBlendWeight}));
  EXPECT_EQ(bitmaps[0].text, "sw.png");
}

TEST(Controls, SwitchStepsThroughItsStatesAndButtonsPressAndRelease) {
  testsupport::TempDir dir;
  ResourceDir res(dir.Path());
  WriteStrip(dir / "sw.png", 10, 30, {0x111111, 0x222222, 0x333333});
  Editor e;
  auto* sw = e.g.AttachControl(new IBSwitchControl(0.f, 0.f, e.g.LoadBitmap("sw.png", 3), 0));
  const IMouseMod left(true, false);
  std::vector<double> values;
  for (int i = 0; i < 4; ++i) {
    e.g.OnMouseDown(5.f, 5.f, left);
    e.g.OnMouseUp(5.f, 5.f, left);
    values.push_back(sw->GetValue());
  }
  EXPECT_EQ(values, (std::vector<double>{0.5, 1.0, 0.0, 0.5}));
  int pressed = 0;
  auto* button = e.g.AttachControl(new IBButtonControl(50.f, 0.f, e.g.LoadBitmap("sw.png", 3), [&](IControl*) { ++pressed; }));
  e.g.OnMouseDown(55.f, 5.f, left);
  EXPECT_EQ(pressed, 1);
  EXPECT_DOUBLE_EQ(button->GetValue(), 1.0);
  e.g.OnMouseUp(55.f, 5.f, left);
  EXPECT_DOUBLE_EQ(button->GetValue(), 0.0);
  EXPECT_EQ(pressed, 1);
}

TEST(Controls, BitmapFrameForValue) {
  testsupport::TempDir dir;
  ResourceDir res(dir.Path());
  WriteStrip(dir / "k.png", 4, 44, std::vector<uint32_t>(11, 0x101010));
  Editor e;
  IBitmapControl c(0.f, 0.f, e.g.LoadBitmap("k.png", 11));
  struct Case {
    double v;
    int frame;
  } cases[] = {{0.0, 1}, {0.04, 1}, {0.05, 2}, {0.5, 6}, {0.96, 11}, {1.0, 11}, {-3.0, 1}, {7.0, 11}};
  for (const Case& k : cases) EXPECT_EQ(c.FrameForValue(k.v), k.frame) << k.v;
  IBitmapControl single(0.f, 0.f, IBitmap());
  EXPECT_EQ(single.FrameForValue(0.7), 1);
}

TEST(Controls, TooltipsShowAfterARestAndClearOnMovement) {
  Editor e;
  auto* a = e.g.AttachControl(new Box(IRECT(0.f, 0.f, 100.f, 100.f), 1));
  a->SetTooltip("Filter type");
  const auto tooltipDrawn = [&] {
    e.Redraw();
    for (const auto& c : e.g.Named("DrawText"))
      if (c.text == "Filter type") return true;
    return false;
  };
  e.g.OnMouseOver(10.f, 10.f, IMouseMod());
  for (int i = 0; i < 60; ++i) e.g.OnIdle();
  EXPECT_FALSE(tooltipDrawn()) << "tooltips are off";
  e.g.EnableTooltips(true);
  e.g.EnableTooltips(true);  // no change, nothing happens
  for (int i = 0; i < 60; ++i) e.g.OnIdle();
  EXPECT_TRUE(tooltipDrawn());
  e.g.OnMouseOver(11.f, 10.f, IMouseMod());
  EXPECT_FALSE(tooltipDrawn());
  e.g.OnIdle();
  EXPECT_FALSE(tooltipDrawn()) << "a short rest is not enough";
}

TEST(Controls, FilePromptsAndUrlsGoThroughTheHostHooks) {
  Editor e;
  std::string path = "stale";
  EXPECT_FALSE(e.g.PromptForFile(path, "/tmp", EFileAction::Open, "wav aif"));
  EXPECT_TRUE(path.empty());
  EXPECT_FALSE(e.g.OpenURL("https://example.invalid/"));
  IGraphicsHostHooks hooks;
  std::string asked;
  hooks.promptForFile = [&](std::string& p, const std::string& folder, EFileAction a, const std::string& ext) {
    asked = folder + "|" + (a == EFileAction::Save ? "save" : "open") + "|" + ext;
    p = "/tmp/out.ref";
    return true;
  };
  hooks.openURL = [&](const std::string& url) { return url == "https://example.invalid/"; };
  e.g.SetHostHooks(hooks);
  EXPECT_TRUE(e.g.PromptForFile(path, "/tmp", EFileAction::Save, "ref"));
  EXPECT_EQ(path, "/tmp/out.ref");
  EXPECT_EQ(asked, "/tmp|save|ref");
  EXPECT_TRUE(e.g.OpenURL("https://example.invalid/"));
}
