// The control list, values to and from the plug-in, and redrawing only what changed,
// checked call by call with the recording context.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/plug/iparam.h"
#include "tests/graphics/graphics_fixture.h"

using namespace gfxtest;
using testsupport::FakeEditorDelegate;
using testsupport::RecordingGraphics;

namespace {

using Log = std::vector<std::string>;

// Fills its rectangle and names itself in the recording (as the fill's colour's red).
struct Box : IControl {
  // The id is read back from the fill's red channel by DrawnIds, so the tests keep ids within
  // 0..255 (1 to 4 here).
  Box(const IRECT& r, int id, int param = kNoParameter) : IControl(r, param), mId(id) {}
  void Draw(IGraphics& g) override { g.FillRect(IColor(255, mId, 0, 0), mRECT); }
  int mId;
};

// Gives the red channel of each recorded FillRect, in recording order. With only Box controls
// attached, this is the order in which the redraw visited them, and a control outside the redrawn
// area is absent.
std::vector<int> DrawnIds(const RecordingGraphics& g) {
  std::vector<int> ids;
  for (const auto& c : g.Named("FillRect")) ids.push_back(c.color.R);
  return ids;
}

// Three parameters, each 0..10 in steps of 0.01 and starting at 0, so a plain value of 5
// normalises to 0.5 and a default of 2.5 to 0.25.
struct Editor {
  FakeEditorDelegate delegate{3};
  RecordingGraphics g{delegate, 400, 300};
  IRECT region;
  Editor() {
    for (int i = 0; i < 3; ++i) delegate.Param(i).InitDouble("p", 0.0, 0.0, 10.0, 0.01);
  }
  // Clears the recording first so the checks see only this redraw's calls. Returns whether
  // anything was drawn and leaves the drawn area in region.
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
  // The first redraw after attaching draws every control, so the region is the whole 400 x 300
  // editor.
  ASSERT_TRUE(e.Redraw());
  EXPECT_EQ(DrawnIds(e.g), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(e.region, IRECT(0.f, 0.f, 400.f, 300.f));
  EXPECT_FALSE(e.Redraw()) << "nothing changed";
  // Marks 3 (40..90) dirty. The background covers it and 2 (10..50) overlaps it on 40..50, so both
  // are drawn again, while 4 at 200..250 does not meet it.
  c3->SetDirty(false);
  ASSERT_TRUE(e.Redraw());
  EXPECT_EQ(DrawnIds(e.g), (std::vector<int>{1, 2, 3})) << "in list order; 4 is elsewhere";
  EXPECT_EQ(e.region, IRECT(40.f, 40.f, 90.f, 90.f));
  // The clip is reset to the region before each control draws.
  const auto clips = e.g.Named("PathClipRegion");
  ASSERT_EQ(clips.size(), 3u);  // one for each control (no overlay is open)
  // Each clip is the argumentless reset, recorded as an empty rectangle, which restores the whole
  // region instead of naming its bounds.
  for (const auto& c : clips) EXPECT_EQ(c.nums, (std::vector<float>{0.f, 0.f, 0.f, 0.f}));
}

// Clipper leaves a 1 x 1 clip behind. If that clip carried over, the white panel drawn next could
// touch only pixel (0, 0), so white at (50, 50) shows the clip was reset between controls.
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
  // Moving the panel from 0..10 to 50..60 must clear its old place to the black ground and draw
  // the new one, so the region is their union, 0..60 on both axes.
  panel->SetPosition(50.f, 50.f);
  g.DrawDirty(r);
  EXPECT_EQ(Rgb(testsupport::PixelAt(g, 5, 5)), 0u);
  EXPECT_EQ(Rgb(testsupport::PixelAt(g, 55, 55)), 0xFFFFFFu);
  EXPECT_EQ(r, IRECT(0.f, 0.f, 60.f, 60.f));
  // Hiding marks the panel's last area, which the next redraw clears.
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
  // At scale 1.5 the panel's 10.3..20.1 spans device 15.45..30.15, widened outwards to whole
  // pixels 15..31, since the region is reported in device pixels.
  EXPECT_EQ(r, IRECT(15.f, 15.f, 31.f, 31.f));
}

namespace {

// Fills its rectangle in a shade set by its value, with a slanted anti-aliased line inside
// it, and counts its draws.
struct Shade : IControl {
  // mAlpha sets only the fill's opacity; the slanted line over it stays opaque.
  Shade(const IRECT& r, uint8_t alpha) : IControl(r), mAlpha(alpha) {}
  void Draw(IGraphics& g) override {
    ++draws;
    // Value 0..1 maps to a shade of 40..240: 0.8 gives 40 + 160 = 200, and 0.3 gives 100.
    const auto v = uint8_t(40 + 200 * GetValue());
    g.FillRect(IColor(mAlpha, v, 255 - v, 90), mRECT);
    g.DrawLine(IColor(255, 250, 250, 30), mRECT.L + 2.f, mRECT.B - 2.f, mRECT.R - 2.f, mRECT.T + 2.f, nullptr, 1.7f);
  }
  uint8_t mAlpha;
  // Counts Draw calls; tests zero it after the first full redraw to see which controls a partial
  // redraw reaches.
  int draws = 0;
};

// A 400 x 300 editor: a background with a diagonal line across the whole of it, two small
// controls in opposite corners, a translucent one over part of the first, and a large
// one between them.
struct Scene {
  FakeEditorDelegate d;
  IGraphics g;
  Shade *bg, *left, *over, *middle, *right;
  // Controls are attached in list order, which the redraw follows. over, at half opacity, is drawn
  // after left and lets it show through, and left and right have fractional edges.
  explicit Scene(float scale) : g(d, 400, 300, 60, scale) {
    bg = Add(IRECT(0.f, 0.f, 400.f, 300.f), 255);
    left = Add(IRECT(10.3f, 10.3f, 60.6f, 60.6f), 255);
    over = Add(IRECT(40.f, 40.f, 100.f, 100.f), 128);
    middle = Add(IRECT(150.f, 100.f, 250.f, 200.f), 255);
    right = Add(IRECT(330.5f, 230.5f, 390.f, 290.f), 255);
  }
  // Returns the attached control so the test can set its value and read its draw count later.
  Shade* Add(const IRECT& r, uint8_t alpha) {
    auto* s = new Shade(r, alpha);
    g.AttachControl(s);
    return s;
  }
};

// Sizes and strides must match; then every byte of the stride x height rows is compared, row
// padding included.
bool SamePixels(const IGraphics& a, const IGraphics& b) {
  const ISurfaceInfo sa = a.GetSurface(), sb = b.GetSurface();
  if (sa.width != sb.width || sa.height != sb.height || sa.stride != sb.stride) return false;
  return std::equal(sa.pixels, sa.pixels + size_t(sa.stride) * size_t(sa.height), sb.pixels);
}

}  // namespace

TEST(Redraw, DirtyControlsFarApartAreRedrawnAloneWithTheFullRedrawsPixels) {
  struct Case {
    float scale;
    IRECT region;  // device pixels: the union of the two areas
  };
  // Each region is the union of left (10.3..60.6) and right (330.5..390 by 230.5..290), scaled and
  // widened to whole pixels. At 1.5, 10.3 x 1.5 = 15.45 becomes 15, and 390 x 1.5 = 585.
  const Case cases[] = {
      {1.f, IRECT(10.f, 10.f, 390.f, 290.f)},
      {1.5f, IRECT(15.f, 15.f, 585.f, 435.f)},
      {2.f, IRECT(20.f, 20.f, 780.f, 580.f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Scene a(c.scale);
    IRECT region;
    ASSERT_TRUE(a.g.DrawDirty(region));
    // Counts from the full first redraw are dropped, so only the partial redraw is counted.
    a.middle->draws = a.over->draws = 0;
    a.left->SetValue(0.8);
    a.left->SetDirty(false);
    a.right->SetValue(0.3);
    a.right->SetDirty(false);
    ASSERT_TRUE(a.g.DrawDirty(region));
    EXPECT_EQ(region, c.region) << "the host still gets the union";
    EXPECT_EQ(a.middle->draws, 0) << "nothing between the two areas is drawn";
    EXPECT_EQ(a.over->draws, 1) << "what lies over a dirty control is drawn again";

    // A fresh scene given the same values before its first redraw draws everything once, and the
    // partial redraw must leave exactly its bytes.
    Scene full(c.scale);
    full.left->SetValue(0.8);
    full.right->SetValue(0.3);
    ASSERT_TRUE(full.g.DrawDirty(region));
    EXPECT_TRUE(SamePixels(a.g, full.g));
  }
}

TEST(Redraw, WhatAnOpaquePanelHidesWhollyIsNotDrawn) {
  struct Case {
    const char* name;
    float scale;
    IRECT panel;
    uint8_t alpha;
    bool hidden;
    IRECT dirty;
    int groundDraws;  // of the control under the panel
  };
  // groundDraws is 0 only where the visible opaque panel covers the dirty area in whole device
  // pixels. At 1.5, the dirty 50..150 starts at device 75, the panel's own edge. In "over its
  // edge", 40 lies outside the panel. In the half-covered case at 1.5, 50.3 and 50.4 become 75.45
  // and 75.6, inside pixel 75, which the panel covers only in part. Alpha 254 or hiding lets the
  // ground show.
  const Case cases[] = {
      {"inside", 1.f, IRECT(50.f, 50.f, 350.f, 250.f), 255, false, IRECT(100.f, 100.f, 150.f, 150.f), 0},
      {"inside, scaled", 1.5f, IRECT(50.f, 50.f, 350.f, 250.f), 255, false, IRECT(50.f, 100.f, 150.f, 150.f), 0},
      {"over its edge", 1.f, IRECT(50.f, 50.f, 350.f, 250.f), 255, false, IRECT(40.f, 100.f, 150.f, 150.f), 1},
      {"on a half-covered pixel", 1.5f, IRECT(50.3f, 50.f, 350.f, 250.f), 255, false,
       IRECT(50.4f, 100.f, 150.f, 150.f), 1},
      {"translucent", 1.f, IRECT(50.f, 50.f, 350.f, 250.f), 254, false, IRECT(100.f, 100.f, 150.f, 150.f), 1},
      {"hidden", 1.f, IRECT(50.f, 50.f, 350.f, 250.f), 255, true, IRECT(100.f, 100.f, 150.f, 150.f), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct PanelScene {
      FakeEditorDelegate d;
      IGraphics g;
      Shade* ground = new Shade(IRECT(0.f, 0.f, 400.f, 300.f), 255);
      Shade* top;
      // ground, the panel and top are attached in that order. top, at alpha 160, needs what lies
      // under it drawn again unless the panel hides it.
      PanelScene(const Case& c) : g(d, 400, 300, 60, c.scale), top(new Shade(c.dirty, 160)) {
        g.AttachControl(ground);
        // The panel is hidden right after attaching when the case asks, and its pointer is not
        // kept.
        g.AttachControl(new IPanelControl(c.panel, IColor(c.alpha, 30, 60, 200)))->Hide(c.hidden);
        g.AttachControl(top);
      }
    };
    PanelScene a(c);
    IRECT region;
    ASSERT_TRUE(a.g.DrawDirty(region));
    // Only the ground's draws during the partial redraw are counted.
    a.ground->draws = 0;
    a.top->SetValue(0.7);
    a.top->SetDirty(false);
    ASSERT_TRUE(a.g.DrawDirty(region));
    EXPECT_EQ(a.ground->draws, c.groundDraws);

    // The reference scene draws everything once with the same value.
    PanelScene full(c);
    full.top->SetValue(0.7);
    ASSERT_TRUE(full.g.DrawDirty(region));
    EXPECT_TRUE(SamePixels(a.g, full.g));
  }
}

// Controls are found by list index (3 and -1 are out of range for three), by tag (only the first
// was tagged 7) and by parameter. ForMatchingControls visits those bound to parameter 0 in list
// order.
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
  // Parameter 2 runs 0..10, so the plain 5.0 (flag false) arrives as 0.5 and marks the control
  // dirty, yet nothing is logged back to the delegate. With the flag true, 0.25 is taken as
  // already normalised.
  e.g.SendParameterValueFromDelegate(2, 5.0, false);
  EXPECT_DOUBLE_EQ(a->GetValue(), 0.5);
  EXPECT_TRUE(a->IsDirty());
  EXPECT_TRUE(e.delegate.log.empty());
  e.g.SendParameterValueFromDelegate(2, 0.25, true);
  EXPECT_DOUBLE_EQ(a->GetValue(), 0.25);
}

// SetDirty(false) only marks the control for redraw. SetDirty(true) also sends the value to the
// delegate, logged as index and value, and runs the action once.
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
  // Parameter 1 is redefined with default 2.5 in 0..10, normalised to 0.25; SetValueToDefault both
  // sets and sends it.
  e.delegate.Param(1).InitDouble("p", 2.5, 0.0, 10.0, 0.5);
  a->SetValueToDefault();
  EXPECT_DOUBLE_EQ(a->GetValue(), 0.25);
  EXPECT_EQ(e.delegate.log.back(), "value 1 0.250000");
}

// The message goes only to the control with the given tag: tag 5 matches nothing, so got keeps the
// first message.
TEST(Controls, DelegateMessageReachesTheTaggedControl) {
  Editor e;
  struct Rx : IControl {
    using IControl::IControl;
    void Draw(IGraphics&) override {}
    void OnDelegateMessage(int msg, int size, const void* data) override {
      // Exactly size bytes are copied, so data need not be null-terminated.
      got = std::to_string(msg) + ":" + std::string(static_cast<const char*>(data), size_t(size));
    }
    std::string got;
  };
  // AttachControl returns the base pointer; the cast reaches got.
  auto* rx = static_cast<Rx*>(e.g.AttachControl(new Rx(IRECT()), 6));
  e.g.SendControlMsgFromDelegate(6, 3, 4, "abcd");
  e.g.SendControlMsgFromDelegate(5, 3, 4, "wxyz");
  EXPECT_EQ(rx->got, "3:abcd");
}

TEST(Controls, InvalidUtf8IsDrawnRepaired) {
  Editor e;
  // The label's text holds two invalid sequences. The single recorded DrawText has each replaced
  // by the same three-byte replacement sequence, with every valid byte around it kept.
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
  // The invalid string measures wider than zero and exactly as wide as its repaired form.
  EXPECT_GT(wBad, 0.f);
  EXPECT_FLOAT_EQ(wBad, wGood);
  // Text made only of invalid bytes still leaves ink (red above 0 somewhere in the 200 x 40
  // surface), so drawing repairs it too.
  g.DrawText(t, "\xFF\xFE", IRECT(0.f, 0.f, 200.f, 40.f));
  int ink = 0;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 40; ++y) ink += Channel(testsupport::PixelAt(g, x, y), 16) > 0;
  EXPECT_GT(ink, 0);
}

TEST(Controls, DisabledBitmapControlsDrawAtTheDisabledWeight) {
  testsupport::TempDir dir;
  ResourceDir res(dir.Path());
  // The 10 x 30 strip holds three frames of 10 x 10, so the switch placed at (5, 6) covers 5..15
  // by 6..16.
  WriteStrip(dir / "sw.png", 10, 30, {0x111111, 0x222222, 0x333333});
  Editor e;
  auto* sw = static_cast<IBSwitchControl*>(e.g.AttachControl(new IBSwitchControl(5.f, 6.f, e.g.LoadBitmap("sw.png", 3), 0)));
  EXPECT_EQ(sw->GetRECT(), IRECT(5.f, 6.f, 15.f, 16.f));
  sw->SetDisabled(true);
  e.Redraw();
  auto bitmaps = e.g.Named("DrawBitmap");
  ASSERT_EQ(bitmaps.size(), 1u);
  // Disabled, the draw is recorded with that rectangle first and the disabled blend weight last.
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
  // Three states step the value by 1/(3 - 1) = 0.5 per click, wrapping from 1.0 back to 0.0.
  for (int i = 0; i < 4; ++i) {
    e.g.OnMouseDown(5.f, 5.f, left);
    e.g.OnMouseUp(5.f, 5.f, left);
    values.push_back(sw->GetValue());
  }
  EXPECT_EQ(values, (std::vector<double>{0.5, 1.0, 0.0, 0.5}));
  int pressed = 0;
  // The button's action and value 1 come on mouse down; mouse up only resets the value to 0,
  // without running the action again.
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
  // 4 x 44 in 11 frames gives 4 x 4 frames.
  WriteStrip(dir / "k.png", 4, 44, std::vector<uint32_t>(11, 0x101010));
  Editor e;
  IBitmapControl c(0.f, 0.f, e.g.LoadBitmap("k.png", 11));
  struct Case {
    double v;
    int frame;
  } cases[] = {{0.0, 1}, {0.04, 1}, {0.05, 2}, {0.5, 6}, {0.96, 11}, {1.0, 11}, {-3.0, 1}, {7.0, 11}};
  // With 11 frames the cases match frame = 1 + v x 10 rounded to nearest, with v clamped to 0..1.
  // So 0.04 gives 1.4 and frame 1, 0.05 gives 1.5 and frame 2, and 0.96 gives 10.6 and frame 11.
  for (const Case& k : cases) EXPECT_EQ(c.FrameForValue(k.v), k.frame) << k.v;
  // A bitmap with no frames still answers frame 1.
  IBitmapControl single(0.f, 0.f, IBitmap());
  EXPECT_EQ(single.FrameForValue(0.7), 1);
}

TEST(Controls, TooltipsShowAfterARestAndClearOnMovement) {
  Editor e;
  auto* a = e.g.AttachControl(new Box(IRECT(0.f, 0.f, 100.f, 100.f), 1));
  a->SetTooltip("Filter type");
  // Redraws and looks for the tooltip among the recorded texts; Redraw clears the recording, so
  // only this redraw counts.
  const auto tooltipDrawn = [&] {
    e.Redraw();
    for (const auto& c : e.g.Named("DrawText"))
      if (c.text == "Filter type") return true;
    return false;
  };
  // The pointer rests over a while 60 idle calls pass, which is enough once tooltips are enabled.
  e.g.OnMouseOver(10.f, 10.f, IMouseMod());
  for (int i = 0; i < 60; ++i) e.g.OnIdle();
  EXPECT_FALSE(tooltipDrawn()) << "tooltips are off";
  e.g.EnableTooltips(true);
  e.g.EnableTooltips(true);  // no change, nothing happens
  for (int i = 0; i < 60; ++i) e.g.OnIdle();
  EXPECT_TRUE(tooltipDrawn());
  // A one-unit move clears the tooltip at once, and a single idle call does not bring it back.
  e.g.OnMouseOver(11.f, 10.f, IMouseMod());
  EXPECT_FALSE(tooltipDrawn());
  e.g.OnIdle();
  EXPECT_FALSE(tooltipDrawn()) << "a short rest is not enough";
}

TEST(Controls, FilePromptsAndUrlsGoThroughTheHostHooks) {
  Editor e;
  std::string path = "stale";
  // Without hooks a prompt fails and empties the path, and a URL is not opened.
  EXPECT_FALSE(e.g.PromptForFile(path, "/tmp", EFileAction::Open, "wav aif"));
  EXPECT_TRUE(path.empty());
  EXPECT_FALSE(e.g.OpenURL("https://example.invalid/"));
  IGraphicsHostHooks hooks;
  std::string asked;
  // The hook receives folder, action and extensions as given, and its answer becomes the path.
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

// A save dialog adds the first extension offered to a name typed without one of them (in any
// letter case), as the platform's does, so that the file is one its open dialog and the
// folder listings find; nothing else is changed.
TEST(Controls, ANameSavedWithoutAnExtensionGetsTheFirstOffered) {
  // With "wav aif", the first extension, wav, is added. A leading-dot name, an unoffered ending
  // such as .v2 or .txt, or a trailing dot still gets .qvp, with the trailing dot reused. .QVP and
  // .AIF count as offered. A name ending in a slash, an empty list and an Open action keep the
  // answer unchanged.
  const struct {
    EFileAction action;
    const char* extensions;
    const char* answer;
    const char* path;
  } cases[] = {
      {EFileAction::Save, "qvp", "/u/MyVocal", "/u/MyVocal.qvp"},
      {EFileAction::Save, "ref", "MyCurve", "MyCurve.ref"},
      {EFileAction::Save, "wav aif", "/u/take", "/u/take.wav"},
      {EFileAction::Save, "qvp", "/u/my.folder/MyVocal", "/u/my.folder/MyVocal.qvp"},
      {EFileAction::Save, "qvp", "/u/.hidden", "/u/.hidden.qvp"},
      {EFileAction::Save, "qvp", "/u/MyVocal.qvp", "/u/MyVocal.qvp"},
      {EFileAction::Save, "qvp", "/u/MyVocal.QVP", "/u/MyVocal.QVP"},
      {EFileAction::Save, "qvp", "/u/Vocal.v2", "/u/Vocal.v2.qvp"},
      {EFileAction::Save, "qvp", "/u/notes.txt", "/u/notes.txt.qvp"},
      {EFileAction::Save, "qvp", "/u/Dot.", "/u/Dot.qvp"},
      {EFileAction::Save, "wav aif", "/u/take.AIF", "/u/take.AIF"},
      {EFileAction::Save, "ref", "/u/song.wav", "/u/song.wav.ref"},
      {EFileAction::Save, "qvp", "/u/folder/", "/u/folder/"},
      {EFileAction::Save, "", "/u/MyVocal", "/u/MyVocal"},
      {EFileAction::Open, "qvp", "/u/MyVocal", "/u/MyVocal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Editor e;
    IGraphicsHostHooks hooks;
    // The hook ignores its arguments and answers with the case's name, so only the dialog's
    // handling of that answer changes it.
    hooks.promptForFile = [&](std::string& p, const std::string&, EFileAction, const std::string&) {
      p = c.answer;
      return true;
    };
    e.g.SetHostHooks(hooks);
    std::string path;
    EXPECT_TRUE(e.g.PromptForFile(path, "/u", c.action, c.extensions));
    EXPECT_EQ(path, c.path);
  }
}

namespace {

// Curves and grid lines across the whole editor, as the display draws them: a fill under a
// wave and its stroke, and lines under a clip whose edges lie inside device pixels.
struct Waves : IControl {
  using IControl::IControl;
  // The clip's edges and the grid rows at 17.35 + 23.3n (12 lines below 290) fall inside device
  // pixels. The wave is eight cubic segments 50 wide, each leaving and returning to y 150, with
  // control points at 10 on even segments and 290 on odd ones.
  void Draw(IGraphics& g) override {
    g.FillRect(IColor(255, 25, 26, 29), mRECT);
    g.PathClipRegion(IRECT(12.3f, 9.7f, 387.4f, 290.6f));
    for (float y = 17.35f; y < 290.f; y += 23.3f)
      g.DrawHorizontalLine(IColor(90, 200, 200, 200), y, 12.3f, 387.4f, nullptr, 1.f);
    const auto wave = [&] {
      g.PathClear();
      g.PathMoveTo(0.f, 150.f);
      for (int i = 0; i < 8; ++i) {
        const float x = 50.f * float(i);
        g.PathCubicBezierTo(x + 17.f, i % 2 ? 290.f : 10.f, x + 33.f, i % 2 ? 290.f : 10.f, x + 50.f, 150.f);
      }
    };
    // The path is closed down the bottom corners for the fill, then built again from PathClear for
    // the stroke, which must follow the wave alone.
    wave();
    g.PathLineTo(400.f, 300.f);
    g.PathLineTo(0.f, 300.f);
    // Vertical gradient from alpha 120 at y 10 to alpha 0 at y 290.
    g.PathFill(IPattern::CreateLinearGradient(0.f, 10.f, 0.f, 290.f,
                                              {{IColor(120, 240, 180, 40), 0.f}, {IColor(0, 240, 180, 40), 1.f}}));
    wave();
    g.PathStroke(IColor(255, 245, 186, 43), 2.5f);
  }
};

// Marks its rectangle for a redraw, drawing nothing of its own (as a closed menu does).
struct Area : IControl {
  using IControl::IControl;
  void Draw(IGraphics&) override {}
};

// Text with tall glyphs, whose hinted tops stand a device row above their boxes, and
// artwork with fine detail scaled from its 1x or 2x file, as the editor draws its labels.
struct Labels : IControl {
  Labels(const IRECT& r, const IBitmap& art) : IControl(r), mArt(art) {}
  void Draw(IGraphics& g) override {
    g.FillRect(IColor(255, 16, 17, 19), mRECT);
    // The art fills the top 400 x 120 units as frame 1.
    g.DrawBitmap(mArt, IRECT(0.f, 0.f, 400.f, 120.f), 1);
    const IText bold(14.f, IColor(255, 195, 185, 114), "Verdana Bold", EAlign::Center, EVAlign::Middle);
    const IText light(15.f, IColor(255, 151, 151, 151), "Roboto-Regular", EAlign::Far, EVAlign::Middle);
    g.DrawText(bold, "0.0 dB", IRECT(16.f, 147.f, 76.f, 169.f));
    // A far-aligned label in a box with fractional edges.
    g.DrawText(light, "2k", IRECT(110.3f, 150.f, 122.3f, 162.f));
    g.DrawText(light, "-inf dk", IRECT(150.f, 203.f, 230.f, 215.f));
    g.DrawText(bold, "Freq scale", IRECT(250.f, 240.f, 390.f, 262.f));
  }
  IBitmap mArt;
};

// Fine lines at every angle and rows of letter-like rings, the artwork of Labels at
// `pixelsPerUnit`.
void WriteArt(const std::string& path, int pixelsPerUnit) {
  const int k = pixelsPerUnit;
  // The surface is 400 x 120 units times pixelsPerUnit, scaled so both files draw the same picture
  // in units.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400 * k, 120 * k);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, k, k);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.11);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.8, 0.75, 0.5);
  cairo_set_line_width(cr, 0.7);
  for (int i = 0; i < 40; ++i) {
    cairo_move_to(cr, 10.0 * i, 0.0);
    // Offsets of 3 x (i % 7) - 9 run from -9 to 9, giving seven slants.
    cairo_line_to(cr, 10.0 * i + 3.0 * (i % 7) - 9.0, 120.0);
  }
  cairo_stroke(cr);
  // Rows of small rings and hooks, as letters are.
  cairo_set_line_width(cr, 1.3);
  for (int row = 0; row < 6; ++row)
    for (int i = 0; i < 60; ++i) {
      const double x = 4.0 + 6.55 * i + 1.7 * row, y = 12.0 + 19.0 * row;
      // A new sub-path per arc keeps one stroke from joining the arcs. Arcs of 6.3 radians close
      // into rings on odd i, and 4.1-radian hooks are drawn on even i.
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y, 2.2 + 0.3 * (i % 3), 0.0, (i % 2 ? 6.3 : 4.1));
    }
  cairo_stroke(cr);
  cairo_destroy(cr);
  // The context is released before writing; the surface alone holds the picture.
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// Device pixels where the editor's picture differs from `before`, and the first of them.
struct Differing {
  // The coordinates stay -1 when no pixel differs.
  int count = 0, firstX = -1, firstY = -1;
};
// Compares 4 bytes per pixel at each row's stride offset, skipping row padding; before must hold
// at least stride x height bytes.
Differing DifferingPixels(const std::vector<unsigned char>& before, const ISurfaceInfo& f) {
  Differing d;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const size_t at = size_t(y) * size_t(f.stride) + size_t(x) * 4;
      if (std::equal(&before[at], &before[at] + 4, f.pixels + at)) continue;
      if (d.count++ == 0) d.firstX = x, d.firstY = y;
    }
  return d;
}

// Marks each area for a redraw in turn: what is left equals a redraw of the whole editor,
// to the level.
void ExpectEachAreaGetsTheFullRedrawsPixels(IGraphics& g, const std::vector<IControl*>& marks) {
  IRECT region;
  // A full first redraw sets the starting picture.
  g.DrawDirty(region);
  for (size_t i = 0; i < marks.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "area " << i);
    // Each area is redrawn alone onto what the previous whole redraw left. The result is
    // snapshotted and compared with a redraw of every control, which also becomes the next area's
    // start.
    marks[i]->SetDirty(false);
    ASSERT_TRUE(g.DrawDirty(region));
    const ISurfaceInfo s = g.GetSurface();
    const std::vector<unsigned char> partial(s.pixels, s.pixels + size_t(s.stride) * size_t(s.height));
    g.SetAllControlsDirty();
    g.DrawDirty(region);
    const Differing d = DifferingPixels(partial, g.GetSurface());
    EXPECT_EQ(d.count, 0) << "the first at (" << d.firstX << ", " << d.firstY << ")";
  }
}

// Fractional scales put unit edges inside device pixels: at 1.7, 12.3 units is device 20.91.
constexpr float kScales[] = {1.f, 1.25f, 1.5f, 1.7f, 2.f, 2.5f, 3.f};

}  // namespace

// The edges of a redrawn area, of a clip inside it and of the bands of rows a large
// drawing is shared out in cut the curves and lines at every angle: what is left equals a
// redraw of the whole editor, to the level.
TEST(Redraw, AnAreaAcrossCurvesAndGridLinesGetsTheFullRedrawsPixels) {
  // Edges at fractional units, so each area's border cuts the curves and grid lines inside device
  // pixels.
  const IRECT areas[] = {IRECT(37.3f, 41.7f, 93.1f, 77.9f), IRECT(120.f, 130.5f, 260.2f, 171.3f),
                         IRECT(201.7f, 3.1f, 398.9f, 66.6f), IRECT(5.f, 200.2f, 380.5f, 229.9f)};
  for (float scale : kScales) {
    SCOPED_TRACE(::testing::Message() << "scale " << scale);
    FakeEditorDelegate d;
    IGraphics g(d, 400, 300, 60, scale);
    g.AttachControl(new Waves(IRECT(0.f, 0.f, 400.f, 300.f)));
    std::vector<IControl*> marks;
    // Area controls come after Waves in the list, so marking one redraws Waves under it.
    for (const IRECT& r : areas) marks.push_back(g.AttachControl(new Area(r)));
    ExpectEachAreaGetsTheFullRedrawsPixels(g, marks);
  }
}

// An area whose edges cross a line of text (a menu or tooltip closing beside a label) or
// scaled artwork: the text keeps the row its tallest glyphs' hinting adds, and the artwork
// is sampled where a whole redraw samples it.
TEST(Redraw, AnAreaAcrossTextAndScaledArtworkGetsTheFullRedrawsPixels) {
  testsupport::TempDir dir;
  // The 1x and 2x files share one folder, so loading art.png can pick up the 2x file at scales
  // above one.
  WriteArt(dir / "art.png", 1);
  WriteArt(dir / "art@2x.png", 2);
  ResourceDir res;
  // Left edges through the glyphs, tops through their tallest rows, and areas across the art.
  const IRECT areas[] = {IRECT(58.f, 123.8f, 172.f, 527.f),    IRECT(58.4f, 151.2f, 70.f, 160.f),
                         IRECT(113.1f, 140.f, 140.f, 170.f),   IRECT(100.f, 150.3f, 140.f, 170.f),
                         IRECT(168.2f, 190.f, 240.f, 230.f),   IRECT(140.f, 204.1f, 240.f, 230.f),
                         IRECT(301.7f, 230.f, 399.f, 270.f),   IRECT(37.3f, 21.7f, 93.1f, 57.9f),
                         IRECT(201.7f, 3.1f, 398.9f, 66.6f),   IRECT(5.f, 80.2f, 380.5f, 109.9f)};
  for (float scale : kScales) {
    SCOPED_TRACE(::testing::Message() << "scale " << scale);
    FakeEditorDelegate d;
    IGraphics g(d, 400, 300, 60, scale);
    ASSERT_TRUE(g.LoadFont("Verdana Bold", "verdanab.ttf"));
    ASSERT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
    const IBitmap art = g.LoadBitmap((dir / "art.png").c_str());
    ASSERT_TRUE(art.IsValid());
    g.AttachControl(new Labels(IRECT(0.f, 0.f, 400.f, 300.f), art));
    std::vector<IControl*> marks;
    for (const IRECT& r : areas) marks.push_back(g.AttachControl(new Area(r)));
    ExpectEachAreaGetsTheFullRedrawsPixels(g, marks);
  }
}
