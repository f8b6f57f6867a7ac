// A band set up as a host sets it: one parameter at a time through the loaded library's
// selectors, switched on last.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace testsupport
