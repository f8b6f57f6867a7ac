// What input leaves on the screen: after every step of a session (an overlay opening,
// changing or closing, a hover, a press, a resize, the pointer leaving) a redraw of what is
// dirty gives the pixels a redraw of the whole editor gives, at the scales a user can
// choose; and a session that ends with the pointer gone looks as a fresh editor does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/plug/iparam.h"
#include "tests/graphics/graphics_fixture.h"

using namespace gfxtest;
using testsupport::FakeEditorDelegate;

namespace {

const IMouseMod kLeft(true, false);
const IColor kFace(255, 60, 64, 70), kLit(255, 90, 200, 120);

// A dark ground crossed by slanted stripes, so that what lands on it shows.
struct Backdrop : IControl {
  explicit Backdrop(const IRECT& r) : IControl(r) { SetIgnoreMouse(true); }
  void Draw(IGraphics& g) override {
    g.FillRect(IColor(255, 20, 24, 30), mRECT);
    for (float x = mRECT.L - mRECT.H(); x < mRECT.R; x += 45.f)
      g.DrawLine(IColor(255, 70, 90, 80), x, mRECT.B, x + mRECT.H(), mRECT.T, nullptr, 9.f);
  }
  IRECT OpaqueRECT() const override { return mRECT; }
};

// Lit while the pointer is over it.
struct Lamp : IControl {
  explicit Lamp(const IRECT& r) : IControl(r) {}
  void Draw(IGraphics& g) override { g.FillRect(GetMouseIsOver() ? kLit : kFace, mRECT.GetPadded(-2.f)); }
};

// A shade of its value; a press opens the framework's text field over it.
struct Field : IControl {
  Field(const IRECT& r, int param) : IControl(r, param) {}
  void OnMouseDown(float, float, const IMouseMod&) override { PromptUserInput(mRECT); }
  void Draw(IGraphics& g) override {
    const auto v = uint8_t(40 + 200 * GetValue());
    g.FillRect(IColor(255, v, 90, 255 - v), mRECT);
  }
};

// A press opens a menu with a submenu below it.
struct MenuButton : IControl {
  explicit MenuButton(const IRECT& r) : IControl(r) {
    auto* sub = new IPopupMenu("sub");
    sub->AddItem("Deeper choice A");
    sub->AddItem("Deeper choice B");
    menu.AddItem("First", -1, IPopupMenu::Item::kChecked);
    menu.AddItem("Second");
    menu.AddSeparator();
    menu.AddItem("More", sub);
  }
  void OnMouseDown(float, float, const IMouseMod&) override { GetUI()->CreatePopupMenu(*this, menu, mRECT); }
  void Draw(IGraphics& g) override { g.FillRect(kFace, mRECT); }
  IPopupMenu menu{"menu"};
};

// The corner grip as an editor draws it: lit while the pointer is over it and while its
// resize gesture lasts.
struct Grip : ICornerResizerControl {
  using ICornerResizerControl::ICornerResizerControl;
  void Draw(IGraphics& g) override {
    g.FillRect(GetMouseIsOver() || g.IsDragResizing() ? kLit : kFace, mRECT.GetPadded(-1.f));
  }
};

// A 400 x 300 editor: the ground, a lamp with a tooltip, a value field with a neighbour
// right beside it, a menu button and the corner grip (size mode; the layout after a resize
// fits the ground and keeps the lamp 120 px from the right edge).
struct Scene {
  ResourceDir res;
  FakeEditorDelegate delegate{2};
  IGraphics g;
  Backdrop* ground;
  Lamp* lamp;
  Field *field, *neighbour;
  MenuButton* menuButton;
  explicit Scene(float scale) : g(delegate, 400, 300, 60, scale) {
    delegate.Param(0).InitDouble("Freq", 1000.0, 20.0, 20000.0, 0.1);
    delegate.Param(1).InitDouble("Gain", 0.0, -24.0, 24.0, 0.1);
    g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
    g.AttachPopupMenuControl(IText(15.f, COLOR_BLACK, "Roboto-Regular", EAlign::Near, EVAlign::Middle), IRECT());
    g.AttachTextEntryControl();
    g.EnableMouseOver(true);
    g.EnableTooltips(true);
    ground = Attach(new Backdrop(g.GetBounds()));
    lamp = Attach(new Lamp(IRECT(280.f, 100.f, 340.f, 130.f)));
    lamp->SetTooltip("A tip long enough to reach past the lamp");
    field = Attach(new Field(IRECT(40.f, 40.f, 90.f, 60.f), 0));
    neighbour = Attach(new Field(IRECT(92.f, 40.f, 150.f, 60.f), 1));
    menuButton = Attach(new MenuButton(IRECT(40.f, 200.f, 120.f, 222.f)));
    g.AttachCornerResizer(new Grip(g.GetBounds(), 16.f), EUIResizerMode::Size, true);
    delegate.layout = [this](IGraphics* ui) {
      ground->SetTargetAndDrawRECTs(ui->GetBounds());
      lamp->SetPosition(float(ui->Width()) - 120.f, 100.f);
    };
  }
  template <class C>
  C* Attach(C* c) {
    g.AttachControl(c);
    return c;
  }
  // As a host does after each event: one idle tick, then a redraw of what is dirty.
  void Tick(int ticks = 1) {
    IRECT r;
    for (int i = 0; i < ticks; ++i) {
      g.OnIdle();
      g.DrawDirty(r);
    }
  }
  void Move(float x, float y) { g.OnMouseOver(x, y, IMouseMod()); }
  void Click(float x, float y) {
    g.OnMouseDown(x, y, kLeft);
    g.OnMouseUp(x, y, kLeft);
  }
  // The pointer rests on the lamp until its tooltip shows.
  void ShowTooltip(float x, float y) {
    Move(x, y);
    Tick(g.FPS());
  }
};

// Copies the pixels into `p` (kept from copy to copy: a picture of a few megabytes made
// anew for each comparison costs more than all the drawing).
void CopyPixels(const IGraphics& g, std::vector<uint32_t>& p) {
  const ISurfaceInfo s = g.GetSurface();
  p.resize(size_t(s.width) * size_t(s.height));
  for (int y = 0; y < s.height; ++y)
    std::copy_n(reinterpret_cast<const uint32_t*>(s.pixels + size_t(y) * size_t(s.stride)), s.width,
                &p[size_t(y) * size_t(s.width)]);
}

// Where two pictures of the same size differ: "" when they do not.
std::string Differences(const IGraphics& g, const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return "the pictures differ in size";
  const int w = g.GetSurface().width;
  int n = 0, left = w, right = -1, top = 1 << 30, bottom = -1;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    ++n;
    const int x = int(i % size_t(w)), y = int(i / size_t(w));
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  }
  if (n == 0) return "";
  return std::to_string(n) + " pixels differ in x " + std::to_string(left) + ".." + std::to_string(right) + ", y " +
         std::to_string(top) + ".." + std::to_string(bottom);
}

struct Pictures {
  std::vector<uint32_t> a, b;
};

// The pixels after a redraw of what is dirty against those of a redraw of everything.
std::string AgainstFullRedraw(Scene& s, Pictures& p) {
  s.Tick();
  CopyPixels(s.g, p.a);
  s.g.SetAllControlsDirty();
  IRECT r;
  s.g.DrawDirty(r);
  CopyPixels(s.g, p.b);
  return Differences(s.g, p.a, p.b);
}

struct Step {
  const char* what;
  std::function<void(Scene&)> act;
};

struct Session {
  const char* name;
  std::vector<Step> steps;
  // Ends with the pointer gone and nothing open: the picture is that of a fresh editor of
  // the same size.
  bool endsAtRest;
};

constexpr const char* kLongText = "1234567890123456789012345678901";

const Session kSessions[] = {
    {"a tooltip shows and goes",
     {{"the tooltip shows", [](Scene& s) { s.ShowTooltip(300.f, 110.f); }},
      {"the pointer moves on", [](Scene& s) { s.Move(20.f, 280.f); }},
      {"the pointer leaves", [](Scene& s) { s.g.OnMouseOut(); }}},
     true},
    {"a tooltip at a fraction of a pixel over a ground that redraws",
     {{"the tooltip shows", [](Scene& s) { s.ShowTooltip(301.3f, 111.6f); }},
      {"the ground redraws under it", [](Scene& s) { s.ground->SetDirty(false); }},
      {"the pointer leaves", [](Scene& s) { s.g.OnMouseOut(); }}},
     true},
    {"a tooltip held to the editor's right edge",
     {{"the lamp moves to the edge", [](Scene& s) { s.lamp->SetPosition(330.f, 100.f); }},
      {"the tooltip shows", [](Scene& s) { s.ShowTooltip(385.5f, 120.f); }},
      {"the pointer leaves", [](Scene& s) { s.g.OnMouseOut(); }}},
     false},
    {"a text field holds more than it shows",
     {{"the field opens", [](Scene& s) { s.Click(60.f, 50.f); }},
      {"a long text is typed", [](Scene& s) { s.g.OnTextInput(kLongText); }},
      {"its neighbour redraws", [](Scene& s) { s.neighbour->SetValueFromDelegate(0.9); }},
      {"the caret goes home", [](Scene& s) { s.g.OnKeyDown(kVK_HOME, IMouseMod()); }},
      {"the field is dismissed", [](Scene& s) { s.g.OnKeyDown(kVK_ESCAPE, IMouseMod()); }},
      {"the pointer leaves", [](Scene& s) { s.g.OnMouseOut(); }}},
     false},
    {"a menu and its submenu",
     {{"the menu opens", [](Scene& s) { s.Click(60.f, 210.f); }},
      {"an item is hovered", [](Scene& s) {
         const auto boxes = s.g.GetOpenPopupMenuItemBoxes();
         s.g.OnMouseOver(boxes[1].bounds.MW(), boxes[1].bounds.MH(), IMouseMod());
       }},
      {"the submenu opens", [](Scene& s) {
         const auto boxes = s.g.GetOpenPopupMenuItemBoxes();
         s.g.OnMouseOver(boxes[3].bounds.MW(), boxes[3].bounds.MH(), IMouseMod());
       }},
      {"the ground redraws under them", [](Scene& s) { s.ground->SetDirty(false); }},
      {"the menu is dismissed", [](Scene& s) { s.g.OnKeyDown(kVK_ESCAPE, IMouseMod()); }},
      {"the pointer leaves", [](Scene& s) { s.g.OnMouseOut(); }}},
     false},
    {"a message box",
     {{"the box shows", [](Scene& s) { s.g.ShowMessageBox("A line that says what went wrong.", "Title", kMB_OKCANCEL); }},
      {"the ground redraws under it", [](Scene& s) { s.ground->SetDirty(false); }},
      {"the box is answered", [](Scene& s) { s.g.AnswerMessageBox(kOK); }}},
     true},
    {"the grip after a resize begun with a bare press",
     {{"a bare press on the grip", [](Scene& s) { s.g.OnMouseDown(392.f, 292.f, kLeft); }},
      {"a drag", [](Scene& s) { s.g.OnMouseDrag(450.f, 340.f, 58.f, 48.f, kLeft); }},
      {"a drag", [](Scene& s) { s.g.OnMouseDrag(500.f, 380.f, 50.f, 40.f, kLeft); }},
      {"the release at the new corner", [](Scene& s) { s.g.OnMouseUp(500.f, 380.f, kLeft); }},
      {"the pointer leaves", [](Scene& s) { s.g.OnMouseOut(); }}},
     true},
    {"the grip pressed and released where it is",
     {{"a bare press on the grip", [](Scene& s) { s.g.OnMouseDown(392.f, 292.f, kLeft); }},
      {"the release", [](Scene& s) { s.g.OnMouseUp(392.f, 292.f, kLeft); }},
      {"the pointer leaves", [](Scene& s) { s.g.OnMouseOut(); }}},
     true},
    {"the hovered grip after a resize, released outside with no leave",
     {{"the pointer rests on the grip", [](Scene& s) { s.Move(392.f, 292.f); }},
      {"a press and a drag", [](Scene& s) {
         s.g.OnMouseDown(392.f, 292.f, kLeft);
         s.g.OnMouseDrag(480.f, 350.f, 88.f, 58.f, kLeft);
       }},
      {"the release at the new corner", [](Scene& s) { s.g.OnMouseUp(480.f, 350.f, kLeft); }}},
     true},
    {"a hovered control pressed, the pointer leaving before the release",
     {{"the pointer rests on the lamp", [](Scene& s) { s.Move(300.f, 110.f); }},
      {"a press and a drag out of the editor", [](Scene& s) {
         s.g.OnMouseDown(300.f, 110.f, kLeft);
         s.g.OnMouseDrag(420.f, 110.f, 120.f, 0.f, kLeft);
       }},
      {"the pointer leaves", [](Scene& s) { s.g.OnMouseOut(); }},
      {"the release outside", [](Scene& s) { s.g.OnMouseUp(420.f, 110.f, kLeft); }}},
     true},
    {"a hovered control moved away by a resize",
     {{"the pointer rests on the lamp", [](Scene& s) { s.Move(300.f, 110.f); }},
      {"the host makes the editor wider", [](Scene& s) { s.g.Resize(600, 300, s.g.GetDrawScale()); }}},
     true},
};

class InputRedraw : public ::testing::TestWithParam<float> {};

TEST_P(InputRedraw, EveryStepLeavesTheFullRedrawsPixels) {
  Pictures p;
  for (const Session& session : kSessions) {
    SCOPED_TRACE(session.name);
    Scene s(GetParam());
    s.Tick();
    for (const Step& step : session.steps) {
      step.act(s);
      const std::string d = AgainstFullRedraw(s, p);
      EXPECT_EQ(d, "") << "after " << step.what;
    }
    if (!session.endsAtRest) continue;
    Scene fresh(GetParam());
    fresh.g.Resize(s.g.Width(), s.g.Height(), s.g.GetDrawScale());
    fresh.Tick();
    CopyPixels(s.g, p.a);
    CopyPixels(fresh.g, p.b);
    EXPECT_EQ(Differences(s.g, p.a, p.b), "") << "against a fresh editor";
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, InputRedraw, ::testing::Values(1.f, 1.25f, 1.5f, 2.f, 2.5f, 3.f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return "Scale" + std::to_string(int(info.param * 100.f));
                         });

}  // namespace
