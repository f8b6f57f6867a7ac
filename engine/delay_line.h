// A sample delay of a settable length inside a fixed capacity.
//
// Allocate() makes the buffer (main thread, under the plug-in mutex); Step(), Process() and
// ClearHistory() never allocate. A length of 0 passes the input through; a length above
// the capacity is cut to the capacity.
//
// A longer length first plays silence where it reaches past the old one. PrepareLength()
// clears that room ahead, on the main thread without the mutex (the audio thread touches
// only the samples inside the current length), so that SetLength() under the mutex has
// nothing left to clear.
#pragma once

#include <cstdint>
#include <vector>

class DelayLine {
 public:
  // New cleared buffer of `capacity` samples (at least 1); length = capacity, position 0.
  void Allocate(int32_t capacity);
  // As Allocate then SetLength(length), but the memory is kept while it is large enough
  // and only the delay's own samples are cleared.
  void Reuse(int32_t capacity, int32_t length);
  // Grows the memory to hold `capacity` samples without changing the capacity, the
  // length or the contents: a later Reuse up to it allocates nothing.
  void Reserve(int32_t capacity);
  // Sets the delay to min(length, capacity) when it differs; the contents stay.
  void SetLength(int32_t length);
  void PrepareLength(int32_t length);
  // Forgets what the delay holds: the next `length` samples out are silence. Costs the
  // length, not the capacity.
  void ClearHistory();

  double Step(double in) {
    if (mLength <= 0) return in;
    const double out = mBuffer[mPosition];
    mBuffer[mPosition] = in;
    mPosition = mPosition + 1 < mLength ? mPosition + 1 : 0;
    return out;
  }

  // Step for each of n samples: out[i] = Step(in[i]); out may be in, or null to drop
  // what comes out.
  void Process(const double* in, double* out, int n);

  int32_t Capacity() const { return mCapacity; }
  int32_t Length() const { return mLength; }

 private:
  std::vector<double> mBuffer;
  int32_t mCapacity = 0;
  int32_t mLength = 0;
  int32_t mPosition = 0;
  int32_t mClearTo = 0;  // the samples from mLength up to here are silence
};
