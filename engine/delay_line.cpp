#include "engine/delay_line.h"

#include <algorithm>

void DelayLine::Allocate(int32_t capacity) {
  capacity_ = std::max<int32_t>(1, capacity);
  buffer_.assign(static_cast<size_t>(capacity_), 0.0);
  length_ = capacity_;
  position_ = 0;
}

void DelayLine::SetLength(int32_t length) {
  length = std::min(std::max<int32_t>(0, length), capacity_);
  if (length == length_) return;
  // A longer delay first plays what it exposes: silence, never stale samples.
  if (length > length_) std::fill(buffer_.begin() + length_, buffer_.begin() + length, 0.0);
  length_ = length;
  // The ring now ends at the new length; a position past it starts over.
  if (position_ >= length_) position_ = 0;
}

void DelayLine::Clear() {
  std::fill(buffer_.begin(), buffer_.end(), 0.0);
  position_ = 0;
}

void DelayLine::Process(const double* in, double* out, int n) {
  if (length_ <= 0) {
    if (out && out != in) std::copy(in, in + n, out);
    return;
  }
  for (int done = 0; done < n;) {
    const int m = std::min(n - done, length_ - position_);
    double* slot = buffer_.data() + position_;
    if (out) {
      for (int i = 0; i < m; ++i) {
        const double old = slot[i];
        slot[i] = in[done + i];
        out[done + i] = old;
      }
    } else {
      std::copy(in + done, in + done + m, slot);
    }
    position_ += m;
    if (position_ == length_) position_ = 0;
    done += m;
  }
}
