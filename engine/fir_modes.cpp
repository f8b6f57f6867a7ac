#include "engine/fir_modes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/eq_band.h"
#include "engine/window.h"
#include "platform/convolution/in_place_complex_fft.h"

namespace {

constexpr int kBaseLengths[kFilterModeCount] = {0, 2048, 4096, 16384, 2048, 4096, 16384};

enum Routing { kRouteAll = 0, kRouteLeft = 1, kRouteRight = 2, kRouteMid = 3, kRouteSide = 4 };

using WindowPtr = std::unique_ptr<double[]>;

WindowPtr Window(int n, WindowType type) { return WindowPtr(MakeWindow(n, type, false)); }

}  // namespace

int FirLength(int filterMode, int oversamplingFactor) {
  if (filterMode <= 0 || filterMode >= kFilterModeCount) return 0;
  return kBaseLengths[filterMode] * oversamplingFactor;
}

bool IsLinearPhaseFilterMode(int filterMode) { return filterMode >= 4 && filterMode <= 6; }

void MakeLinearPhaseImpulse(double* impulse, int n) {
  if (n < 1) return;
  int m = 1;
  while (m < n) m <<= 1;
  std::vector<double> data(2 * static_cast<size_t>(m), 0.0);
  for (int i = 0; i < n; ++i) data[2 * i] = impulse[i];
  convkit::InPlaceComplexFft fft(m);
  fft.Forward(data.data());
  for (int k = 0; k < m; ++k) {
    data[2 * k] = std::hypot(data[2 * k], data[2 * k + 1]) / m;
    data[2 * k + 1] = 0.0;
  }
  fft.Inverse(data.data());
  // A real, even spectrum has a real, even inverse; make it even to the last bit so
  // that the result is exactly symmetric.
  for (int d = 1; d < m - d; ++d) {
    const double v = 0.5 * (data[2 * d] + data[2 * (m - d)]);
    data[2 * d] = data[2 * (m - d)] = v;
  }
  const int first = (m - n) / 2;
  const int shift = (n / 2) % n;
  for (int i = 0; i < n; ++i) impulse[(i + shift) % n] = data[2 * (first + i)];
}

void ApplyHalfWindow(double* values, int n, int type) {
  if (n < 2) return;
  switch (type) {
    case 0: {
      const WindowPtr w = Window(2 * n, kWindow_HannSquared);
      for (int i = 0; i < n; ++i) values[i] *= w[n + i];
      break;
    }
    case 1: {
      const WindowPtr w = Window(n, kWindow_Hann);
      for (int i = 0; i < n; ++i) values[i] *= w[i];
      break;
    }
    case 2: {
      const WindowPtr w = Window(n, kWindow_Hann);
      const int half = n / 2;
      for (int i = 0; i < half; ++i) values[i] *= w[half + i];
      for (int i = half; i < n; ++i) values[i] *= w[i - half];
      break;
    }
    default:
      break;
  }
}

void RotatePointerArray(void** items, int count, int shift) {
  if (count <= 0) return;
  const int s = ((shift % count) + count) % count;
  std::vector<void*> temp(items, items + count);
  for (int i = 0; i < count; ++i) items[(i + s) % count] = temp[i];
}

void FirModes::SetLength(int n) {
  length_ = std::max(0, n);
  left_.assign(length_, 0.0);
  right_.assign(length_, 0.0);
  mid_.assign(length_, 0.0);
  side_.assign(length_, 0.0);
}

void FirModes::SetMaxBlockSize(int frames) {
  leftRight_.SetMaxBlockSize(frames);
  midSide_.SetMaxBlockSize(frames);
}

void FirModes::Build(EqBand* designLeft, EqBand* designRight, const FirBandSettings* bands,
                     int count, double hostRate, int factor, int filterMode) {
  const double rate = hostRate * factor;
  auto setupAll = [&](double designRate) {
    for (int b = 0; b < count; ++b) {
      const FirBandSettings& s = bands[b];
      for (EqBand* bank : {designLeft, designRight}) {
        bank[b].ResetState();
        bank[b].Setup(s.type, s.slope, true, false, s.frequency, s.gain, s.q, designRate);
      }
    }
  };
  setupAll(rate);

  bool anySolo = false;
  for (int b = 0; b < count; ++b) anySolo = anySolo || bands[b].solo;
  std::vector<int> pairBands, msBands;  // taking part, by stage, in order
  for (int b = 0; b < count; ++b) {
    const FirBandSettings& s = bands[b];
    if (!s.active || (anySolo && !s.solo)) continue;
    (s.routing == kRouteMid || s.routing == kRouteSide ? msBands : pairBands).push_back(b);
  }

  const int n = length_;
  // The falling half of a squared Hann window of 2N points: 1 at the start, 0 at the end.
  const WindowPtr window = n > 0 ? Window(2 * n, kWindow_HannSquared) : nullptr;
  for (int o = 0; o < n; ++o) {
    double l = o == 0 ? 1.0 : 0.0, r = l;
    for (int b : pairBands) {
      const int route = bands[b].routing;
      if (route == kRouteAll || route == kRouteLeft) l = designLeft[b].ProcessSample(l);
      if (route == kRouteAll || route == kRouteRight) r = designRight[b].ProcessSample(r);
    }
    double m = o == 0 ? 1.0 : 0.0, s = m;
    for (int b : msBands) {
      if (bands[b].routing == kRouteMid) {
        m = designLeft[b].ProcessSample(m);
      } else {
        s = designRight[b].ProcessSample(s);
      }
    }
    const double w = window[n + o];
    left_[o] = l * w;
    right_[o] = r * w;
    mid_[o] = m * w;
    side_[o] = s * w;
  }

  if (IsLinearPhaseFilterMode(filterMode)) {
    for (auto* impulse : {&left_, &right_, &mid_, &side_}) MakeLinearPhaseImpulse(impulse->data(), n);
  }

  setupAll(2.0 * hostRate);
}

bool FirModes::Load(int filterMode, bool reset, bool force, int inputChannels) {
  const int n = length_;
  if (n <= 0) return false;
  if (reset) {
    leftRight_.Invalidate();
    midSide_.Invalidate();
  }
  const double* pair[2] = {left_.data(), right_.data()};
  const double* ms[2] = {mid_.data(), side_.data()};
  leftRight_.SetImpulse(pair, 2, n, 2 * n);
  midSide_.SetImpulse(ms, 2, n, 2 * n);

  // Each engine delays by half its FFT size, N.
  const int latency = LatencyFor(filterMode);
  if (latency == latency_ && !force && !primeAhead_) return false;
  latency_ = latency;
  primeAhead_ = false;
  for (auto* engine : {&leftRight_, &midSide_}) {
    engine->Reset();
    engine->Add(nullptr, n, inputChannels);
  }
  return true;
}

bool FirModes::SetLatencyAhead(int filterMode, bool force) {
  const int latency = LatencyFor(filterMode);
  if (latency == latency_ && !force) return false;
  latency_ = latency;
  primeAhead_ = true;
  return true;
}

bool FirModes::PrepareSwap() {
  const int n = length_;
  if (n <= 0 || primeAhead_) return false;
  const double* pair[2] = {left_.data(), right_.data()};
  const double* ms[2] = {mid_.data(), side_.data()};
  return leftRight_.PrepareImpulse(pair, 2, n, 2 * n) && midSide_.PrepareImpulse(ms, 2, n, 2 * n);
}

bool FirModes::CommitSwap() {
  const bool a = leftRight_.CommitPreparedImpulse();
  const bool b = midSide_.CommitPreparedImpulse();
  return a && b;
}

namespace {

void RunStage(convkit::PartitionedConvolver& engine, const double* const* in, int nIn,
              double* const* out, int nOut, int frames) {
  // Blocks above the engine's output room go through in pieces. The engine's output
  // only ever lags at the start of a stream, so the silence of each piece joins up
  // with the block's beginning.
  const int outChannels = std::min(nOut, convkit::PartitionedConvolver::kChannels);
  for (int start = 0; start < frames;) {
    const int n = std::min(frames - start, engine.MaxBlockSize());
    const double* piece[convkit::PartitionedConvolver::kChannels] = {nullptr, nullptr};
    for (int c = 0; c < std::min(nIn, convkit::PartitionedConvolver::kChannels); ++c) piece[c] = in[c] + start;
    engine.Add(piece, n, nIn);
    const int avail = std::min(engine.Avail(), n);
    const int missing = n - avail;
    for (int c = 0; c < outChannels; ++c) {
      std::fill(out[c] + start, out[c] + start + missing, 0.0);
      std::memcpy(out[c] + start + missing, engine.Get(c), sizeof(double) * avail);
    }
    engine.Advance(avail);
    start += n;
  }
}

}  // namespace

void FirModes::Process(const double* const* in, int nIn, double* const* out, int nOut,
                       int frames) {
  if (frames <= 0) return;
  RunStage(leftRight_, in, nIn, out, nOut, frames);
  const bool midSide = nOut >= 2;
  if (midSide) {
    for (int i = 0; i < frames; ++i) {
      const double l = out[0][i], r = out[1][i];
      out[0][i] = (l + r) / 2;
      out[1][i] = (l - r) / 2;
    }
  }
  RunStage(midSide_, out, nOut, out, nOut, frames);
  if (midSide) {
    for (int i = 0; i < frames; ++i) {
      const double m = out[0][i], s = out[1][i];
      out[0][i] = m + s;
      out[1][i] = m - s;
    }
  }
}
