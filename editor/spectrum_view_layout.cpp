// The spectrum view in the layout, made by the plug-in with its callbacks and band view.
#include "core/plendor_v4.h"
#include "display/control_tags.h"
#include "display/spectrum_control.h"
#include "editor/control_inventory.h"
#include "editor/editor_styles.h"

void AddSpectrumView(PlendorV4& plug, EditorBuilder& b) {
  b.Add(plug.MakeSpectrumControl(MakeDisplayStyle()), {kNoRecord, -1, nullptr, kCtrlTagSpectrum});
}
