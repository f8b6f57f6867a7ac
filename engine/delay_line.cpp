/*
 * Keeps a ring of mLength samples inside a buffer of mCapacity; each step reads the oldest sample
 * at mPosition, then writes the new one in its place. mClearTo marks how far past the length the
 * buffer is known to be silent, so growing the length clears only what was not cleared already.
 */
#include "engine/delay_line.h"

#include <algorithm>

void DelayLine::Allocate(int32_t capacity) {
  mCapacity = std::max<int32_t>(1, capacity);
  mBuffer.assign(static_cast<size_t>(mCapacity), 0.0);
  mLength = mCapacity;
  mPosition = 0;
  mClearTo = mCapacity;
}

void DelayLine::Reuse(int32_t capacity, int32_t length) {
  capacity = std::max<int32_t>(1, capacity);
  if (static_cast<size_t>(capacity) > mBuffer.size()) {
    Allocate(capacity);
  } else {
    mCapacity = capacity;
    // Memory kept from a larger delay holds stale samples, so nothing counts as cleared. For
    // example, Reuse(100, 40) on a 200-sample buffer clears 40 samples and leaves mClearTo at 40.
    mClearTo = 0;
    mLength = 0;
  }
  mLength = std::min(std::max<int32_t>(0, length), mCapacity);
  if (mClearTo < mLength) std::fill(mBuffer.begin(), mBuffer.begin() + mLength, 0.0);
  mPosition = 0;
  mClearTo = std::max(mClearTo, mLength);
}

void DelayLine::Reserve(int32_t capacity) {
  if (capacity > 0 && static_cast<size_t>(capacity) > mBuffer.size()) mBuffer.resize(static_cast<size_t>(capacity), 0.0);
}

void DelayLine::SetLength(int32_t length) {
  length = std::min(std::max<int32_t>(0, length), mCapacity);
  if (length == mLength) return;
  // A longer delay first plays what it exposes: silence, never stale samples.
  if (length > mClearTo) std::fill(mBuffer.begin() + std::max(mLength, mClearTo), mBuffer.begin() + length, 0.0);
  mLength = length;
  // After a shrink, the samples between the new and the old length are stale, so the cleared mark
  // falls to the new length: going from 10 to 4 and back to 10 clears 4 to 10 again.
  mClearTo = mLength;
  // The ring now ends at the new length; a position past it starts over.
  if (mPosition >= mLength) mPosition = 0;
}

void DelayLine::PrepareLength(int32_t length) {
  length = std::min(std::max<int32_t>(0, length), mCapacity);
  if (length <= mClearTo) return;
  std::fill(mBuffer.begin() + std::max(mLength, mClearTo), mBuffer.begin() + length, 0.0);
  mClearTo = length;
}

void DelayLine::ClearHistory() {
  // The samples past the length up to mClearTo are silence already.
  std::fill(mBuffer.begin(), mBuffer.begin() + mLength, 0.0);
  mPosition = 0;
}

void DelayLine::Process(const double* in, double* out, int n) {
  if (mLength <= 0) {
    if (out && out != in) std::copy(in, in + n, out);
    return;
  }
  for (int done = 0; done < n;) {
    const int m = std::min(n - done, mLength - mPosition);
    double* slot = mBuffer.data() + mPosition;
    if (out) {
      for (int i = 0; i < m; ++i) {
        const double old = slot[i];
        // The old sample is read before the new one is stored, which lets out alias in.
        slot[i] = in[done + i];
        out[done + i] = old;
      }
    } else {
      std::copy(in + done, in + done + m, slot);
    }
    mPosition += m;
    if (mPosition == mLength) mPosition = 0;
    done += m;
  }
}
