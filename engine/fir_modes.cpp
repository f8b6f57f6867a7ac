#include "engine/fir_modes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/band_takes_part.h"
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
  mLength = std::max(0, n);
  mLeft.assign(mLength, 0.0);
  mRight.assign(mLength, 0.0);
  mMid.assign(mLength, 0.0);
  mSide.assign(mLength, 0.0);
}

void FirModes::SetMaxBlockSize(int frames) { mMaxBlock = std::max(1, frames); }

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
    if (!BandTakesPart(s.active, s.solo, anySolo)) continue;
    (s.routing == kRouteMid || s.routing == kRouteSide ? msBands : pairBands).push_back(b);
  }

  const int n = mLength;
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
    mLeft[o] = l * w;
    mRight[o] = r * w;
    mMid[o] = m * w;
    mSide[o] = s * w;
  }

  if (IsLinearPhaseFilterMode(filterMode)) {
    for (auto* impulse : {&mLeft, &mRight, &mMid, &mSide}) MakeLinearPhaseImpulse(impulse->data(), n);
  }

  setupAll(2.0 * hostRate);
}

convkit::PartitionedConvolver::Paths FirModes::StagePaths::Pointers() const {
  convkit::PartitionedConvolver::Paths p;
  for (int o = 0; o < 2; ++o)
    for (int i = 0; i < 2; ++i) p.path[o][i] = path[o][i].empty() ? nullptr : path[o][i].data();
  return p;
}

FirModes::StagePaths FirModes::CombineStages() const {
  const int n = mLength;
  const int m = 2 * n;  // the combined paths' length, and an FFT size that holds them whole
  // Two real signals a, b share one complex FFT of a + ib.
  std::vector<double> pair(2 * size_t(m), 0.0), sumDiff(2 * size_t(m), 0.0);
  bool cross = false;
  for (int t = 0; t < n; ++t) {
    pair[2 * t] = mLeft[t];
    pair[2 * t + 1] = mRight[t];
    sumDiff[2 * t] = (mMid[t] + mSide[t]) / 2;
    sumDiff[2 * t + 1] = (mMid[t] - mSide[t]) / 2;
    cross = cross || mMid[t] != mSide[t];
  }
  convkit::InPlaceComplexFft fft(m);
  fft.Forward(pair.data());
  fft.Forward(sumDiff.data());
  // Paths (0,0) + i (1,0) into one transform and (1,1) + i (0,1) into the other.
  std::vector<double> first(2 * size_t(m)), second(2 * size_t(m));
  for (int k = 0; k < m; ++k) {
    const int j = (m - k) % m;
    // The spectra of a and b at bin k: (Z[k] + conj Z[-k]) / 2 and (Z[k] - conj Z[-k]) / 2i.
    auto split = [&](const std::vector<double>& z, double& ar, double& ai, double& br, double& bi) {
      const double zr = z[2 * k], zi = z[2 * k + 1], cr = z[2 * j], ci = -z[2 * j + 1];
      ar = (zr + cr) / 2;
      ai = (zi + ci) / 2;
      br = (zi - ci) / 2;
      bi = -(zr - cr) / 2;
    };
    double lr, li, rr, ri, sr, si, dr, di;
    split(pair, lr, li, rr, ri);
    split(sumDiff, sr, si, dr, di);
    const double p00r = lr * sr - li * si, p00i = lr * si + li * sr;
    const double p10r = lr * dr - li * di, p10i = lr * di + li * dr;
    const double p11r = rr * sr - ri * si, p11i = rr * si + ri * sr;
    const double p01r = rr * dr - ri * di, p01i = rr * di + ri * dr;
    first[2 * k] = p00r - p10i;
    first[2 * k + 1] = p00i + p10r;
    second[2 * k] = p11r - p01i;
    second[2 * k + 1] = p11i + p01r;
  }
  fft.Inverse(first.data());
  fft.Inverse(second.data());
  StagePaths paths;
  for (auto& path : paths.path)
    for (auto& p : path) p.clear();
  paths.path[0][0].resize(size_t(m));
  paths.path[1][1].resize(size_t(m));
  if (cross) {
    paths.path[1][0].resize(size_t(m));
    paths.path[0][1].resize(size_t(m));
  }
  for (int t = 0; t < m; ++t) {
    paths.path[0][0][size_t(t)] = first[2 * t] / m;
    paths.path[1][1][size_t(t)] = second[2 * t] / m;
    if (cross) {
      paths.path[1][0][size_t(t)] = first[2 * t + 1] / m;
      paths.path[0][1][size_t(t)] = second[2 * t + 1] / m;
    }
  }
  return paths;
}

void FirModes::Stage(int filterMode, bool reset, bool force, int inputChannels) {
  mStaged = Staged{};
  const int n = mLength;
  if (n <= 0) return;
  const StagePaths paths = CombineStages();
  const int latency = LatencyFor(filterMode);
  const bool keep = !reset && !force && !mPrimeAhead && latency == mLatency && mEngine &&
                    mEngine->MaxBlockSize() == mMaxBlock;
  // New spectra for the running engine; it keeps its history. Only its prepared slot is
  // written, which the audio path never reads.
  if (keep && mEngine->PreparePaths(paths.Pointers(), 2 * n, 2 * n, Partition())) {
    mStaged.pending = true;
    return;
  }
  auto engine = std::make_unique<convkit::PartitionedConvolver>();
  engine->SetMaxBlockSize(mMaxBlock);
  if (!engine->SetPaths(paths.Pointers(), 2 * n, 2 * n, Partition())) return;
  // The engine delays by both stages' N.
  engine->Add(nullptr, 2 * n, inputChannels);
  mStaged.primed = force || mPrimeAhead || latency != mLatency;
  mStaged.engine = std::move(engine);
  mStaged.pending = true;
  mLatency = latency;
  mPrimeAhead = false;
}

bool FirModes::Commit() {
  if (!mStaged.pending) return false;
  mStaged.pending = false;
  if (!mStaged.engine) {
    if (mEngine) mEngine->CommitPreparedImpulse();
    return false;
  }
  mRetired = std::move(mEngine);
  mEngine = std::move(mStaged.engine);
  return mStaged.primed;
}

void FirModes::ReleaseRetired() {
  mRetired.reset();
  if (mEngine) mEngine->ReleasePrepared();
  mStaged = Staged{};
}

bool FirModes::Load(int filterMode, bool reset, bool force, int inputChannels) {
  Stage(filterMode, reset, force, inputChannels);
  const bool primed = Commit();
  ReleaseRetired();
  return primed;
}

void FirModes::ClearHistory() {
  // Unprimed, the engine has nothing for its first Latency() samples; Process plays
  // silence for what it lacks at the start of a stream, so the latency holds.
  if (mEngine) mEngine->Reset();
}

bool FirModes::SetLatencyAhead(int filterMode, bool force) {
  const int latency = LatencyFor(filterMode);
  if (latency == mLatency && !force) return false;
  mLatency = latency;
  mPrimeAhead = true;
  return true;
}

void FirModes::Process(const double* const* in, int nIn, double* const* out, int nOut, int frames) {
  if (frames <= 0) return;
  if (!mEngine || !mEngine->HasImpulse()) {
    // Nothing loaded yet (a replay that switched to this mode builds at its end).
    for (int c = 0; c < std::min(nOut, 2); ++c) std::fill(out[c], out[c] + frames, 0.0);
    return;
  }
  // A single output is the first input through the left and the mid impulse: the
  // paths (0,0) + (1,0) with the second input silent.
  const int inputs = nOut >= 2 ? std::min(nIn, 2) : 1;
  // Blocks above the engine's output room go through in pieces. Its output only ever
  // lags at the start of a stream, so the silence of each piece joins up with the
  // block's beginning.
  for (int start = 0; start < frames;) {
    const int n = std::min(frames - start, mEngine->MaxBlockSize());
    const double* piece[2] = {in[0] + start, inputs > 1 ? in[1] + start : nullptr};
    mEngine->Add(piece, n, inputs);
    const int avail = std::min(mEngine->Avail(), n);
    const int missing = n - avail;
    const double* y0 = mEngine->Get(0);
    const double* y1 = mEngine->Get(1);
    if (nOut >= 2) {
      for (int c = 0; c < 2; ++c) {
        std::fill(out[c] + start, out[c] + start + missing, 0.0);
        std::memcpy(out[c] + start + missing, c == 0 ? y0 : y1, sizeof(double) * avail);
      }
    } else {
      std::fill(out[0] + start, out[0] + start + missing, 0.0);
      for (int i = 0; i < avail; ++i) out[0][start + missing + i] = y0[i] + y1[i];
    }
    mEngine->Advance(avail);
    start += n;
  }
}
