// The plug-in's calls into the parts of the system that are not built yet: presets
// (saved state), the reference curves (analysis), the display and
// the editor's controls. Each does nothing until its part arrives.
#include "core/plendor_v4.h"

void PlendorV4::DumpPresetSource() {}
void PlendorV4::LoadPresetFromMenu() {}
void PlendorV4::SavePresetFromMenu() {}
void PlendorV4::SaveDefaultPreset() {}
void PlendorV4::RescanUserPresets() {}
void PlendorV4::SaveReferenceFromMenu() {}
void PlendorV4::LoadReferenceFromMenu() {}
void PlendorV4::LoadReferenceFromAudio(const std::string& path) { (void)path; }
void PlendorV4::PerformDisplayEvent() {}
void PlendorV4::ResetDisplayAnalyser() {}
void PlendorV4::UpdateSpectrumSettings() {}
void PlendorV4::SyncCurveVisibility(int band) { (void)band; }
void PlendorV4::UpdateBandControlStates() {}
void PlendorV4::UpdateEditorLayout() {}
void PlendorV4::UpdateMeterDisplays() {}
void PlendorV4::DeliverSpectrumFrame(const SpectrumFrame& frame) { (void)frame; }
bool PlendorV4::UndoRedoButtonShiftClicked(int command) const { (void)command; return false; }
