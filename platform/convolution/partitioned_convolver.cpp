#include "platform/convolution/partitioned_convolver.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/convolution/fftw_planner.h"

namespace convkit {
namespace {

// Relative cost of the steps (measured with FFTW on x86-64): a real FFT of 2P points
// costs about 0.1 ns x 2P log2(2P), a spectral product about 0.6 ns per bin and path.
// Steps are spread over a period by weight.
constexpr double kFftWeightPerPoint = 0.1;
constexpr double kProductWeightPerBin = 0.6;

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

struct FftwFree {
  void operator()(void* p) const { fftw_free(p); }
};
using RealBuffer = std::unique_ptr<double[], FftwFree>;

// n doubles, cleared, aligned as FFTW's plans expect of every array they run on.
RealBuffer MakeReal(size_t n) {
  RealBuffer b(static_cast<double*>(fftw_malloc(sizeof(double) * std::max<size_t>(n, 1))));
  std::fill(b.get(), b.get() + n, 0.0);
  return b;
}

// Spectra of L + 1 bins as interleaved (re, im) pairs, each starting on a 64-byte
// boundary inside one allocation.
int SpectrumStride(int bins) { return (bins + 3) / 4 * 8; }  // doubles

fftw_complex* AsComplex(double* p) { return reinterpret_cast<fftw_complex*>(p); }

// The clones are picked by a resolver that the loader runs before anything else; built
// for ThreadSanitizer, the resolver is instrumented and would run before the sanitizer's
// runtime, so that build keeps the one default version. The products may be fused: each
// compiler has its own way to allow that for one function.
#if defined(__SANITIZE_THREAD__)
#define PLENDOR_INSTRUCTION_SET_CLONES
#else
#define PLENDOR_INSTRUCTION_SET_CLONES target_clones("avx512f", "avx2", "default"),
#endif
#if defined(__clang__)
#define PLENDOR_FUSED_PRODUCTS
#else
#define PLENDOR_FUSED_PRODUCTS optimize("fp-contract=fast")
#endif

// acc (=/+=) h0 x0 (+ h1 x1) over n complex bins, interleaved. Compiled for several
// instruction sets, picked at load time.
__attribute__((PLENDOR_INSTRUCTION_SET_CLONES PLENDOR_FUSED_PRODUCTS))
void MultiplyAccumulate(const double* __restrict h0, const double* __restrict x0,
                        const double* __restrict h1, const double* __restrict x1,
                        double* __restrict acc, int n, bool assign) {
#if defined(__clang__)
#pragma clang fp contract(fast)
#endif
  if (h1) {
    if (assign) {
      for (int k = 0; k < 2 * n; k += 2) {
        acc[k] = (h0[k] * x0[k] - h0[k + 1] * x0[k + 1]) + (h1[k] * x1[k] - h1[k + 1] * x1[k + 1]);
        acc[k + 1] = (h0[k] * x0[k + 1] + h0[k + 1] * x0[k]) + (h1[k] * x1[k + 1] + h1[k + 1] * x1[k]);
      }
    } else {
      for (int k = 0; k < 2 * n; k += 2) {
        acc[k] += (h0[k] * x0[k] - h0[k + 1] * x0[k + 1]) + (h1[k] * x1[k] - h1[k + 1] * x1[k + 1]);
        acc[k + 1] += (h0[k] * x0[k + 1] + h0[k + 1] * x0[k]) + (h1[k] * x1[k + 1] + h1[k + 1] * x1[k]);
      }
    }
  } else if (assign) {
    for (int k = 0; k < 2 * n; k += 2) {
      acc[k] = h0[k] * x0[k] - h0[k + 1] * x0[k + 1];
      acc[k + 1] = h0[k] * x0[k + 1] + h0[k + 1] * x0[k];
    }
  } else {
    for (int k = 0; k < 2 * n; k += 2) {
      acc[k] += h0[k] * x0[k] - h0[k + 1] * x0[k + 1];
      acc[k + 1] += h0[k] * x0[k + 1] + h0[k + 1] * x0[k];
    }
  }
}

// One step of a period's work. Every period begins with one forward FFT per input.
struct Unit {
  enum Kind { kForward, kProduct, kInverse, kSilence } kind;
  int channel;    // input (forward) or output (the others)
  int partition;  // kProduct
};
constexpr int kForwardUnits = PartitionedConvolver::kChannels;

}  // namespace

// What a set of paths needs besides the history: their partition spectra and the
// period's steps with their cumulative weights.
struct PartitionedConvolver::PathSet {
  bool present[PartitionedConvolver::kChannels][PartitionedConvolver::kChannels] = {};
  RealBuffer spectra[PartitionedConvolver::kChannels][PartitionedConvolver::kChannels];  // parts x stride
  std::vector<Unit> units;
  std::vector<double> unitStart;  // cumulative weight before each step, then the total
};

struct PartitionedConvolver::State {
  struct Input {
    RealBuffer frame;  // [previous partition | partition being filled], 2L
    RealBuffer work;   // the frame of the partition whose output is being computed
    RealBuffer fdl;    // spectra of the last `parts` frames (ring), parts x stride
  };
  struct Output {
    RealBuffer acc;   // sum of spectral products, stride
    RealBuffer tout;  // inverse FFT output, 2L
    RealBuffer ring;  // output ring of C samples, mirrored to 2C for contiguous reads
    RealBuffer fadeAcc, fadeTout;  // acc and tout of the paths a fade leaves
  };

  int L = 0;       // partition size
  int bins = 0;    // L + 1
  int stride = 0;  // doubles per spectrum
  int parts = 0;
  int64_t cap = 0;  // ring capacity C
  int maxBlock = 0;
  FftwPlannerUse planner;  // outlives the plans, destroyed in the body below
  fftw_plan forward = nullptr;
  fftw_plan inverse = nullptr;
  Input in[kChannels];
  Output out[kChannels];
  PathSet paths;
  // While fading, the partition being computed is a crossfade from fadeFrom's output to
  // paths'. The period's steps are then all of fadeFrom's (the forward FFTs first) and
  // after them paths' own output steps. Outside a fade, fadeFrom is memory for the next.
  PathSet fadeFrom;
  bool fading = false;
  RealBuffer scratch;  // set-up only

  int fdlHead = 0;
  int fill = 0;
  int unitsDone = 0;
  bool workPending = false;
  bool ringChecked = false;  // this period's first output has made room in the rings
  int64_t totalIn = 0;
  int64_t produced = 0;
  int64_t consumed = 0;

  ~State() {
    if (forward) fftw_destroy_plan(forward);
    if (inverse) fftw_destroy_plan(inverse);
  }

  double* Fdl(int channel, int slot) const { return in[channel].fdl.get() + size_t(slot) * size_t(stride); }

  int UnitCount() const {
    const int own = int(paths.units.size());
    return fading ? int(fadeFrom.units.size()) + own - kForwardUnits : own;
  }
  // The weight of the period's steps before step i; i = UnitCount() gives the whole.
  double WeightBefore(int i) const {
    if (!fading) return paths.unitStart[size_t(i)];
    const int leaving = int(fadeFrom.units.size());
    if (i <= leaving) return fadeFrom.unitStart[size_t(i)];
    return fadeFrom.unitStart[size_t(leaving)] + paths.unitStart[size_t(i - leaving + kForwardUnits)] -
           paths.unitStart[kForwardUnits];
  }
};

struct PartitionedConvolver::Prepared {
  const State* forState = nullptr;
  PathSet paths;
};

// The partition spectra of the paths, scaled by 1/2L, and the period's steps.
void PartitionedConvolver::MakePathSet(const State& s, const Paths& paths, int length, double* scratch,
                                       PathSet& set) {
  constexpr int C = kChannels;
  const int L = s.L;
  const double scale = 1.0 / (2.0 * L);
  for (int o = 0; o < C; ++o) {
    for (int i = 0; i < C; ++i) {
      set.present[o][i] = paths.path[o][i] != nullptr;
      if (!set.present[o][i]) continue;
      set.spectra[o][i] = MakeReal(size_t(s.parts) * size_t(s.stride));
      for (int p = 0; p < s.parts; ++p) {
        std::fill(scratch, scratch + 2 * L, 0.0);
        const int begin = p * L;
        const int end = std::min(length, begin + L);
        for (int t = begin; t < end; ++t) scratch[t - begin] = paths.path[o][i][t] * scale;
        fftw_execute_dft_r2c(s.forward, scratch,
                             AsComplex(set.spectra[o][i].get() + size_t(p) * size_t(s.stride)));
      }
    }
  }
  const double fftWeight = kFftWeightPerPoint * 2 * L * std::log2(2.0 * L);
  double w = 0.0;
  auto add = [&](Unit u, double weight) {
    set.units.push_back(u);
    set.unitStart.push_back(w);
    w += weight;
  };
  for (int i = 0; i < C; ++i) add({Unit::kForward, i, 0}, fftWeight);
  for (int o = 0; o < C; ++o) {
    const int terms = int(set.present[o][0]) + int(set.present[o][1]);
    if (terms == 0) {
      add({Unit::kSilence, o, 0}, 0.0);
      continue;
    }
    for (int p = 0; p < s.parts; ++p) add({Unit::kProduct, o, p}, kProductWeightPerBin * s.bins * terms);
    add({Unit::kInverse, o, 0}, fftWeight);
  }
  set.unitStart.push_back(w);
}

PartitionedConvolver::PartitionedConvolver() = default;
PartitionedConvolver::~PartitionedConvolver() = default;

void PartitionedConvolver::SetMaxBlockSize(int samples) { max_block_ = std::max(1, samples); }

int PartitionedConvolver::MaxBlockSize() const { return state_ ? state_->maxBlock : max_block_; }

PartitionedConvolver::Paths PartitionedConvolver::Diagonal(const double* const* impulse, int channels, int length) {
  Paths p;
  if (length > 0 && impulse) {
    p.path[0][0] = impulse[0];
    p.path[1][1] = impulse[std::min(1, channels - 1)];
  } else {
    // No taps: silence through both channels (paths of zero length).
    static const double kNone = 0.0;
    p.path[0][0] = p.path[1][1] = &kNone;
  }
  return p;
}

bool PartitionedConvolver::ValidShape(int length, int latency, int partition) {
  return IsPowerOfTwo(partition) && partition >= 4 && 2 * static_cast<int64_t>(partition) <= latency && length >= 0;
}

bool PartitionedConvolver::SetImpulse(const double* const* impulse, int channels, int length, int fftSize,
                                      int maxPartition) {
  if (!IsPowerOfTwo(fftSize) || fftSize < 8 || length < 0 || length > fftSize / 2 || channels < 1 ||
      channels > kChannels || !IsPowerOfTwo(maxPartition) || (length > 0 && impulse == nullptr)) {
    return false;
  }
  for (int c = 0; c < channels && length > 0; ++c)
    if (impulse[c] == nullptr) return false;
  return SetPaths(Diagonal(impulse, channels, length), length, fftSize / 2, std::min(fftSize / 4, maxPartition));
}

bool PartitionedConvolver::SetPaths(const Paths& paths, int length, int latency, int partition) {
  if (!ValidShape(length, latency, partition)) return false;
  prepared_.reset();
  const int L = partition;
  if (!state_ || latency_ != latency || part_ != L || state_->maxBlock != max_block_ ||
      state_->parts != std::max(1, (length + L - 1) / L)) {
    auto s = std::make_unique<State>();
    s->L = L;
    s->bins = L + 1;
    s->stride = SpectrumStride(s->bins);
    s->parts = std::max(1, (length + L - 1) / L);
    s->maxBlock = max_block_;
    s->cap = static_cast<int64_t>(latency) + 2 * L + max_block_;
    for (auto& c : s->in) {
      c.frame = MakeReal(2 * size_t(L));
      c.work = MakeReal(2 * size_t(L));
      c.fdl = MakeReal(size_t(s->parts) * size_t(s->stride));
    }
    for (auto& c : s->out) {
      c.acc = MakeReal(size_t(s->stride));
      c.tout = MakeReal(2 * size_t(L));
      c.ring = MakeReal(static_cast<size_t>(2 * s->cap));
      c.fadeAcc = MakeReal(size_t(s->stride));
      c.fadeTout = MakeReal(2 * size_t(L));
    }
    s->scratch = MakeReal(2 * size_t(L));
    // Estimated plans: measuring takes a good part of a second per size the first time
    // for little gain at these sizes.
    s->forward = fftw_plan_dft_r2c_1d(2 * L, s->in[0].work.get(), AsComplex(s->in[0].fdl.get()), FFTW_ESTIMATE);
    s->inverse = fftw_plan_dft_c2r_1d(2 * L, AsComplex(s->out[0].acc.get()), s->out[0].tout.get(), FFTW_ESTIMATE);
    state_ = std::move(s);
    latency_ = latency;
    part_ = L;
    ClearHistory();
  }
  PathSet set;
  MakePathSet(*state_, paths, length, state_->scratch.get(), set);
  TakePaths(set);
  return true;
}

bool PartitionedConvolver::PrepareImpulse(const double* const* impulse, int channels, int length, int fftSize) {
  if (!IsPowerOfTwo(fftSize) || fftSize / 2 != latency_ || length < 0 || length > fftSize / 2 || channels < 1 ||
      channels > kChannels || (length > 0 && impulse == nullptr)) {
    return false;
  }
  for (int c = 0; c < channels && length > 0; ++c)
    if (impulse[c] == nullptr) return false;
  return PreparePaths(Diagonal(impulse, channels, length), length, latency_, part_);
}

bool PartitionedConvolver::PreparePaths(const Paths& paths, int length, int latency, int partition) {
  if (!state_ || !ValidShape(length, latency, partition) || latency != latency_ || partition != part_ ||
      std::max(1, (length + partition - 1) / partition) != state_->parts) {
    return false;
  }
  auto prepared = std::make_unique<Prepared>();
  prepared->forState = state_.get();
  // The plan runs on new arrays of the alignment it was made for (fftw_malloc'd).
  RealBuffer scratch = MakeReal(2 * static_cast<size_t>(state_->L));
  MakePathSet(*state_, paths, length, scratch.get(), prepared->paths);
  prepared_ = std::move(prepared);
  return true;
}

bool PartitionedConvolver::CommitPreparedImpulse() {
  if (!prepared_ || !state_ || prepared_->forState != state_.get()) {
    prepared_.reset();
    return false;
  }
  // What TakePaths hands back stays aside until ReleasePrepared or the next set-up frees
  // it, off the audio path.
  TakePaths(prepared_->paths);
  prepared_->forState = nullptr;
  return true;
}

void PartitionedConvolver::ReleasePrepared() { prepared_.reset(); }

void PartitionedConvolver::TakePaths(PathSet& incoming) {
  State& s = *state_;
  // Once the old paths have computed output since the history was cleared, the partition
  // in progress (or, between two, the next) fades from them.
  if (s.workPending || s.produced > 0) {
    if (!s.fading) {
      // The steps done so far are the old paths' share of the fade.
      std::swap(s.fadeFrom, s.paths);
      for (auto& o : s.out) {
        std::swap(o.acc, o.fadeAcc);
        std::swap(o.tout, o.fadeTout);
      }
      s.fading = true;
    } else {
      // A newer set replaces the one fading in, of which nothing has been released; the
      // fade still starts where the last partition ended.
      s.unitsDone = std::min(s.unitsDone, int(s.fadeFrom.units.size()));
    }
  } else {
    s.fading = false;
    s.unitsDone = 0;
  }
  std::swap(s.paths, incoming);
}

void PartitionedConvolver::Invalidate() {
  prepared_.reset();
  state_.reset();
  latency_ = 0;
  part_ = 0;
}

void PartitionedConvolver::Reset() {
  if (state_) ClearHistory();
}

void PartitionedConvolver::ClearHistory() {
  State& s = *state_;
  const size_t frame = 2 * size_t(s.L);
  for (auto& c : s.in) {
    std::fill(c.frame.get(), c.frame.get() + frame, 0.0);
    std::fill(c.work.get(), c.work.get() + frame, 0.0);
    std::fill(c.fdl.get(), c.fdl.get() + size_t(s.parts) * size_t(s.stride), 0.0);
  }
  for (auto& c : s.out) {
    std::fill(c.acc.get(), c.acc.get() + s.stride, 0.0);
    std::fill(c.tout.get(), c.tout.get() + frame, 0.0);
    std::fill(c.ring.get(), c.ring.get() + 2 * s.cap, 0.0);
  }
  s.fdlHead = 0;
  s.fill = 0;
  s.unitsDone = 0;
  s.workPending = false;
  s.ringChecked = false;
  s.fading = false;
  s.totalIn = 0;
  s.produced = 0;
  s.consumed = 0;
}

void PartitionedConvolver::Add(const double* const* in, int n, int channels) {
  if (!state_ || n <= 0) return;
  State& s = *state_;
  const int L = s.L;
  int offset = 0;
  while (offset < n) {
    const int m = std::min(n - offset, L - s.fill);
    for (int c = 0; c < kChannels; ++c) {
      double* dst = s.in[c].frame.get() + L + s.fill;
      if (in != nullptr && c < channels && in[c] != nullptr) {
        std::memcpy(dst, in[c] + offset, sizeof(double) * m);
      } else {
        std::fill(dst, dst + m, 0.0);
      }
    }
    s.fill += m;
    s.totalIn += m;
    offset += m;
    if (s.workPending) {
      // Every step that starts before this share of the period's weight runs now;
      // at the period's end that is all of them.
      const int units = s.UnitCount();
      const double share = s.WeightBefore(units) * s.fill / L;
      int target = s.unitsDone;
      while (target < units && s.WeightBefore(target) < share) ++target;
      RunUnitsUpTo(s.fill == L ? units : target);
    }
    if (s.fill == L) BeginPeriod();
  }
}

void PartitionedConvolver::BeginPeriod() {
  State& s = *state_;
  const int L = s.L;
  for (auto& c : s.in) {
    std::memcpy(c.work.get(), c.frame.get(), sizeof(double) * 2 * L);
    std::memmove(c.frame.get(), c.frame.get() + L, sizeof(double) * L);
  }
  s.fdlHead = (s.fdlHead + 1) % s.parts;
  s.fill = 0;
  s.unitsDone = 0;
  s.ringChecked = false;
  s.workPending = true;
}

void PartitionedConvolver::RunUnitsUpTo(int target) {
  State& s = *state_;
  const int L = s.L;
  const int units = s.UnitCount();
  const int leaving = s.fading ? int(s.fadeFrom.units.size()) : 0;
  while (s.unitsDone < target) {
    const int index = s.unitsDone++;
    // While fading, the first steps are the leaving paths'; they keep their result aside.
    const bool left = index < leaving;
    const PathSet& set = left ? s.fadeFrom : s.paths;
    const Unit u = set.units[size_t(left || !s.fading ? index : index - leaving + kForwardUnits)];
    if (u.kind == Unit::kForward) {
      fftw_execute_dft_r2c(s.forward, s.in[u.channel].work.get(), AsComplex(s.Fdl(u.channel, s.fdlHead)));
      continue;
    }
    State::Output& out = s.out[u.channel];
    double* acc = left ? out.fadeAcc.get() : out.acc.get();
    if (u.kind == Unit::kProduct) {
      const int slot = (s.fdlHead - u.partition + s.parts) % s.parts;
      const size_t at = size_t(u.partition) * size_t(s.stride);
      const double* h[2] = {nullptr, nullptr};
      const double* x[2] = {nullptr, nullptr};
      int terms = 0;
      for (int i = 0; i < kChannels; ++i) {
        if (!set.present[u.channel][i]) continue;
        h[terms] = set.spectra[u.channel][i].get() + at;
        x[terms] = s.Fdl(i, slot);
        ++terms;
      }
      MultiplyAccumulate(h[0], x[0], h[1], x[1], acc, s.bins, u.partition == 0);
      continue;
    }
    // The output of the period's partition: the second half of tout.
    double* tout = left ? out.fadeTout.get() : out.tout.get();
    if (u.kind == Unit::kInverse) {
      fftw_execute_dft_c2r(s.inverse, AsComplex(acc), tout);
    } else {
      std::fill(tout + L, tout + 2 * L, 0.0);
    }
    if (left) continue;
    double* y = tout + L;
    if (s.fading) {
      // Linear, equal gain: the two outputs are the same input through coherent paths of
      // the same delay. The last sample is wholly the new paths', as the next partition.
      const double* old = out.fadeTout.get() + L;
      const double step = 1.0 / L;
      for (int t = 0; t < L; ++t) y[t] = old[t] + (t + 1) * step * (y[t] - old[t]);
    }
    // Into the channel's ring.
    if (!s.ringChecked) {
      s.ringChecked = true;
      if (s.produced + L - s.consumed > s.cap) {
        s.consumed = s.produced + L - s.cap;  // the reader fell behind: drop its oldest
      }
    }
    double* ring = out.ring.get();
    const int64_t pos = s.produced % s.cap;
    const int64_t first = std::min<int64_t>(L, s.cap - pos);
    for (double* copy : {ring + pos, ring + pos + s.cap}) std::memcpy(copy, y, sizeof(double) * size_t(first));
    for (double* copy : {ring, ring + s.cap}) std::memcpy(copy, y + first, sizeof(double) * size_t(L - first));
    if (s.unitsDone == units) {
      s.produced += L;
      s.workPending = false;
      s.fading = false;
    }
  }
}

int PartitionedConvolver::Avail() const {
  if (!state_) return 0;
  const State& s = *state_;
  const int64_t released = std::min(s.produced, std::max<int64_t>(0, s.totalIn - latency_));
  return static_cast<int>(std::max<int64_t>(0, released - s.consumed));
}

const double* PartitionedConvolver::Get(int channel) const {
  if (!state_ || channel < 0 || channel >= kChannels) return nullptr;
  const State& s = *state_;
  return s.out[channel].ring.get() + s.consumed % s.cap;
}

void PartitionedConvolver::Advance(int n) {
  if (!state_ || n <= 0) return;
  state_->consumed += std::min(n, Avail());
}

}  // namespace convkit
