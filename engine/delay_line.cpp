#include "engine/delay_line.h"

#include <algorithm>

void DelayLine::Allocate(int32_t capacity) {
  capacity_ = std::max<int32_t>(1, capacity);
  buffer_.assign(static_cast<size_t>(capacity_), 0.0);
  length_ = capacity_;
  position_ = 0;
}

void DelayLine::SetLength(int32_t length) {
  length = std::max<int32_t>(0, length);
  if (length != length_) length_ = std::min(length, capacity_);
}

void DelayLine::Clear() {
  std::fill(buffer_.begin(), buffer_.end(), 0.0);
  position_ = 0;
}
