// Shared helpers of the saved-state tests: a plug-in in a temporary user folder, parameter
// snapshots and randomised settings.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/param_ids.h"
#include "core/plendor_v4.h"
#include "tests/support/temp_dir.h"

namespace stateio {

inline std::vector<double> Snapshot(const IPlugAU& plug) {
  std::vector<double> values;
  for (int i = 0; i < plug.NParams(); ++i) values.push_back(plug.GetParam(i)->Value());
  return values;
}

inline bool IsSolo(int index) {
  return index >= kFilter_Active && index < kFScale && (index - kFilter_Active) % FILTER_PARAM == 7;
}

// Every parameter at a random value of its range (stepped ones on a step), at most one solo on.
inline void Randomise(IPlugAU& plug, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int soloBand = int(random() % 13) - 1;  // -1: none
  for (int i = 0; i < plug.NParams(); ++i) {
    IParam* p = plug.GetParam(i);
    double v = p->Min() + unit(random) * (p->Max() - p->Min());
    if (IsSolo(i)) v = (i - kFilter_Solo) / FILTER_PARAM == soloBand ? 1.0 : 0.0;
    p->Set(p->Constrain(v));
  }
}

// Stepped parameters exactly, real ones within half a unit of the sixth decimal.
inline void ExpectSameValues(const IPlugAU& plug, const std::vector<double>& expected, double tolerance = 5e-7) {
  for (int i = 0; i < plug.NParams(); ++i) {
    const IParam* p = plug.GetParam(i);
    if (p->IsStepped()) {
      EXPECT_EQ(p->Value(), expected[size_t(i)]) << p->Name();
    } else {
      EXPECT_NEAR(p->Value(), expected[size_t(i)], tolerance) << p->Name();
    }
  }
}

inline std::vector<uint8_t> Bytes(const IByteChunk& chunk) {
  return std::vector<uint8_t>(chunk.Data(), chunk.Data() + chunk.Size());
}

// A plug-in as a host holds it: its own user folder, initialised and reset.
struct HostedPlug {
  testsupport::ScopedUserDataHome home;
  std::unique_ptr<PlendorV4> plug;
  HostedPlug() : plug(std::make_unique<PlendorV4>(InstanceInfo{})) {
    plug->OnHostInitialize();
    plug->OnHostReset();
  }
  PlendorV4& operator*() { return *plug; }
  PlendorV4* operator->() { return plug.get(); }
};

}  // namespace stateio
