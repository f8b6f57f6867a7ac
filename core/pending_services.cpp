// The plug-in's calls into the editor's controls, which are not built yet. Each does
// nothing until they arrive.
#include "core/plendor_v4.h"

void PlendorV4::UpdateBandControlStates() {}
void PlendorV4::UpdateEditorLayout() {}
void PlendorV4::UpdateMeterDisplays() {}
bool PlendorV4::UndoRedoButtonShiftClicked(int command) const { (void)command; return false; }
