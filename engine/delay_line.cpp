#include "engine/delay_line.h"

#include <algorithm>

void DelayLine::Allocate(int32_t capacity) {
  capacity_ = std::max<int32_t>(1, capacity);
  buffer_.assign(static_cast<size_t>(capacity_), 0.0);
  length_ = capacity_;
  position_ = 0;
  clearTo_ = capacity_;
}

void DelayLine::Reuse(int32_t capacity, int32_t length) {
  capacity = std::max<int32_t>(1, capacity);
  if (static_cast<size_t>(capacity) > buffer_.size()) {
    Allocate(capacity);
  } else {
    capacity_ = capacity;
    clearTo_ = 0;
    length_ = 0;
  }
  length_ = std::min(std::max<int32_t>(0, length), capacity_);
  if (clearTo_ < length_) std::fill(buffer_.begin(), buffer_.begin() + length_, 0.0);
  position_ = 0;
  clearTo_ = std::max(clearTo_, length_);
}

void DelayLine::Reserve(int32_t capacity) {
  if (capacity > 0 && static_cast<size_t>(capacity) > buffer_.size()) buffer_.resize(static_cast<size_t>(capacity), 0.0);
}

void DelayLine::SetLength(int32_t length) {
  length = std::min(std::max<int32_t>(0, length), capacity_);
  if (length == length_) return;
  // A longer delay first plays what it exposes: silence, never stale samples.
  if (length > clearTo_) std::fill(buffer_.begin() + std::max(length_, clearTo_), buffer_.begin() + length, 0.0);
  length_ = length;
  clearTo_ = length_;
  // The ring now ends at the new length; a position past it starts over.
  if (position_ >= length_) position_ = 0;
}

void DelayLine::PrepareLength(int32_t length) {
  length = std::min(std::max<int32_t>(0, length), capacity_);
  if (length <= clearTo_) return;
  std::fill(buffer_.begin() + std::max(length_, clearTo_), buffer_.begin() + length, 0.0);
  clearTo_ = length;
}

void DelayLine::Clear() {
  std::fill(buffer_.begin(), buffer_.end(), 0.0);
  position_ = 0;
  clearTo_ = capacity_;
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
