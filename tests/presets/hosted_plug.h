// The plug-in held in-process as a host holds it: in a temporary user folder, initialised,
// with a host link that counts the plug-in's preset notices.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/plendor_v4.h"
#include "tests/support/temp_dir.h"

namespace presettest {

class CountingHostLink : public IPlugHostLink {
 public:
  void ParameterChanged(int) override {}
  bool HasLatencyListener() const override { return true; }
  void LatencyChanged() override {}
  void PresetChanged() override { ++presetNotices; }
  int presetNotices = 0;
};

struct HostedPlug {
  explicit HostedPlug(double rate = 48000.0, int block = 1024) {
    plug.SetHostLink(&link);
    plug.SetSampleRate(rate);
    plug.SetBlockSize(block);
    plug.OnHostInitialize();
  }
  ~HostedPlug() { plug.SetHostLink(nullptr); }
  HostedPlug(const HostedPlug&) = delete;
  HostedPlug& operator=(const HostedPlug&) = delete;

  testsupport::ScopedUserDataHome home;  // before the plug-in, which makes its folders there
  CountingHostLink link;
  PlendorV4 plug{InstanceInfo{}};
};

inline std::vector<double> ParamValues(const PlendorV4& plug) {
  std::vector<double> values;
  for (int i = 0; i < plug.NParams(); ++i) values.push_back(plug.GetParam(i)->Value());
  return values;
}

// The default as a restored state stores it: stepped values on their step, in range.
inline double StoredDefault(const IParam& p) {
  double v = p.GetDefault();
  if (p.IsStepped() && p.Step() > 0.0) v = std::round(v / p.Step()) * p.Step();
  return std::clamp(v, p.Min(), p.Max());
}

// Every parameter away from its default, as host automation sets it. The modes go last,
// so that the band changes before them do not each rebuild an FIR impulse.
inline void MoveEveryParameterOffDefault(PlendorV4& plug) {
  auto move = [&](int i) {
    const IParam& p = *plug.GetParam(i);
    const double d = p.GetDefault();
    double v;
    if (p.IsStepped())
      v = d + p.Step() <= p.Max() ? d + p.Step() : d - p.Step();
    else
      v = p.Max() > d ? d + 0.37 * (p.Max() - d) : p.Min() + 0.5 * (d - p.Min());
    plug.SetParameterFromHost(i, v, 0);
  };
  for (int i = 0; i < plug.NParams(); ++i)
    if (i != kos_mode && i != kFilterMode) move(i);
  move(kos_mode);
  move(kFilterMode);
}

}  // namespace presettest
