/*
 * Passes the pending latency to the framework once the host is identified.
 */
#include "core/latency_handover.h"

#include "platform/plug/iplug_au.h"

void IExtPDCHandler::ReportLatency(int latencySamples) {
  if (!mLatencyOwner || mLatencyOwner->GetHost() == kHostNotIdentified) return;
  mLatencyOwner->SetLatency(latencySamples);
}
