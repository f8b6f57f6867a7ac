// One plug-in instance driven in-process as a host drives it through the framework, and
// the signals and measurements the end-to-end tests of the processing road share.
//
// Road owns a temporary user data folder (so that the plug-in never touches the real
// user's), a host link that counts what the plug-in tells the host, and the plug-in.
// Render goes through ProcessBuffers (float, as a host hands it); RenderDouble calls
// ProcessAudio directly, for measurements that need double precision.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "core/param_ids.h"
#include "core/plendor_v4.h"
#include "platform/plug/iplug_au.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/temp_dir.h"

namespace roadtest {

using Signal = std::vector<double>;
using Channels = std::vector<Signal>;

class CountingHostLink : public IPlugHostLink {
 public:
  explicit CountingHostLink(bool listener = true) : listener(listener) {}
  void ParameterChanged(int paramIdx) override {
    changedParams.push_back(paramIdx);
    if (onParameterChanged) onParameterChanged(paramIdx);
  }
  bool HasLatencyListener() const override { return listener; }
  void LatencyChanged() override {
    ++latencyNotifications;
    if (onLatencyChanged) onLatencyChanged();
  }

  bool listener;
  int latencyNotifications = 0;
  std::vector<int> changedParams;
  std::function<void()> onLatencyChanged;
  std::function<void(int)> onParameterChanged;
};

struct RoadConfig {
  double rate = 48000.0;
  int block = 512;
  int channels = 2;            // 1: a mono instance (1-1)
  const char* host = "Reaper";  // null: the host does not name itself before initialising
  bool listener = true;
  bool initialize = true;
};

class Road {
 public:
  explicit Road(const RoadConfig& config = RoadConfig{}) : host(config.listener), mConfig(config) {
    plug = std::make_unique<PlendorV4>(InstanceInfo{});
    plug->SetHostLink(&host);
    if (config.host) plug->SetHost(config.host, 0);
    plug->SetChannelConnections(config.channels, config.channels);
    plug->SetSampleRate(config.rate);
    plug->SetBlockSize(config.block);
    if (config.initialize) plug->OnHostInitialize();
  }

  PlendorV4& Plug() { return *plug; }
  int Block() const { return mConfig.block; }
  double Rate() const { return mConfig.rate; }

  void Set(int index, double value) { plug->SetParameterFromHost(index, value, 0); }
  void SetBand(int band, int type, int slope, double freq, double gain, double q, int routing = 0) {
    Set(BandParamIndex(kFilter_Type, band), type);
    Set(BandParamIndex(kFilter_Slope, band), slope);
    Set(BandParamIndex(kFilter_Freq, band), freq);
    Set(BandParamIndex(kFilter_Gain, band), gain);
    Set(BandParamIndex(kFilter_Q, band), q);
    Set(BandParamIndex(kFilter_Source, band), routing);
    Set(BandParamIndex(kFilter_Active, band), 1);
  }

  // The latency the host holds after an idle tick.
  int HostLatency() {
    plug->OnIdle();
    return plug->GetLatency();
  }

  // Renders the channels (one per instance channel) through ProcessBuffers in blocks of at
  // most `block` frames; `between` runs before each block with the block's start frame.
  // Allocations inside the render calls are added to allocations.
  Channels Render(const Channels& in, int block = 0, const std::function<void(int)>& between = nullptr) {
    if (block <= 0) block = mConfig.block;
    const int n = int(in[0].size());
    const int nc = int(in.size());
    Channels out(static_cast<size_t>(nc), Signal(static_cast<size_t>(n), 0.0));
    std::vector<std::vector<float>> fin(static_cast<size_t>(nc), std::vector<float>(static_cast<size_t>(block)));
    std::vector<std::vector<float>> fout(static_cast<size_t>(nc), std::vector<float>(static_cast<size_t>(block)));
    std::vector<const float*> inPtrs(static_cast<size_t>(nc));
    std::vector<float*> outPtrs(static_cast<size_t>(nc));
    for (int c = 0; c < nc; ++c) {
      inPtrs[size_t(c)] = fin[size_t(c)].data();
      outPtrs[size_t(c)] = fout[size_t(c)].data();
    }
    for (int start = 0; start < n; start += block) {
      const int frames = std::min(block, n - start);
      if (between) between(start);
      for (int c = 0; c < nc; ++c)
        for (int i = 0; i < frames; ++i) fin[size_t(c)][size_t(i)] = float(in[size_t(c)][size_t(start + i)]);
      bool ok = false;
      {
        testsupport::AllocationGuard guard;
        ok = plug->ProcessBuffers(inPtrs.data(), outPtrs.data(), frames);
        allocations += guard.Count();
      }
      if (!ok) ++refusedBlocks;
      for (int c = 0; c < nc; ++c)
        for (int i = 0; i < frames; ++i) out[size_t(c)][size_t(start + i)] = fout[size_t(c)][size_t(i)];
    }
    return out;
  }

  // As Render, in double precision straight into ProcessAudio.
  Channels RenderDouble(const Channels& in, int block = 0, const std::function<void(int)>& between = nullptr) {
    if (block <= 0) block = mConfig.block;
    const int n = int(in[0].size());
    const int nc = int(in.size());
    Channels out(static_cast<size_t>(nc), Signal(static_cast<size_t>(n), 0.0));
    Channels work = in;  // the plug-in's input pointers are not const
    std::vector<double*> inPtrs(static_cast<size_t>(nc));
    std::vector<double*> outPtrs(static_cast<size_t>(nc));
    for (int start = 0; start < n; start += block) {
      const int frames = std::min(block, n - start);
      if (between) between(start);
      for (int c = 0; c < nc; ++c) {
        inPtrs[size_t(c)] = work[size_t(c)].data() + start;
        outPtrs[size_t(c)] = out[size_t(c)].data() + start;
      }
      {
        testsupport::AllocationGuard guard;
        plug->ProcessAudio(inPtrs.data(), outPtrs.data(), frames);
        allocations += guard.Count();
      }
    }
    return out;
  }

  CountingHostLink host;
  std::size_t allocations = 0;
  int refusedBlocks = 0;

 private:
  testsupport::ScopedUserDataHome mHome;
  RoadConfig mConfig;

 public:
  std::unique_ptr<PlendorV4> plug;
};

// ---- Signals ----

inline Signal Impulse(int length, int at, double amplitude = 1.0) {
  Signal s(size_t(length), 0.0);
  s[size_t(at)] = amplitude;
  return s;
}

inline Signal Noise(int length, unsigned seed, double amplitude = 0.25) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-amplitude, amplitude);
  Signal s(static_cast<size_t>(length));
  for (double& v : s) v = u(rng);
  return s;
}

// Noise filtered to about -3 dB per octave (Paul Kellet's economy pinking filter).
inline Signal PinkNoise(int length, unsigned seed, double amplitude = 0.1) {
  const Signal white = Noise(length, seed, 1.0);
  Signal s(static_cast<size_t>(length));
  double b0 = 0, b1 = 0, b2 = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    b0 = 0.99765 * b0 + white[i] * 0.0990460;
    b1 = 0.96300 * b1 + white[i] * 0.2965164;
    b2 = 0.57000 * b2 + white[i] * 1.0526913;
    s[i] = amplitude * (b0 + b1 + b2 + white[i] * 0.1848);
  }
  return s;
}

inline Signal Zeros(int length) { return Signal(size_t(length), 0.0); }

inline Signal Concat(const Signal& a, const Signal& b) {
  Signal s = a;
  s.insert(s.end(), b.begin(), b.end());
  return s;
}

// ---- Measurements ----

inline double MaxAbs(const Signal& s, size_t from = 0, size_t to = SIZE_MAX) {
  double m = 0.0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) m = std::max(m, std::fabs(s[i]));
  return m;
}

inline double MaxAbsDiff(const Signal& a, const Signal& b, size_t from = 0, size_t to = SIZE_MAX) {
  double m = 0.0;
  for (size_t i = from; i < std::min({to, a.size(), b.size()}); ++i) m = std::max(m, std::fabs(a[i] - b[i]));
  return m;
}

inline double Rms(const Signal& s, size_t from, size_t to) {
  double e = 0.0;
  for (size_t i = from; i < to; ++i) e += s[i] * s[i];
  return std::sqrt(e / double(to - from));
}

inline size_t PeakIndex(const Signal& s) {
  size_t best = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (std::fabs(s[i]) > std::fabs(s[best])) best = i;
  return best;
}

inline double LargestStep(const Signal& s) {
  double m = 0.0;
  for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
  return m;
}

inline bool AllFinite(const Signal& s) {
  return std::all_of(s.begin(), s.end(), [](double v) { return std::isfinite(v); });
}

// Magnitude in dB of the discrete-time Fourier transform of h at frequency f (Hz).
inline double DtftDb(const Signal& h, double f, double rate) {
  const double w = 2.0 * M_PI * f / rate;
  // Rotate in blocks from exact angles so the phase error does not accumulate.
  std::complex<double> sum = 0.0;
  const std::complex<double> step = std::polar(1.0, -w);
  std::complex<double> z = 1.0;
  for (size_t i = 0; i < h.size(); ++i) {
    if (i % 1024 == 0) z = std::polar(1.0, -w * double(i));
    sum += h[i] * z;
    z *= step;
  }
  const double m = std::abs(sum);
  return m > 0.0 ? 20.0 * std::log10(m) : -400.0;
}

// Log-spaced frequencies from lo to hi, count of them.
inline std::vector<double> LogFrequencies(double lo, double hi, int count) {
  std::vector<double> f(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) f[size_t(i)] = lo * std::pow(hi / lo, double(i) / double(count - 1));
  return f;
}

}  // namespace roadtest
