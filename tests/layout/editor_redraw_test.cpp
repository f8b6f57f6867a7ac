// A redraw of what changed leaves the pixels a redraw of the whole editor gives, at the
// scales a user can choose, whatever the controls paint near their edges: the meter
// readouts' glyphs, the hold line on its frame's edge, value fields and the view switch.
// Equal to the level, but for the display's gradients (GradientLeeway).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/param_ids.h"
#include "editor/editor_control_indices.h"
#include "editor/text_control.h"
#include "tests/layout/editor_fixture.h"
#include "tests/layout/editor_picture.h"

namespace layouttest {
namespace {

// The editor opened at a scale, as a saved project opens it.
struct ScaledEditor : EditorFixture {
  explicit ScaledEditor(double scale) : EditorFixture(false) {
    plug->GetParam(kGuiScale)->Set(scale);
    plug->HandleParamChange(kGuiScale, kFromStateRestore, 0);
    Open();
  }
  IControl* Role(int role) const { return Control(plug->EditorIndices().role[role]); }
  void Readouts(const char* a, const char* b) {
    static_cast<IVTextControlQV*>(Role(kRoleMeterReadout))->SetText(a);
    static_cast<IVTextControlQV*>(Role(kRoleMeterReadout + 1))->SetText(b);
  }
  void HoldLines(double value) {
    for (int m = 0; m < 2; ++m) Role(kRoleMeterHoldLine + m)->SetValueFromDelegate(value);
  }
  void Host(int param, double value) { plug->SetParameterFromHost(param, value, 0); }
};

struct Step {
  const char* what;
  std::function<void(ScaledEditor&)> change;
};

// Texts and values chosen for what they draw at the edges: "-inf" ends in an f whose hook
// reaches past its advance, "-88.8" is the widest readout, a hold line at 0 lies on the
// frame's bottom edge.
const Step kSteps[] = {
    {"readouts leave -inf", [](ScaledEditor& e) { e.Readouts("-3.0", "-88.8"); }},
    {"hold lines leave the bottom edge", [](ScaledEditor& e) { e.HoldLines(0.6); }},
    {"readouts back to -inf, hold lines to the edge",
     [](ScaledEditor& e) {
       e.Readouts("-inf", "12.0");
       e.HoldLines(0.0);
     }},
    {"band fields, types and output gain from the host",
     [](ScaledEditor& e) {
       for (int b = 0; b < kNumBands; ++b) {
         e.Host(BandParamIndex(kFilter_Type, b), b % 16);
         e.Host(BandParamIndex(kFilter_Freq, b), b % 2 ? 22000.0 : 10.0);
         e.Host(BandParamIndex(kFilter_Gain, b), b % 3 ? -48.0 : 7.25);
         e.Host(BandParamIndex(kFilter_Q, b), b % 2 ? 100.0 : 0.01);
       }
       e.Host(kOutputGain, -36.5);
     }},
    {"view switch pressed twice",
     [](ScaledEditor& e) {
       for (int i = 0; i < 2; ++i) {
         e.G().OnMouseDown(102.f, 95.f, IMouseMod(true, false));
         e.G().OnMouseUp(102.f, 95.f, IMouseMod(true, false));
         Redraw(e.G());
       }
     }},
    {"readouts leave -inf once more", [](ScaledEditor& e) { e.Readouts("-0.1", "-inf"); }},
};

class PartialRedraw : public ::testing::TestWithParam<double> {};

TEST_P(PartialRedraw, EqualsAFullRedraw) {
  ScaledEditor e(GetParam());
  Settle(e);
  for (const Step& s : kSteps) {
    s.change(e);
    const EditorPicture partial = Redraw(e.G());
    e.G().SetAllControlsDirty();
    const EditorPicture full = Redraw(e.G());
    const PictureDifference d = CountDifferences(partial, full, {}, e.G().GetDrawScale(), GradientLeeway(e));
    EXPECT_EQ(d.pixels, 0) << "after " << s.what << ": " << d.Describe();
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, PartialRedraw, ::testing::Values(1.0, 1.25, 1.5, 2.0, 2.5, 3.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return "Scale" + std::to_string(int(info.param * 100.0));
                         });

}  // namespace
}  // namespace layouttest
