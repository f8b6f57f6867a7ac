// What the component tests do as a host does, through the loaded library's selectors: set a
// band up one parameter at a time, switched on last, and read the latency.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/param_ids.h"
#include "tests/support/hosted_component.h"

namespace testsupport {

struct HostedBand {
  int band, type, slope;
  double frequency, gain, q;
  int routing;  // "Source": 0 both channels ... 4 side
};

inline void SetHostedBand(HostedComponent& plugin, const HostedBand& b) {
  ASSERT_EQ(plugin.SetParameter(BandParamIndex(kFilter_Type, b.band), b.type), kPvNoErr);
  ASSERT_EQ(plugin.SetParameter(BandParamIndex(kFilter_Slope, b.band), b.slope), kPvNoErr);
  ASSERT_EQ(plugin.SetParameter(BandParamIndex(kFilter_Freq, b.band), b.frequency), kPvNoErr);
  ASSERT_EQ(plugin.SetParameter(BandParamIndex(kFilter_Gain, b.band), b.gain), kPvNoErr);
  ASSERT_EQ(plugin.SetParameter(BandParamIndex(kFilter_Q, b.band), b.q), kPvNoErr);
  ASSERT_EQ(plugin.SetParameter(BandParamIndex(kFilter_Source, b.band), b.routing), kPvNoErr);
  ASSERT_EQ(plugin.SetParameter(BandParamIndex(kFilter_Active, b.band), 1.0), kPvNoErr);
}

// The latency the host holds once its idle timer has fired.
inline int32_t HostLatency(HostedComponent& plugin) {
  EXPECT_EQ(plugin.SetProperty(kPvPropertyRunIdle, nullptr, 0), kPvNoErr);
  int32_t latency = -1;
  uint32_t size = sizeof latency;
  EXPECT_EQ(plugin.GetProperty(kPvPropertyLatency, &latency, &size), kPvNoErr);
  return latency;
}

}  // namespace testsupport
