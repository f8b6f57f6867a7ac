// IExtPDCHandler: the latency the plug-in wants the host to have, and its hand-over.
//
// The pending latency is written on the main thread and, for hosts that take the
// latency from the audio thread, read there: it is a relaxed atomic.
#pragma once

#include "core/relaxed_atomic.h"

class IPlugAU;

class IExtPDCHandler {
 public:
  // Hands the latency to the framework's latency setter, which tells the host's
  // listeners; does nothing while the host is not identified.
  void ReportLatency(int latencySamples);

 protected:
  RelaxedAtomic<int> mPendingLatency{0};
  IPlugAU* mLatencyOwner = nullptr;
};
