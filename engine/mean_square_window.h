// Sliding window over the squared samples of a pair of signals, for the RMS and loudness
// meters.
//
// The window holds the last n values c = a^2 + b^2 (halved with averaging) and keeps
// their running sum, so one step costs constant time. Every hop (more than
// (1 - overlap) x n values since the last one) the mean square sum/n is published;
// overlap 1 publishes every sample. Before the window is first full the missing values
// count as 0 (the sum is divided by the full length). Configure() allocates; Add() never.
#pragma once

#include <cstdint>
#include <vector>

class MeanSquareWindow {
 public:
  MeanSquareWindow() : buffer_(1, 0.0) {}
  // n = max(1, (int)(seconds x sampleRate)); clears the window.
  void Configure(double seconds, double sampleRate, double overlap, int32_t averaging);
  void Clear();  // buffer, position, sums, counters and flags 0

  // Adds one pair as a^2 + b^2 (halved when averaging is 1); true when it published.
  bool Add(double a, double b) {
    double c = a * a + b * b;
    if (averaging_ == 1) c *= 0.5;
    return AddValue(c);
  }

  // Adds one value as it stands (the window then averages values, not squares).
  bool AddValue(double c) {
    sum_ += c;
    double* slot = buffer_.data() + position_;
    lastRemoved_ = *slot;
    *slot = c;
    ++position_;
    ++hopCounter_;
    if (position_ >= length_) {
      position_ = 0;
      full_ = 1;
    }
    // Before the first fill the removed slots hold zeros, so subtracting is exact there too.
    if (full_ != 0) sum_ = sum_ - lastRemoved_ > 0.0 ? sum_ - lastRemoved_ : 0.0;
    if (hopCounter_ > hopThreshold_) {
      meanSquare_ = sum_ / length_;
      hopCounter_ = 0;
      return true;
    }
    return false;
  }

  double MeanSquare() const { return meanSquare_; }
  int32_t Length() const { return length_; }
  double Overlap() const { return overlap_; }
  // Samples between publications.
  int32_t HopSamples() const;

 private:
  std::vector<double> buffer_;
  double seconds_ = 0.0;
  int32_t length_ = 1;
  double overlap_ = 0.0;
  int32_t position_ = 0;
  double sum_ = 0.0;
  double lastRemoved_ = 0.0;
  double meanSquare_ = 0.0;
  int32_t full_ = 0;
  int32_t hopCounter_ = 0;
  int32_t averaging_ = 0;
  double hopThreshold_ = 0.0;  // (1 - overlap) x n
};
