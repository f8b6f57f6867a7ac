// A plug-in instance as the benchmarks drive it: initialised by a host that listens for
// the latency, in a user folder of its own under /tmp.
#pragma once

#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/plendor_v4.h"

namespace bench {

class HostLink : public IPlugHostLink {
 public:
  void ParameterChanged(int) override {}
  bool HasLatencyListener() const override { return true; }
  void LatencyChanged() override {}
};

// Stereo, 48 kHz, the given largest block; link outlives the plug-in.
inline std::unique_ptr<PlendorV4> MakePlug(HostLink& link, int block) {
  setenv("XDG_DATA_HOME", "/tmp/plendor-bench-home", 1);
  auto plug = std::make_unique<PlendorV4>(InstanceInfo{});
  plug->SetHostLink(&link);
  plug->SetHost("bench", 0);
  plug->SetSampleRate(48000);
  plug->SetBlockSize(block);
  plug->SetChannelConnections(2, 2);
  plug->OnHostInitialize();
  return plug;
}

// The peers' twelve bells: "A - Peak" from 50 Hz to 15 kHz, alternating +/-6 dB, Q 1.
inline void SetTwelveBells(PlendorV4& plug) {
  for (int b = 0; b < kNumBands; ++b) {
    plug.SetParameterFromHost(BandParamIndex(kFilter_Type, b), 0, 0);
    plug.SetParameterFromHost(BandParamIndex(kFilter_Freq, b), 50.0 * std::pow(15000.0 / 50.0, b / 11.0), 0);
    plug.SetParameterFromHost(BandParamIndex(kFilter_Gain, b), b % 2 ? -6.0 : 6.0, 0);
    plug.SetParameterFromHost(BandParamIndex(kFilter_Q, b), 1.0, 0);
    plug.SetParameterFromHost(BandParamIndex(kFilter_Active, b), 1, 0);
  }
}

}  // namespace bench
