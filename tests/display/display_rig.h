// Two ways to hold the spectrum display in a test:
//   - PlugRig: the plug-in as a host holds it, its editor open headless on a recording
//     context that also draws, the display attached as the layout attaches it (without
//     the rest of the layout) and the editor marked built;
//   - ControlRig: the display alone over band arrays of the test's own, with a delegate
//     that has the plug-in's parameters and keeps a copy of the event at every report.
// Input goes through the graphics context as a host hands it in.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/param_table.h"
#include "core/plendor_v4.h"
#include "core/ui_command.h"
#include "display/control_tags.h"
#include "display/spectrum_control.h"
#include "tests/display/spectrum_control_probe.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace displaytest {

inline SpectrumControlProbe Probe(SpectrumControlBase* c) { return SpectrumControlProbe{*c}; }

// Changes some of the display's settings, the rest kept, applied as the plug-in's push
// applies them.
template <class Change>
void ChangeSettings(SpectrumControlBase* c, Change&& change) {
  SpectrumDisplaySettings s = c->Settings();
  change(s);
  c->ApplySettings(s);
}

inline std::string BuiltResources() { return std::string(PLENDOR_BIN_DIR) + "/../lib/resources"; }

// The editor's style for the display.
inline IVStyle DisplayStyle() {
  IVStyle s;
  s.hideCursor = true;
  s.showLabel = s.showValue = s.drawFrame = s.drawShadows = s.emboss = false;
  s.roundness = 0.f;
  s.frameThickness = 1.f;
  s.shadowOffset = 2.f;
  s.widgetFrac = 1.f;
  s.angle = 0.f;
  const IColor colors[kNumVColors] = {IColor(255, 0, 0, 0),       IColor(255, 30, 34, 38),  IColor(255, 240, 240, 240),
                                      IColor(0, 0, 0, 0),         IColor(255, 240, 240, 240), IColor(60, 0, 0, 0),
                                      IColor(255, 0, 0, 0),       IColor(255, 0, 255, 0),   IColor(255, 0, 0, 255)};
  for (int i = 0; i < kNumVColors; ++i) s.colors[i] = colors[i];
  s.labelText = IText(16.f, IColor(255, 127, 127, 127), "Roboto-Regular", EAlign::Center, EVAlign::Middle);
  s.valueText = IText(14.f, COLOR_BLACK, "Roboto-Regular", EAlign::Center, EVAlign::Bottom);
  return s;
}

const IMouseMod kLeft(true, false);
const IMouseMod kRight(false, true);
inline IMouseMod Left(bool shift, bool control, bool alt) { return IMouseMod(true, false, shift, control, alt); }
inline IMouseMod Plain(bool shift, bool control, bool alt) { return IMouseMod(false, false, shift, control, alt); }

// Gestures through the context, in base coordinates.
struct Gestures {
  IGraphics* g = nullptr;
  void Over(float x, float y, const IMouseMod& m = IMouseMod()) { g->OnMouseOver(x, y, m); }
  void Press(float x, float y, const IMouseMod& m = kLeft) { g->OnMouseDown(x, y, m); }
  void Release(float x, float y, const IMouseMod& m = kLeft) { g->OnMouseUp(x, y, m); }
  void Drag(float x, float y, float dX, float dY, const IMouseMod& m = kLeft) { g->OnMouseDrag(x, y, dX, dY, m); }
  void Double(float x, float y, const IMouseMod& m = kLeft) { g->OnMouseDoubleClick(x, y, m); }
  void Wheel(float x, float y, float d, const IMouseMod& m = IMouseMod()) { g->OnMouseWheel(x, y, m, d); }
  // Hover to the start, press, drag in `steps` equal moves, release.
  void DragFromTo(float x0, float y0, float x1, float y1, int steps, const IMouseMod& m = kLeft) {
    Over(x0, y0, Plain(m.S, m.C, m.A));
    Press(x0, y0, m);
    for (int i = 1; i <= steps; ++i) {
      const float t = float(i) / float(steps);
      Drag(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, (x1 - x0) / float(steps), (y1 - y0) / float(steps), m);
    }
    Release(x1, y1, m);
  }
};

class PlugRig : public Gestures {
 public:
  // record: a recording context that also draws; else the plain context (nothing logged).
  explicit PlugRig(int width = 872, int height = 632, float scale = 1.f, double rate = 48000.0, bool record = true) {
    resources.Set("PLENDOR_RESOURCE_DIR", BuiltResources());
    plug = std::make_unique<PlendorV4>(InstanceInfo{});
    plug->SetSampleRate(rate);
    plug->SetBlockSize(512);
    plug->OnHostInitialize();
    // No update check on the first idle tick.
    plug->GetParam(kOnlineUpdateCheck)->Set(0.0);
    plug->HandleParamChange(kOnlineUpdateCheck, kFromStateRestore, -1);
    plug->mMakeGraphicsFunc = [this, width, height, scale, record]() -> IGraphics* {
      if (!record) return new IGraphics(*plug, width, height, 60, scale);
      auto* rg = new testsupport::RecordingGraphics(*plug, width, height, scale);
      rg->SetAlsoDraw(true);
      graphics = rg;
      return rg;
    };
    plug->mLayoutFunc = [this](IGraphics* ui) {
      ui->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
      ui->AttachPopupMenuControl(IText(19.f, COLOR_BLACK, "Roboto-Regular", EAlign::Center, EVAlign::Top), IRECT());
      ui->EnableMouseOver(true);
      control = static_cast<SpectrumDisplayControl*>(
          ui->AttachControl(plug->MakeSpectrumControl(DisplayStyle()), kCtrlTagSpectrum));
      plug->SetEditorBuiltForTesting();
    };
    plug->OpenEditor();
    g = plug->GetUI();
    Push();
  }

  // The settings push, as the end of the layout runs it.
  void Push() { plug->HandleParamChange(kCurrentFilterNr, kFromStateRestore, -1); }
  // A parameter changed by a control of the editor.
  void Set(int idx, double value) {
    const IParam* p = plug->GetParam(idx);
    plug->SetParameterFromUI(idx, p->ToNormalized(value), true);
  }
  double Value(int idx) const { return plug->GetParam(idx)->Value(); }
  // A band's parameter, as its knob sets it.
  void SetBand(int base, int band, double value) { Set(BandParamIndex(base, band), value); }
  // A band switched on as a bell ("A - Peak").
  void Bell(int band, double hz, double gain, double q) {
    SetBand(kFilter_Type, band, 0);
    SetBand(kFilter_Freq, band, hz);
    SetBand(kFilter_Gain, band, gain);
    SetBand(kFilter_Q, band, q);
    SetBand(kFilter_Active, band, 1);
  }

  // Redraws the display (whether dirty or not); the recorded calls are this drawing's.
  void Draw() {
    if (graphics) graphics->Clear();
    control->SetDirty(false);
    IRECT region;
    g->DrawDirty(region);
  }
  // The centre of a band's handle as the last drawing placed it.
  float HandleX(int band) const { return control->BandView().handleRects[band][0] + 9.f; }
  float HandleY(int band) const { return control->BandView().handleRects[band][1] + 9.f; }
  const IRECT& Plot() const { return control->PlotRect(); }
  float XOf(float hz) const { return XOfFrequency(control->FreqAxis(), Plot(), hz); }
  float YOfGain(float db) const { return YOfLevel(control->GainAxis(), Plot(), db); }
  float YOfSpectrum(float db) const { return YOfLevel(control->LevelAxis(), Plot(), db); }

  // Renders `frames` samples of a signal through the plug-in in blocks of 512, with an
  // idle tick after every block (frames reach the display on the ticks).
  // The signal's sample index runs on from one call to the next. The left output goes to
  // `output` when given.
  void Render(const std::function<double(int64_t n)>& signal, int frames, std::vector<float>* output = nullptr) {
    std::vector<float> in(512), inR(512), out(512), outR(512);
    for (int done = 0; done < frames; done += 512) {
      for (int i = 0; i < 512; ++i) in[size_t(i)] = inR[size_t(i)] = float(signal(rendered + i));
      const float* ins[2] = {in.data(), inR.data()};
      float* outs[2] = {out.data(), outR.data()};
      plug->ProcessBuffers(ins, outs, 512);
      if (output) output->insert(output->end(), out.begin(), out.end());
      plug->OnIdle();
      rendered += 512;
    }
  }
  int64_t rendered = 0;

  testsupport::ScopedUserDataHome home;
  testsupport::ScopedEnv resources;
  std::unique_ptr<PlendorV4> plug;
  testsupport::RecordingGraphics* graphics = nullptr;
  SpectrumDisplayControl* control = nullptr;
};

// What the plug-in would find at one report of the display-event command.
struct SeenEvent {
  SpectrumDisplayEvent event;
  int hitBand = -1;
  IMouseMod mod;
};

// A delegate with the plug-in's 158 parameters that keeps a copy of the control's event
// at every command the control sends.
class EventDelegate : public testsupport::FakeEditorDelegate {
 public:
  EventDelegate() : FakeEditorDelegate(kNumParams) {
    for (int i = 0; i < kNumParams; ++i) InitHostParam(Param(i), i, ParamTableDefault(i));
  }
  void SendCommandFromUI(int code) override {
    FakeEditorDelegate::SendCommandFromUI(code);
    if (control) seen.push_back({control->Event(), control->BandView().hitBand, control->BandView().mouseMod});
  }
  SpectrumDisplayControl* control = nullptr;
  std::vector<SeenEvent> seen;
};

// The display alone: twelve bands of the test's own.
class ControlRig : public Gestures {
 public:
  explicit ControlRig(bool withBands = true, float scale = 1.f) {
    resources.Set("PLENDOR_RESOURCE_DIR", BuiltResources());
    graphics = std::make_unique<testsupport::RecordingGraphics>(delegate, 872, 632, scale);
    graphics->SetAlsoDraw(true);
    g = graphics.get();
    graphics->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
    graphics->AttachPopupMenuControl(IText(19.f, COLOR_BLACK, "Roboto-Regular"), IRECT());
    graphics->EnableMouseOver(true);
    for (int b = 0; b < kNumBands; ++b) {
      active[b] = 1;
      type[b] = 0;
      gain[b] = 0.0;
      freq[b] = 30.0 * std::pow(2.0, b);
      q[b] = 0.7071;
      channel[b] = 0;
      slope[b] = 1;
      solo[b] = 0;
    }
    BandDataView view;
    view.selectedBand = 6;
    view.bandCount = kNumBands;
    view.active = active;
    view.type = type;
    view.gain = gain;
    view.frequency = freq;
    view.q = q;
    view.channel = channel;
    view.slope = slope;
    view.solo = solo;
    view.handleRects = rects;
    control = new SpectrumDisplayControl(
        0, IRECT(92.f, 84.f, 790.f, 428.f), {kFOffset, kFScale, kGOffset, kGScale, kEQScale},
        [this](IPlugAU*, SpectrumReponseCommand, float f, float, int ch, int band) { return response(f, ch, band); },
        [this](IPlugAU*, int i, float& f, float& v) {
          if (i >= 0 && i < int(refHz.size())) {
            f = refHz[size_t(i)];
            v = refValue[size_t(i)];
          }
          return int(refHz.size());
        },
        48000.f, SpareDisplayFunc(), withBands ? &view : nullptr, [](IPlugAU*, int t) { return t; }, nullptr,
        "IVSpectrumControlQV1", DisplayStyle(), true, false, 4096);
    graphics->AttachControl(control, kCtrlTagSpectrum);
    delegate.control = control;
    // The parameters' values reach the control as EditorOpened sends them.
    for (int i : {kFOffset, kFScale, kGOffset, kGScale, kEQScale})
      graphics->SendParameterValueFromDelegate(i, delegate.Param(i).GetNormalized(), true);
  }
  ~ControlRig() { graphics.reset(); }

  void Draw() {
    graphics->Clear();
    control->SetDirty(false);
    IRECT region;
    graphics->DrawDirty(region);
  }
  // A linked parameter's value as the delegate holds it, after the control sent it.
  double Value(int idx) { return delegate.Param(idx).Value(); }
  // Sets a linked parameter as the plug-in sends it to the control; the windows follow.
  void SetLinked(int idx, double value) {
    delegate.Param(idx).Set(value);
    graphics->SendParameterValueFromDelegate(idx, delegate.Param(idx).GetNormalized(), true);
    control->UpdateViewRanges();
  }
  // Shows and analyses frame channels 0 and 2, as the settings push does.
  void ShowChannels(bool pre, bool post) {
    ChangeSettings(control, [&](SpectrumDisplaySettings& s) {
      s.showChannel[0] = pre;
      s.showChannel[2] = post;
    });
  }
  // Sends `count` frames of 1024 samples per channel, the sample index running on.
  void Feed(const std::function<float(int channel, int64_t n)>& signal, int count = 1, float rate = 48000.f) {
    for (int k = 0; k < count; ++k) {
      auto frame = std::make_unique<SpectrumDisplayControl::Frame>();
      frame->controlTag = kCtrlTagSpectrum;
      frame->size1 = frame->size2 = 1024;
      frame->sampleRate = rate;
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 1024; ++i) frame->samples[c][i] = signal(c, fed + i);
      fed += 1024;
      graphics->SendControlMsgFromDelegate(kCtrlTagSpectrum, 0, int(sizeof(*frame)), frame.get());
    }
  }
  int64_t fed = 0;

  testsupport::ScopedEnv resources;
  EventDelegate delegate;
  std::unique_ptr<testsupport::RecordingGraphics> graphics;
  SpectrumDisplayControl* control = nullptr;
  std::function<float(float hz, int channel, int band)> response = [](float, int, int) { return 0.f; };
  std::vector<float> refHz, refValue;
  RelaxedAtomic<int> active[kNumBands];
  int type[kNumBands] = {};
  double gain[kNumBands] = {}, freq[kNumBands] = {}, q[kNumBands] = {};
  RelaxedAtomic<int> channel[kNumBands];
  int slope[kNumBands] = {};
  RelaxedAtomic<int> solo[kNumBands];
  float rects[kNumBands][4] = {};
};

// Every number of every recorded call is finite.
inline bool AllFinite(const testsupport::RecordingGraphics& g) {
  for (const auto& c : g.calls)
    for (float v : c.nums)
      if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace displaytest
