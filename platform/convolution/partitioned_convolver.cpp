#include "platform/convolution/partitioned_convolver.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/convolution/fftw_planner_lock.h"

namespace convkit {
namespace {

// Relative cost of the steps (measured with FFTW on x86-64): an FFT of 2L real
// values costs about 0.2 ns x 2L log2(2L), a spectral product about 0.45 ns per bin,
// so an FFT weighs about ten partitions' products. Steps are spread by weight.
constexpr double kFftWeightPerPoint = 0.2;
constexpr double kProductWeightPerBin = 0.45;

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

struct FftwFree {
  void operator()(void* p) const { fftw_free(p); }
};
using RealBuffer = std::unique_ptr<double[], FftwFree>;

RealBuffer MakeReal(size_t n) {
  RealBuffer b(static_cast<double*>(fftw_malloc(sizeof(double) * n)));
  std::fill(b.get(), b.get() + n, 0.0);
  return b;
}

// A spectrum in split form (real parts, then imaginary parts) so that the spectral
// products vectorise; both halves start on a 64-byte boundary, as FFTW's plans
// expect of every array they run on.
struct Spectrum {
  RealBuffer data;
  double* re = nullptr;
  double* im = nullptr;
};

int SplitStride(int bins) { return (bins + 7) / 8 * 8; }

Spectrum MakeSpectrum(int bins) {
  Spectrum s;
  const int stride = SplitStride(bins);
  s.data = MakeReal(2 * static_cast<size_t>(stride));
  s.re = s.data.get();
  s.im = s.data.get() + stride;
  return s;
}

// acc += h x over n bins. Compiled for several instruction sets, picked at load time.
__attribute__((target_clones("avx512f", "avx2", "default")))
void MultiplyAccumulate(const double* __restrict hr, const double* __restrict hi,
                        const double* __restrict xr, const double* __restrict xi,
                        double* __restrict ar, double* __restrict ai, int n) {
  for (int k = 0; k < n; ++k) {
    ar[k] += hr[k] * xr[k] - hi[k] * xi[k];
    ai[k] += hr[k] * xi[k] + hi[k] * xr[k];
  }
}

// The impulse's partition spectra, scaled by 1/2L, into h0 and h1 (one per channel).
template <class StateT>
void ComputeSpectra(const StateT& s, const double* const* impulse, int channels, int length,
                    double* scratch, std::vector<Spectrum>& h0,
                    std::vector<Spectrum>& h1) {
  const int L = s.L;
  const double scale = 1.0 / (2.0 * L);
  std::vector<Spectrum>* hs[2] = {&h0, &h1};
  for (int c = 0; c < 2; ++c) {
    const double* src = length > 0 ? impulse[std::min(c, channels - 1)] : nullptr;
    for (int p = 0; p < s.parts; ++p) {
      double* t = scratch;
      std::fill(t, t + 2 * L, 0.0);
      const int begin = p * L;
      const int end = std::min(length, begin + L);
      for (int i = begin; i < end; ++i) t[i - begin] = src[i] * scale;
      Spectrum& out = (*hs[c])[static_cast<size_t>(p)];
      fftw_execute_split_dft_r2c(s.forward, t, out.re, out.im);
    }
  }
}

}  // namespace

struct PartitionedConvolver::State {
  struct Channel {
    RealBuffer frame;  // [previous partition | partition being filled], 2L
    RealBuffer work;   // the frame of the partition whose output is being computed
    RealBuffer tout;   // inverse FFT output, 2L
    Spectrum acc;                // sum of spectral products, L + 1 bins
    std::vector<Spectrum> fdl;   // spectra of the last P input frames (ring)
    std::vector<Spectrum> h;     // impulse partition spectra, scaled by 1/2L
    RealBuffer ring;   // output ring of C samples, mirrored to 2C for contiguous reads
  };

  int L = 0;       // partition size
  int bins = 0;    // L + 1
  int parts = 0;   // P
  int unitsPerChannel = 0;  // forward FFT, one step per partition, inverse FFT
  int units = 0;
  std::vector<double> unitStart;  // cumulative weight before each step, then the total
  int64_t cap = 0;  // ring capacity C
  int maxBlock = 0;
  fftw_plan forward = nullptr;
  fftw_plan inverse = nullptr;
  Channel ch[kChannels];
  RealBuffer scratch;  // set-up only

  int fdlHead = 0;
  int fill = 0;
  int unitsDone = 0;
  bool workPending = false;
  int64_t totalIn = 0;
  int64_t produced = 0;
  int64_t consumed = 0;

  ~State() {
    std::lock_guard<std::mutex> lock(FftwPlannerMutex());
    if (forward) fftw_destroy_plan(forward);
    if (inverse) fftw_destroy_plan(inverse);
  }
};

struct PartitionedConvolver::Prepared {
  const State* forState = nullptr;
  std::vector<Spectrum> h[kChannels];
};

PartitionedConvolver::PartitionedConvolver() = default;
PartitionedConvolver::~PartitionedConvolver() = default;

void PartitionedConvolver::SetMaxBlockSize(int samples) {
  max_block_ = std::max(1, samples);
}

int PartitionedConvolver::MaxBlockSize() const {
  return state_ ? state_->maxBlock : max_block_;
}

bool PartitionedConvolver::SetImpulse(const double* const* impulse, int channels, int length,
                                      int fftSize, int maxPartition) {
  if (!IsPowerOfTwo(fftSize) || fftSize < 8 || length < 0 || length > fftSize / 2 ||
      channels < 1 || channels > kChannels || !IsPowerOfTwo(maxPartition) ||
      (length > 0 && impulse == nullptr)) {
    return false;
  }
  for (int c = 0; c < channels && length > 0; ++c) {
    if (impulse[c] == nullptr) return false;
  }
  prepared_.reset();
  const int latency = fftSize / 2;
  const int L = std::min(fftSize / 4, maxPartition);

  if (!state_ || fft_size_ != fftSize || part_ != L || state_->maxBlock != max_block_) {
    auto s = std::make_unique<State>();
    s->L = L;
    s->bins = L + 1;
    s->parts = latency / L;
    s->unitsPerChannel = s->parts + 2;
    s->units = kChannels * s->unitsPerChannel;
    const double fftWeight = kFftWeightPerPoint * 2 * L * std::log2(2.0 * L);
    const double productWeight = kProductWeightPerBin * s->bins;
    double w = 0.0;
    for (int u = 0; u < s->units; ++u) {
      s->unitStart.push_back(w);
      const int step = u % s->unitsPerChannel;
      w += step == 0 || step == s->parts + 1 ? fftWeight : productWeight;
    }
    s->unitStart.push_back(w);
    s->maxBlock = max_block_;
    s->cap = static_cast<int64_t>(latency) + 2 * L + max_block_;
    for (auto& c : s->ch) {
      c.frame = MakeReal(2 * L);
      c.work = MakeReal(2 * L);
      c.tout = MakeReal(2 * L);
      c.acc = MakeSpectrum(s->bins);
      for (int p = 0; p < s->parts; ++p) {
        c.fdl.push_back(MakeSpectrum(s->bins));
        c.h.push_back(MakeSpectrum(s->bins));
      }
      c.ring = MakeReal(static_cast<size_t>(2 * s->cap));
    }
    s->scratch = MakeReal(2 * L);
    {
      std::lock_guard<std::mutex> lock(FftwPlannerMutex());
      // Estimated plans: measuring takes about half a second per size the first time
      // (under the caller's lock) for no gain measurable here.
      fftw_iodim dim;
      dim.n = 2 * L;
      dim.is = 1;
      dim.os = 1;
      State::Channel& c0 = s->ch[0];
      s->forward = fftw_plan_guru_split_dft_r2c(1, &dim, 0, nullptr, c0.work.get(), c0.acc.re,
                                                c0.acc.im, FFTW_ESTIMATE);
      s->inverse = fftw_plan_guru_split_dft_c2r(1, &dim, 0, nullptr, c0.acc.re, c0.acc.im,
                                                c0.tout.get(), FFTW_ESTIMATE);
    }
    state_ = std::move(s);
    fft_size_ = fftSize;
    part_ = L;
    ClearHistory();
  }

  ComputeSpectra(*state_, impulse, channels, length, state_->scratch.get(), state_->ch[0].h, state_->ch[1].h);
  // The partition in progress is recomputed with the new spectra, so each output
  // partition comes wholly from one impulse.
  state_->unitsDone = 0;
  return true;
}

bool PartitionedConvolver::PrepareImpulse(const double* const* impulse, int channels, int length,
                                          int fftSize) {
  if (!state_ || fftSize != fft_size_ || length < 0 || length > fftSize / 2 || channels < 1 ||
      channels > kChannels || (length > 0 && impulse == nullptr)) {
    return false;
  }
  for (int c = 0; c < channels && length > 0; ++c) {
    if (impulse[c] == nullptr) return false;
  }
  const State& s = *state_;
  auto prepared = std::make_unique<Prepared>();
  prepared->forState = &s;
  for (auto& h : prepared->h)
    for (int p = 0; p < s.parts; ++p) h.push_back(MakeSpectrum(s.bins));
  // The plan runs on new arrays of the alignment it was made for (fftw_malloc'd).
  RealBuffer scratch = MakeReal(2 * static_cast<size_t>(s.L));
  ComputeSpectra(s, impulse, channels, length, scratch.get(), prepared->h[0], prepared->h[1]);
  prepared_ = std::move(prepared);
  return true;
}

bool PartitionedConvolver::CommitPreparedImpulse() {
  if (!prepared_ || !state_ || prepared_->forState != state_.get()) {
    prepared_.reset();
    return false;
  }
  for (int c = 0; c < kChannels; ++c) state_->ch[c].h.swap(prepared_->h[c]);
  // The old spectra stay aside until the next set-up frees them, off the audio path.
  prepared_->forState = nullptr;
  // As SetImpulse: the partition in progress is recomputed with the new spectra.
  state_->unitsDone = 0;
  return true;
}

void PartitionedConvolver::Invalidate() {
  prepared_.reset();
  state_.reset();
  fft_size_ = 0;
  part_ = 0;
}

void PartitionedConvolver::Reset() {
  if (state_) ClearHistory();
}

void PartitionedConvolver::ClearHistory() {
  State& s = *state_;
  const int L = s.L;
  for (auto& c : s.ch) {
    std::fill(c.frame.get(), c.frame.get() + 2 * L, 0.0);
    std::fill(c.work.get(), c.work.get() + 2 * L, 0.0);
    std::fill(c.tout.get(), c.tout.get() + 2 * L, 0.0);
    const size_t spectrum = 2 * static_cast<size_t>(SplitStride(s.bins));
    std::fill(c.acc.data.get(), c.acc.data.get() + spectrum, 0.0);
    for (auto& f : c.fdl) std::fill(f.data.get(), f.data.get() + spectrum, 0.0);
    std::fill(c.ring.get(), c.ring.get() + 2 * s.cap, 0.0);
  }
  s.fdlHead = 0;
  s.fill = 0;
  s.unitsDone = 0;
  s.workPending = false;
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
      double* dst = s.ch[c].frame.get() + L + s.fill;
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
      const double share = s.unitStart[s.units] * s.fill / L;
      int target = s.unitsDone;
      while (target < s.units && s.unitStart[target] < share) ++target;
      RunUnitsUpTo(s.fill == L ? s.units : target);
    }
    if (s.fill == L) BeginPeriod();
  }
}

void PartitionedConvolver::BeginPeriod() {
  State& s = *state_;
  const int L = s.L;
  for (auto& c : s.ch) {
    std::memcpy(c.work.get(), c.frame.get(), sizeof(double) * 2 * L);
    std::memmove(c.frame.get(), c.frame.get() + L, sizeof(double) * L);
  }
  s.fdlHead = (s.fdlHead + 1) % s.parts;
  s.fill = 0;
  s.unitsDone = 0;
  s.workPending = true;
}

void PartitionedConvolver::RunUnitsUpTo(int target) {
  State& s = *state_;
  const int L = s.L;
  while (s.unitsDone < target) {
    const int u = s.unitsDone++;
    const int c = u / s.unitsPerChannel;
    const int step = u % s.unitsPerChannel;
    State::Channel& ch = s.ch[c];
    if (step == 0) {
      const Spectrum& x = ch.fdl[s.fdlHead];
      fftw_execute_split_dft_r2c(s.forward, ch.work.get(), x.re, x.im);
      std::fill(ch.acc.re, ch.acc.re + s.bins, 0.0);
      std::fill(ch.acc.im, ch.acc.im + s.bins, 0.0);
    } else if (step <= s.parts) {
      const int p = step - 1;
      const Spectrum& x = ch.fdl[(s.fdlHead - p + s.parts) % s.parts];
      MultiplyAccumulate(ch.h[p].re, ch.h[p].im, x.re, x.im, ch.acc.re, ch.acc.im, s.bins);
    } else {
      fftw_execute_split_dft_c2r(s.inverse, ch.acc.re, ch.acc.im, ch.tout.get());
      if (c == 0 && s.produced + L - s.consumed > s.cap) {
        s.consumed = s.produced + L - s.cap;  // the reader fell behind: drop its oldest
      }
      const double* y = ch.tout.get() + L;
      double* ring = ch.ring.get();
      int64_t pos = s.produced % s.cap;
      for (int i = 0; i < L; ++i) {
        ring[pos] = y[i];
        ring[pos + s.cap] = y[i];
        if (++pos == s.cap) pos = 0;
      }
      if (c == kChannels - 1) {
        s.produced += L;
        s.workPending = s.unitsDone < s.units;
      }
    }
  }
}

int PartitionedConvolver::Avail() const {
  if (!state_) return 0;
  const State& s = *state_;
  const int64_t released = std::min(s.produced, std::max<int64_t>(0, s.totalIn - Latency()));
  return static_cast<int>(std::max<int64_t>(0, released - s.consumed));
}

const double* PartitionedConvolver::Get(int channel) const {
  if (!state_ || channel < 0 || channel >= kChannels) return nullptr;
  const State& s = *state_;
  return s.ch[channel].ring.get() + s.consumed % s.cap;
}

void PartitionedConvolver::Advance(int n) {
  if (!state_ || n <= 0) return;
  state_->consumed += std::min(n, Avail());
}

}  // namespace convkit
