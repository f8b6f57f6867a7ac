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
  MeanSquareWindow() : mBuffer(1, 0.0) {}
  // n = max(1, (int)(seconds x sampleRate)); clears the window.
  void Configure(double seconds, double sampleRate, double overlap, int32_t averaging);
  void Clear();  // buffer, position, sums, counters and flags 0

  // Adds one pair as a^2 + b^2 (halved when averaging is 1); true when it published.
  bool Add(double a, double b) {
    double c = a * a + b * b;
    if (mAveraging == 1) c *= 0.5;
    return AddValue(c);
  }

  // Adds one value as it stands (the window then averages values, not squares).
  bool AddValue(double c) {
    mSum += c;
    double* slot = mBuffer.data() + mPosition;
    mLastRemoved = *slot;
    *slot = c;
    ++mPosition;
    ++mHopCounter;
    if (mPosition >= mLength) {
      mPosition = 0;
      mFull = 1;
    }
    // Before the first fill the removed slots hold zeros, so subtracting is exact there too.
    if (mFull != 0) mSum = mSum - mLastRemoved > 0.0 ? mSum - mLastRemoved : 0.0;
    if (mHopCounter > mHopThreshold) {
      mMeanSquare = mSum / mLength;
      mHopCounter = 0;
      return true;
    }
    return false;
  }

  double MeanSquare() const { return mMeanSquare; }
  int32_t Length() const { return mLength; }
  double Overlap() const { return mOverlap; }
  // Samples between publications.
  int32_t HopSamples() const;

 private:
  std::vector<double> mBuffer;
  double mSeconds = 0.0;
  int32_t mLength = 1;
  double mOverlap = 0.0;
  int32_t mPosition = 0;
  double mSum = 0.0;
  double mLastRemoved = 0.0;
  double mMeanSquare = 0.0;
  int32_t mFull = 0;
  int32_t mHopCounter = 0;
  int32_t mAveraging = 0;
  double mHopThreshold = 0.0;  // (1 - overlap) x n
};
