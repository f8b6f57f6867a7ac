// The plug-in's calls into the parts of the system that are not built yet: the undo
// history and presets (saved state), the reference curves (analysis), the display and
// the editor's controls. Each does nothing until its part arrives.
#include "core/plendor_v4.h"

void PlendorV4::RecordChange(int index, int secondIndex) { (void)index; (void)secondIndex; }
void PlendorV4::ClearUndo() {}
void PlendorV4::Undo() {}
void PlendorV4::Redo() {}
void PlendorV4::DumpPresetSource() {}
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
