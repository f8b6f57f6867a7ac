// Sessions in the editor that leave something on top of the controls or lit by the pointer:
// each ends with the pointer gone, and a redraw of what changed then gives the pixels a
// redraw of the whole editor gives: equal to the level, but for the display's gradients
// (GradientLeeway).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/param_ids.h"
#include "core/ui_command.h"
#include "tests/layout/editor_fixture.h"
#include "tests/layout/editor_picture.h"
#include "tests/support/temp_dir.h"

namespace layouttest {
namespace {

const IMouseMod kLeft(true, false);

// The editor opened at a scale, as a saved project opens it, driven as the headless host
// drives it: each event is followed by one idle tick and a redraw of what is dirty.
struct Session : EditorFixture {
  explicit Session(double scale) : EditorFixture(false) {
    plug->GetParam(kGuiScale)->Set(scale);
    plug->HandleParamChange(kGuiScale, kFromStateRestore, 0);
    Open();
    Settle(*this);
  }
  void Tick(int ticks = 1) {
    for (int i = 0; i < ticks; ++i) {
      plug->OnIdle();
      G().OnIdle();
      Redraw(G());
    }
  }
  void Move(float x, float y) {
    G().OnMouseOver(x, y, IMouseMod());
    Tick();
  }
  testsupport::TempDir dir;
};

// Bands raised and lowered, so that the curves cross the plot where menus and tooltips open.
void BandsOverThePlot(Session& s) {
  const double gains[kNumBands] = {0, 0, 9, -7, 12, -11, 6, 14, -9, 10, -13, 0};
  for (int b = 2; b < 11; ++b) {
    s.plug->SetParameterFromHost(BandParamIndex(kFilter_Active, b), 1, 0);
    s.plug->SetParameterFromHost(BandParamIndex(kFilter_Gain, b), gains[b], 0);
    s.plug->SetParameterFromHost(BandParamIndex(kFilter_Q, b), 2.5, 0);
  }
  s.plug->SetParameterFromHost(kShowAddEQCurves, 1, 0);
  s.Tick(3);
}

struct Case {
  const char* name;
  std::function<void(Session&)> run;
};

const Case kCases[] = {
    {"the options button's tooltip over the plot when a preset is dropped, then the pointer moves on",
     [](Session& s) {
       const std::string preset = s.dir / "dropped.qvp";
       s.plug->SetParameterFromHost(BandParamIndex(kFilter_Gain, 3), 9.0, 0);
       ASSERT_TRUE(s.plug->SavePresetFile(*s.plug, preset, "Dropped"));
       s.plug->SetParameterFromHost(BandParamIndex(kFilter_Gain, 3), 0.0, 0);
       s.Tick();
       s.Move(700.f, 200.f);
       s.Move(780.f, 95.f);
       s.Tick(40);
       s.G().OnDrop(preset.c_str(), 440.f, 18.f);
       s.Tick(2);
       s.Move(45.f, 230.f);
       s.Tick(10);
     }},
    {"the corner grip after a resize begun with a bare press",
     [](Session& s) {
       s.G().OnMouseDown(866.f, 626.f, kLeft);
       s.Tick();
       s.G().OnMouseDrag(980.f, 710.f, 114.f, 84.f, kLeft);
       s.Tick();
       s.G().OnMouseDrag(1094.f, 794.f, 114.f, 84.f, kLeft);
       s.Tick();
       s.G().OnMouseUp(1094.f, 794.f, kLeft);
       s.Tick();
       s.G().OnMouseOut();
       s.Tick(10);
     }},
    {"the analyser options menu over the curves, closed without a choice",
     [](Session& s) {
       BandsOverThePlot(s);
       s.Move(780.f, 95.f);
       s.G().OnMouseDown(780.f, 95.f, kLeft);
       s.G().OnMouseUp(780.f, 95.f, kLeft);
       s.Tick();
       s.G().OnKeyDown(kVK_ESCAPE, IMouseMod());
       s.Tick();
       s.G().OnMouseOut();
       s.Tick(3);
     }},
    {"the preset browser's menu over the curves, closed without a choice",
     [](Session& s) {
       BandsOverThePlot(s);
       s.G().OnMouseDown(447.f, 18.f, kLeft);
       s.G().OnMouseUp(447.f, 18.f, kLeft);
       s.Tick();
       s.G().OnKeyDown(kVK_ESCAPE, IMouseMod());
       s.Tick();
       s.G().OnMouseOut();
       s.Tick(3);
     }},
    {"a tooltip over the curves, gone when the pointer leaves",
     [](Session& s) {
       BandsOverThePlot(s);
       s.Move(780.f, 95.f);
       s.Tick(40);
       s.G().OnMouseOut();
       s.Tick(3);
     }},
};

class OverlayRedraw : public ::testing::TestWithParam<double> {};

TEST_P(OverlayRedraw, WhatIsLeftEqualsAFullRedraw) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Session s(GetParam());
    c.run(s);
    const EditorPicture partial = Redraw(s.G());
    s.G().SetAllControlsDirty();
    const EditorPicture full = Redraw(s.G());
    KeepPicture(full, std::string("overlay-") + std::to_string(int(GetParam() * 100.0)) + "-" + c.name + "-full");
    KeepPicture(partial, std::string("overlay-") + std::to_string(int(GetParam() * 100.0)) + "-" + c.name);
    const PictureDifference d = CountDifferences(partial, full, {}, s.G().GetDrawScale(), GradientLeeway(s));
    EXPECT_EQ(d.pixels, 0) << d.Describe();
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, OverlayRedraw, ::testing::Values(1.0, 1.25, 1.5, 1.7, 2.0, 2.5, 3.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return "Scale" + std::to_string(int(info.param * 100.0));
                         });

}  // namespace
}  // namespace layouttest
