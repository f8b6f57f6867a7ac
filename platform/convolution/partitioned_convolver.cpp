#include "platform/convolution/partitioned_convolver.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/convolution/fftw_planner_lock.h"

namespace convkit {
namespace {

// A spectral product over one partition costs about half a forward FFT of twice
// its size, so two partitions make one step of roughly the weight of an FFT.
constexpr int kPartitionsPerStep = 2;

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

struct FftwFree {
  void operator()(void* p) const { fftw_free(p); }
};
using RealBuffer = std::unique_ptr<double[], FftwFree>;
using ComplexBuffer = std::unique_ptr<fftw_complex[], FftwFree>;

RealBuffer MakeReal(size_t n) {
  RealBuffer b(static_cast<double*>(fftw_malloc(sizeof(double) * n)));
  std::fill(b.get(), b.get() + n, 0.0);
  return b;
}

ComplexBuffer MakeComplex(size_t n) {
  ComplexBuffer b(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n)));
  std::memset(b.get(), 0, sizeof(fftw_complex) * n);
  return b;
}

}  // namespace

struct PartitionedConvolver::State {
  struct Channel {
    RealBuffer frame;  // [previous partition | partition being filled], 2L
    RealBuffer work;   // the frame of the partition whose output is being computed
    RealBuffer tout;   // inverse FFT output, 2L
    ComplexBuffer acc; // sum of spectral products, L + 1 bins
    std::vector<ComplexBuffer> fdl;  // spectra of the last P input frames (ring)
    std::vector<ComplexBuffer> h;    // impulse partition spectra, scaled by 1/2L
    RealBuffer ring;   // output ring of C samples, mirrored to 2C for contiguous reads
  };

  int L = 0;       // partition size
  int bins = 0;    // L + 1
  int parts = 0;   // P
  int macSteps = 0;
  int unitsPerChannel = 0;
  int units = 0;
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

PartitionedConvolver::PartitionedConvolver() = default;
PartitionedConvolver::~PartitionedConvolver() = default;

void PartitionedConvolver::SetMaxBlockSize(int samples) {
  max_block_ = std::max(1, samples);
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
  const int latency = fftSize / 2;
  const int L = std::min(fftSize / 4, maxPartition);

  if (!state_ || fft_size_ != fftSize || part_ != L || state_->maxBlock != max_block_) {
    auto s = std::make_unique<State>();
    s->L = L;
    s->bins = L + 1;
    s->parts = latency / L;
    s->macSteps = (s->parts + kPartitionsPerStep - 1) / kPartitionsPerStep;
    s->unitsPerChannel = s->macSteps + 2;
    s->units = kChannels * s->unitsPerChannel;
    s->maxBlock = max_block_;
    s->cap = static_cast<int64_t>(latency) + 2 * L + max_block_;
    for (auto& c : s->ch) {
      c.frame = MakeReal(2 * L);
      c.work = MakeReal(2 * L);
      c.tout = MakeReal(2 * L);
      c.acc = MakeComplex(s->bins);
      for (int p = 0; p < s->parts; ++p) {
        c.fdl.push_back(MakeComplex(s->bins));
        c.h.push_back(MakeComplex(s->bins));
      }
      c.ring = MakeReal(static_cast<size_t>(2 * s->cap));
    }
    s->scratch = MakeReal(2 * L);
    {
      std::lock_guard<std::mutex> lock(FftwPlannerMutex());
      // Planning may scribble on the arrays; they are cleared below.
      s->forward = fftw_plan_dft_r2c_1d(2 * L, s->ch[0].work.get(), s->ch[0].acc.get(),
                                        FFTW_MEASURE);
      s->inverse = fftw_plan_dft_c2r_1d(2 * L, s->ch[0].acc.get(), s->ch[0].tout.get(),
                                        FFTW_MEASURE);
    }
    state_ = std::move(s);
    fft_size_ = fftSize;
    part_ = L;
    ClearHistory();
  }

  State& s = *state_;
  const double scale = 1.0 / (2.0 * L);
  for (int c = 0; c < kChannels; ++c) {
    const double* src = length > 0 ? impulse[std::min(c, channels - 1)] : nullptr;
    for (int p = 0; p < s.parts; ++p) {
      double* t = s.scratch.get();
      std::fill(t, t + 2 * L, 0.0);
      const int begin = p * L;
      const int end = std::min(length, begin + L);
      for (int i = begin; i < end; ++i) t[i - begin] = src[i] * scale;
      fftw_execute_dft_r2c(s.forward, t, s.ch[c].h[p].get());
    }
  }
  // The partition in progress is recomputed with the new spectra, so each output
  // partition comes wholly from one impulse.
  s.unitsDone = 0;
  return true;
}

void PartitionedConvolver::Invalidate() {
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
    std::memset(c.acc.get(), 0, sizeof(fftw_complex) * s.bins);
    for (auto& f : c.fdl) std::memset(f.get(), 0, sizeof(fftw_complex) * s.bins);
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
      const int target = static_cast<int>(
          (static_cast<int64_t>(s.units) * s.fill + L - 1) / L);
      RunUnitsUpTo(target);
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
      fftw_execute_dft_r2c(s.forward, ch.work.get(), ch.fdl[s.fdlHead].get());
      std::memset(ch.acc.get(), 0, sizeof(fftw_complex) * s.bins);
    } else if (step <= s.macSteps) {
      const int p0 = (step - 1) * kPartitionsPerStep;
      const int p1 = std::min(s.parts, p0 + kPartitionsPerStep);
      double* acc = &ch.acc[0][0];
      for (int p = p0; p < p1; ++p) {
        const int slot = (s.fdlHead - p + s.parts) % s.parts;
        const double* h = &ch.h[p][0][0];
        const double* x = &ch.fdl[slot][0][0];
        for (int k = 0; k < 2 * s.bins; k += 2) {
          const double hr = h[k], hi = h[k + 1], xr = x[k], xi = x[k + 1];
          acc[k] += hr * xr - hi * xi;
          acc[k + 1] += hr * xi + hi * xr;
        }
      }
    } else {
      fftw_execute_dft_c2r(s.inverse, ch.acc.get(), ch.tout.get());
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
