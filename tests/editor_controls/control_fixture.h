// Rigs of the editor-control tests.
//   - StripFile: a PNG strip of frames, each filled with its own grey, made by hand;
//   - ControlRig: a recording graphics context over a fake delegate, for controls alone;
//   - PluginRig: a plug-in in its own user folder with its editor open on a recording
//     context and no layout, the controls added by the test; file prompts answered from
//     a queue the test fills.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/plendor_v4.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_dir.h"

namespace edtest {

constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A strip of `frames` frames of w x h stacked vertically; frame k (from 1) is grey 40 k.
inline std::string StripFile(const testsupport::TempDir& dir, const std::string& name, int w, int h, int frames) {
  const std::string path = dir / name;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h * frames);
  cairo_t* cr = cairo_create(s);
  for (int k = 0; k < frames; ++k) {
    const double grey = std::min(1.0, 40.0 * (k + 1) / 255.0);
    cairo_set_source_rgb(cr, grey, grey * 0.8, grey * 0.6);
    cairo_rectangle(cr, 0, h * k, w, h);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  return path;
}

// A file prompt the host was asked for, and the answers it gives.
struct PromptRecord {
  std::string folder;
  EFileAction action;
  std::string extensions;
};

struct PromptAnswers {
  std::deque<std::string> answers;  // "" cancels
  std::vector<PromptRecord> asked;
  std::vector<std::string> opened;  // URLs and paths
  IGraphicsHostHooks Hooks() {
    IGraphicsHostHooks hooks;
    hooks.promptForFile = [this](std::string& path, const std::string& folder, EFileAction action,
                                 const std::string& extensions) {
      asked.push_back({folder, action, extensions});
      path.clear();
      if (answers.empty()) return false;
      path = answers.front();
      answers.pop_front();
      return !path.empty();
    };
    hooks.openURL = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    return hooks;
  }
};

struct ControlRig {
  testsupport::TempDir files;
  testsupport::FakeEditorDelegate delegate;
  std::unique_ptr<testsupport::RecordingGraphics> ui;
  PromptAnswers prompts;
  explicit ControlRig(int nParams = 0, int w = 872, int h = 632) : delegate(nParams) {
    ui = std::make_unique<testsupport::RecordingGraphics>(delegate, w, h);
    ui->SetHostHooks(prompts.Hooks());
    ui->LoadFont("Bold", kBoldFont);
    ui->EnableMouseOver(true);
  }
  IBitmap Strip(const std::string& name, int w, int h, int frames) {
    return ui->LoadBitmap(StripFile(files, name, w, h, frames).c_str(), frames);
  }
  template <class C>
  C* Attach(C* control, int tag = kNoTag) {
    ui->AttachControl(control, tag);
    return control;
  }
  // Press and release at the control's centre.
  void Click(const IControl& c, const IMouseMod& mod = IMouseMod(true, false)) {
    const IRECT& r = c.GetRECT();
    ui->OnMouseDown(r.MW(), r.MH(), mod);
    ui->OnMouseUp(r.MW(), r.MH(), mod);
  }
  // Redraws everything and keeps only what this redraw recorded.
  void Redraw() {
    ui->SetAllControlsDirty();
    ui->Clear();
    IRECT region;
    ui->DrawDirty(region);
  }
};

// A plug-in with its editor open on a recording context and no layout.
struct PluginRig {
  testsupport::ScopedUserDataHome home;
  testsupport::TempDir files;
  std::unique_ptr<PlendorV4> plug;
  std::vector<testsupport::ShownMessageBox> shown;
  PromptAnswers prompts;
  testsupport::RecordingGraphics* ui = nullptr;

  PluginRig() : plug(std::make_unique<PlendorV4>(InstanceInfo{})) {
    plug->OnHostInitialize();
    plug->OnHostReset();
    plug->mLayoutFunc = nullptr;  // the test places its own controls
    EXPECT_TRUE(testsupport::OpenEditorWithRecordingGraphics(*plug, shown));
    ui = static_cast<testsupport::RecordingGraphics*>(plug->GetUI());
    ui->SetHostHooks(prompts.Hooks());
    ui->LoadFont("Bold", kBoldFont);
    ui->EnableMouseOver(true);
  }
  ~PluginRig() { plug->CloseEditor(); }
  IBitmap Strip(const std::string& name, int w, int h, int frames) {
    return ui->LoadBitmap(StripFile(files, name, w, h, frames).c_str(), frames);
  }
  // Attaches the control and gives it its parameter's value, as opening the editor does.
  template <class C>
  C* Attach(C* control, int tag = kNoTag) {
    ui->AttachControl(control, tag);
    if (const IParam* param = control->GetParam()) control->SetValueFromDelegate(param->GetNormalized());
    return control;
  }
  double Value(int idx) const { return plug->GetParam(idx)->Value(); }
  void Click(const IControl& c, const IMouseMod& mod = IMouseMod(true, false)) {
    const IRECT& r = c.GetRECT();
    ui->OnMouseDown(r.MW(), r.MH(), mod);
    ui->OnMouseUp(r.MW(), r.MH(), mod);
  }
};

}  // namespace edtest
