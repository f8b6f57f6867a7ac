/*
 * Builds a test editor of controls, each placed on a rectangle from the scene layout; some are
 * bound to scene parameters, and some report back into ScenePlug. LayoutScene does the work: on
 * its first call it loads the font, attaches text entry, popup menus, mouse-over tracking, scale
 * limits, the corner resizer, a background panel and six controls. On later calls it only
 * stretches the first control to the window. The menu, probe and resizer keep a reference to the
 * plug: they fill its chosenPath, openedURL, droppedPath or log, or send parameter values through
 * the delegate.
 */
#include "tests/scene_plugin/scene_controls.h"

#include <cstdio>
#include <string>

#include "platform/graphics/igraphics.h"
#include "tests/scene_plugin/scene_layout.h"
#include "tests/scene_plugin/scene_plug.h"

namespace {

// The label text and two colours are shared by every control; kLit marks the on state, the knob
// arc and the hovered probe, and kFace everything else.
const IText kLabel(14.f, COLOR_WHITE, "Sans");
const IColor kFace(255, 60, 64, 70);
const IColor kLit(255, 90, 200, 120);

IRECT Rect(const SceneRect& r) { return IRECT(r.l, r.t, r.r, r.b); }

// Letters for the left button, right button, shift, control and alt, in that fixed order; left
// with shift gives "LS". "-" stands for none, so every logged event ends with a token.
std::string Mods(const IMouseMod& m) {
  std::string s;
  if (m.L) s += 'L';
  if (m.R) s += 'R';
  if (m.S) s += 'S';
  if (m.C) s += 'C';
  if (m.A) s += 'A';
  return s.empty() ? "-" : s;
}

// Always passes four doubles; a format with fewer conversions ignores the extras. The result is
// cut to 127 characters.
std::string Format(const char* format, double a, double b, double c = 0, double d = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, a, b, c, d);
  return buf;
}

class SceneSwitch : public IControl {
 public:
  SceneSwitch() : IControl(Rect(kSceneSwitchRect), kSceneSwitch) {}
  void OnMouseDown(float, float, const IMouseMod&) override {
    // Each click toggles the value: anything above 0.5 goes to 0, anything else to 1.
    SetValue(GetValue() > 0.5 ? 0.0 : 1.0);
    SetDirty(true);
  }
  void Draw(IGraphics& g) override {
    g.FillRect(GetValue() > 0.5 ? kLit : kFace, mRECT);
    g.DrawText(kLabel, GetValue() > 0.5 ? "On" : "Off", mRECT);
  }
};

class SceneKnob : public IKnobControlBase {
 public:
  SceneKnob() : IKnobControlBase(Rect(kSceneKnobRect), kSceneKnob) {}
  void Draw(IGraphics& g) override {
    const float cx = mRECT.MW(), cy = mRECT.MH(), r = 0.5f * mRECT.W() - 2.f;
    g.FillCircle(kFace, cx, cy, r);
    // The normalised value maps onto a 270-degree sweep from -135: 0 gives an empty arc, 0.5 ends
    // at 0 degrees and 1 at 135.
    const float angle = -135.f + 270.f * float(GetValue());
    g.DrawArc(kLit, cx, cy, r - 3.f, -135.f, angle, nullptr, 4.f);
  }
};

class SceneValueField : public IControl {
 public:
  SceneValueField() : IControl(Rect(kSceneFreqRect), kSceneFreq) {}
  // Opens text entry over the field, which relies on the text entry control that LayoutScene
  // attaches.
  void OnMouseDown(float, float, const IMouseMod&) override { PromptUserInput(mRECT); }
  void Draw(IGraphics& g) override {
    // Without a bound parameter the text stays empty and only the face is drawn.
    char text[64] = "";
    if (const IParam* p = GetParam()) p->FormatValueText(GetValue(), true, true, text);
    g.FillRect(kFace, mRECT);
    g.DrawText(kLabel, text, mRECT);
  }
};

class SceneMenuButton : public IControl {
 public:
  explicit SceneMenuButton(ScenePlug& plug) : IControl(Rect(kSceneMenuRect)), mPlug(plug) {}
  void OnMouseDown(float, float, const IMouseMod&) override {
    // The menu is rebuilt on every click, so repeated clicks do not stack items. The Factory
    // submenu lists the choices from index 1, so choice 0 is never offered.
    mMenu.RemoveAllItems();
    auto* factory = new IPopupMenu("Factory");
    for (int i = 1; i < kSceneNumChoices; ++i) factory->AddItem(kSceneChoices[i]);
    mMenu.AddItem("Factory", factory);
    mMenu.AddSeparator();
    mMenu.AddItem("Load file...");
    mMenu.AddItem("Open website");
    mMenu.AddItem("Unavailable", -1, IPopupMenu::Item::kDisabled);
    GetUI()->CreatePopupMenu(*this, mMenu, mRECT);
  }
  void OnPopupSelection(IPopupMenu* menu, int) override {
    // A dismissed menu has no chosen item, and nothing happens.
    if (!menu || !menu->GetChosenItem()) return;
    const std::string text = menu->GetChosenItem()->GetText();
    if (text == "Load file...") {
      std::string path;
      mPlug.chosenPath = GetUI()->PromptForFile(path, "", EFileAction::Open, "wav aif") ? path : "(none)";
    } else if (text == "Open website") {
      mPlug.openedURL = GetUI()->OpenURL(kSceneURL) ? kSceneURL : "(not opened)";
    } else {
      // The chosen text is matched back to its choice index, which is sent in normalised form as
      // if the user had moved the parameter.
      for (int i = 1; i < kSceneNumChoices; ++i)
        if (text == kSceneChoices[i])
          GetDelegate()->SendParameterValueFromUI(kSceneChoice, mPlug.GetParam(kSceneChoice)->ToNormalized(i));
    }
  }
  void Draw(IGraphics& g) override {
    g.FillRect(kFace, mRECT);
    g.DrawText(kLabel, "Menu", mRECT);
  }

 private:
  ScenePlug& mPlug;
  IPopupMenu mMenu;
};

class SceneBoxButton : public IControl {
 public:
  SceneBoxButton() : IControl(Rect(kSceneBoxRect)) {}
  void OnMouseDown(float, float, const IMouseMod&) override {
    GetUI()->ShowMessageBox("Apply the change?", "Scene", kMB_OKCANCEL);
  }
  void Draw(IGraphics& g) override {
    g.FillRect(kFace, mRECT);
    g.DrawText(kLabel, "Box", mRECT);
  }
};

class SceneProbe : public IControl {
 public:
  explicit SceneProbe(ScenePlug& plug) : IControl(Rect(kSceneProbeRect)), mPlug(plug) {}
  // Each event is logged as its kind, its coordinates formatted with %g and then the modifiers,
  // for example "down 10 20 L".
  void OnMouseDown(float x, float y, const IMouseMod& m) override { mPlug.Log(Format("down %g %g ", x, y) + Mods(m)); }
  void OnMouseUp(float x, float y, const IMouseMod& m) override { mPlug.Log(Format("up %g %g ", x, y) + Mods(m)); }
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& m) override {
    mPlug.Log(Format("drag %g %g %g %g ", x, y, dX, dY) + Mods(m));
  }
  void OnMouseDoubleClick(float x, float y, const IMouseMod& m) override {
    mPlug.Log(Format("double %g %g ", x, y) + Mods(m));
  }
  void OnMouseWheel(float x, float y, const IMouseMod& m, float d) override {
    mPlug.Log(Format("wheel %g %g %g ", x, y, d) + Mods(m));
  }
  void OnMouseOver(float x, float y, const IMouseMod& m) override {
    // The base handlers keep the hover state up to date, which Draw reads.
    IControl::OnMouseOver(x, y, m);
    mPlug.Log(Format("over %g %g", x, y));
  }
  void OnMouseOut() override {
    IControl::OnMouseOut();
    mPlug.Log("out");
  }
  void OnDrop(const char* path) override {
    mPlug.droppedPath = path;
    mPlug.Log(std::string("drop ") + path);
  }
  void Draw(IGraphics& g) override { g.DrawRect(GetMouseIsOver() ? kLit : kFace, mRECT, nullptr, 2.f); }

 private:
  ScenePlug& mPlug;
};

class SceneResizer : public ICornerResizerControl {
 public:
  SceneResizer(const IRECT& bounds, ScenePlug& plug) : ICornerResizerControl(bounds, kSceneResizerSize), mPlug(plug) {}
  // Once the base class has finished the resize, the window's width and height are stored,
  // normalised, in the two size parameters.
  void OnMouseUp(float x, float y, const IMouseMod& m) override {
    ICornerResizerControl::OnMouseUp(x, y, m);
    IGraphics* ui = GetUI();
    GetDelegate()->SendParameterValueFromUI(kSceneGuiWidth, mPlug.GetParam(kSceneGuiWidth)->ToNormalized(ui->Width()));
    GetDelegate()->SendParameterValueFromUI(kSceneGuiHeight, mPlug.GetParam(kSceneGuiHeight)->ToNormalized(ui->Height()));
  }

 private:
  ScenePlug& mPlug;
};

}  // namespace

void LayoutScene(IGraphics& ui, ScenePlug& plug) {
  const IRECT all(0.f, 0.f, float(ui.Width()), float(ui.Height()));
  // When controls already exist this is a resize, and adding them again would duplicate every
  // control.
  if (ui.NControls() > 0) {
    ui.GetControl(0)->SetTargetAndDrawRECTs(all);
    return;
  }
  ui.LoadFont("Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ui.AttachTextEntryControl();
  ui.AttachPopupMenuControl(IText(16.f, COLOR_BLACK, "Sans"), IRECT());
  // Mouse-over must be on, or the probe's over and out handlers never run.
  ui.EnableMouseOver(true);
  // Limits the UI scale to between 0.5 and 3.
  ui.SetScaleConstraints(0.5f, 3.0f);
  ui.AttachCornerResizer(new SceneResizer(all, plug), EUIResizerMode::Size, true);
  ui.AttachControl(new IPanelControl(all, IColor(255, 24, 26, 30)));
  ui.AttachControl(new SceneSwitch());
  ui.AttachControl(new SceneKnob());
  ui.AttachControl(new SceneValueField());
  ui.AttachControl(new SceneMenuButton(plug));
  ui.AttachControl(new SceneBoxButton());
  ui.AttachControl(new SceneProbe(plug));
}
