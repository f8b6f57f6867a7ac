#include "engine/mean_square_window.h"

#include <algorithm>
#include <cmath>

void MeanSquareWindow::Configure(double seconds, double sampleRate, double overlap,
                                 int32_t averaging) {
  seconds_ = seconds;
  length_ = std::max(1, static_cast<int32_t>(seconds * sampleRate));
  overlap_ = overlap;
  averaging_ = averaging;
  hopThreshold_ = (1.0 - overlap) * length_;
  buffer_.assign(static_cast<size_t>(length_), 0.0);
  Clear();
}

void MeanSquareWindow::Clear() {
  std::fill(buffer_.begin(), buffer_.end(), 0.0);
  position_ = 0;
  sum_ = 0.0;
  lastRemoved_ = 0.0;
  meanSquare_ = 0.0;
  full_ = 0;
  hopCounter_ = 0;
}

int32_t MeanSquareWindow::HopSamples() const {
  return static_cast<int32_t>(std::floor(hopThreshold_)) + 1;
}
