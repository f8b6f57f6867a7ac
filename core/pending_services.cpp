// The plug-in's calls into the display, which is not built yet. Each does nothing until
// it arrives.
#include "core/plendor_v4.h"

void PlendorV4::PerformDisplayEvent() {}
void PlendorV4::ResetDisplayAnalyser() {}
void PlendorV4::UpdateSpectrumSettings() {}
void PlendorV4::SyncCurveVisibility(int band) { (void)band; }
void PlendorV4::DeliverSpectrumFrame(const SpectrumFrame& frame) { (void)frame; }
