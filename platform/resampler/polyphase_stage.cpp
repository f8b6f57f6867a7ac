#include "platform/resampler/polyphase_stage.h"

#include <algorithm>

namespace resampler {

namespace {

// Dot products run in groups of 16 products (or folded pairs). Branches are padded with zero
// taps to whole groups: on the oldest side, where the history keeps kGroup extra samples,
// and for folded branches also on the newest side, where reads run into slack after the
// store that is never written.
constexpr int kGroup = 16;

bool Symmetric(const std::vector<double>& w, int first, int last) {
  for (int i = first, j = last - 1; i < j; ++i, --j)
    if (w[i] != w[j]) return false;
  return true;
}

}  // namespace

PolyphaseStage::PolyphaseStage(const std::vector<double>& taps, int factor, bool up)
    : dot_(SelectDotProduct()), factor_(factor), up_(up), delay_(int(taps.size()) / 2) {
  const int length = int(taps.size());
  historyLength_ = (length + factor - 1) / factor + kGroup;
  regionLength_ = 2 * historyLength_ + kGroup;
  const int histories = up ? 1 : factor;
  for (int p = 0; p < factor; ++p) {
    // Branch p holds taps p, p + L, p + 2L, ...; tap k of the branch meets the k-th newest
    // sample of its history, i.e. window position historyLength_ - 1 - k.
    std::vector<double> window(historyLength_ + kGroup, 0.0);
    for (int k = 0; k * factor + p < length; ++k) window[historyLength_ - 1 - k] = taps[k * factor + p];
    int first = 0;
    int last = historyLength_;
    while (first < last && window[first] == 0.0) ++first;
    while (last > first && window[last - 1] == 0.0) --last;
    Branch b;
    // Down: at an output the newest input has index c = nL + delay, so branch p meets the
    // inputs c - p, c - p - L, ..., all of class (delay - p) mod L.
    b.history = up ? 0 : ((delay_ - p) % factor + factor) % factor;
    b.start = int(coefs_.size());
    b.pairs = -1;
    if (last - first > 1 && Symmetric(window, first, last)) {
      const int pad = (kGroup - (last - first) / 2 % kGroup) % kGroup;
      first -= pad;
      last += pad;
      b.pairs = (last - first) / 2;
      coefs_.insert(coefs_.end(), window.begin() + first,
                    window.begin() + first + b.pairs + (last - first) % 2);
    } else {
      if (last - first > 1) first = last - (last - first + kGroup - 1) / kGroup * kGroup;
      coefs_.insert(coefs_.end(), window.begin() + first, window.begin() + last);
    }
    b.offset = first;
    b.length = last - first;
    branches_.push_back(b);
  }
  store_.assign(size_t(histories) * regionLength_, 0.0);
  position_.assign(histories, 0);
  Clear();
}

void PolyphaseStage::Clear() {
  std::fill(store_.begin(), store_.end(), 0.0);
  std::fill(position_.begin(), position_.end(), 0);
  nextHistory_ = 0;
  countdown_ = delay_ + 1;
  skip_ = delay_;
}

void PolyphaseStage::Push(int history, double x) {
  double* h = store_.data() + size_t(history) * regionLength_;
  int& pos = position_[history];
  h[pos] = x;
  h[pos + historyLength_] = x;
  pos = pos + 1 == historyLength_ ? 0 : pos + 1;
}

const double* PolyphaseStage::Window(int history) const {
  return store_.data() + size_t(history) * regionLength_ + position_[history];
}

double PolyphaseStage::Output(int branch) const {
  const Branch& b = branches_[branch];
  const double* c = coefs_.data() + b.start;
  const double* w = Window(b.history) + b.offset;
  if (b.length == 1) return c[0] * w[0];
  if (b.pairs >= 0) return dot_.folded(c, w, b.length, b.pairs);
  return dot_.plain(c, w, b.length);
}

int PolyphaseStage::Process(const double* in, int count, double* out) {
  int produced = 0;
  if (up_) {
    for (int i = 0; i < count; ++i) {
      Push(0, in[i]);
      int p = 0;
      if (skip_ > 0) {
        const int skipped = std::min(skip_, factor_);
        skip_ -= skipped;
        p = skipped;
      }
      for (; p < factor_; ++p) out[produced++] = Output(p);
    }
    return produced;
  }
  for (int i = 0; i < count; ++i) {
    Push(nextHistory_, in[i]);
    nextHistory_ = nextHistory_ + 1 == factor_ ? 0 : nextHistory_ + 1;
    if (--countdown_ == 0) {
      countdown_ = factor_;
      double y = 0.0;
      for (int p = 0; p < factor_; ++p) y += Output(p);
      out[produced++] = y;
    }
  }
  return produced;
}

}  // namespace resampler
