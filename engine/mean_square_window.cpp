/*
 * Sizes the sliding window, sets its hop threshold and clears it; HopSamples reports how many
 * samples lie between publications.
 */
#include "engine/mean_square_window.h"

#include <algorithm>
#include <cmath>

void MeanSquareWindow::Configure(double seconds, double sampleRate, double overlap,
                                 int32_t averaging) {
  mSeconds = seconds;
  mLength = std::max(1, static_cast<int32_t>(seconds * sampleRate));
  mOverlap = overlap;
  mAveraging = averaging;
  // Example: n = 4800 and overlap 0.75 give threshold 1200. AddValue publishes when the counter
  // exceeds 1200, so every 1201 samples, which is floor + 1 in HopSamples.
  mHopThreshold = (1.0 - overlap) * mLength;
  mBuffer.assign(static_cast<size_t>(mLength), 0.0);
  Clear();
}

void MeanSquareWindow::Clear() {
  std::fill(mBuffer.begin(), mBuffer.end(), 0.0);
  mPosition = 0;
  mSum = 0.0;
  mLastRemoved = 0.0;
  mMeanSquare = 0.0;
  mFull = 0;
  mHopCounter = 0;
}

int32_t MeanSquareWindow::HopSamples() const {
  return static_cast<int32_t>(std::floor(mHopThreshold)) + 1;
}
