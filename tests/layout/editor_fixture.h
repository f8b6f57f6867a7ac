// A plug-in held as a host holds it (own user folder, initialised at 48 kHz) with its
// editor opened on the real graphics context, drawn from the project's artwork.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/plendor_v4.h"
#include "core/ui_command.h"
#include "platform/graphics/igraphics.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace layouttest {

class SilentHostLink : public IPlugHostLink {
 public:
  void ParameterChanged(int) override {}
  bool HasLatencyListener() const override { return true; }
  void LatencyChanged() override {}
};

struct EditorFixture {
  explicit EditorFixture(bool open = true) {
    env.Set("PLENDOR_RESOURCE_DIR", std::string(PLENDOR_BIN_DIR) + "/../lib/resources");
    plug = std::make_unique<PlendorV4>(InstanceInfo{});
    plug->SetHostLink(&link);
    plug->SetSampleRate(48000.0);
    plug->SetBlockSize(512);
    plug->OnHostInitialize();
    if (open) Open();
  }
  ~EditorFixture() {
    plug->CloseEditor();
    plug->SetHostLink(nullptr);
  }
  void Open() { ASSERT_TRUE(plug->OpenEditor()); }
  IGraphics& G() const { return *plug->GetUI(); }
  IControl* Control(int index) const { return plug->GetUI()->GetControl(index); }
  // A parameter set as a control of the editor sets it.
  void SetFromEditor(int param, double value) {
    const IParam* p = plug->GetParam(param);
    plug->SetParameterFromUI(param, p->ToNormalized(value), true);
  }
  void Command(int code) { plug->HandleParamChange(code, kFromEditor, -1); }

  testsupport::ScopedEnv env;
  testsupport::ScopedUserDataHome home;
  SilentHostLink link;
  std::unique_ptr<PlendorV4> plug;
};

// Positions in the control list (the inventory's order).
enum InventoryIndex {
  kIdxFirstPanel = 35,       // band-strip panel
  kIdxUpperPanel = 36,
  kIdxLogo = 43,
  kIdxCompactCurveOverlay = 48,
  kIdxBottomOverlay = 50,
  kIdxPresetBrowser = 51,
  kIdxPluginMenu = 52,
  kIdxUpdateIcon = 53,
  kIdxOutputGain = 58,
  kIdxUndo = 64,
  kIdxRedo = 65,
  kIdxSpectrum = 66,
  kIdxBand0 = 67,            // nine per band
  kIdxRefKnob = 182,
  kIdxFreeze = 183,
  kIdxBypass = 184,
  kIdxCompactAll = 187,
  kIdxOptionMenu = 197,
  kIdxMeterA = 199,          // six per meter
  kIdxMeterModeSelector = 211,
  kIdxMeterChannelSelector = 212,
};

inline int BandControl(int band, int k) { return kIdxBand0 + 9 * band + k; }

}  // namespace layouttest
