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
