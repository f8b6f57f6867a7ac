// Multichannel buffers: an array of per-channel arrays of doubles. The owner keeps the
// channel count and the length.
#pragma once

// `count` new channels of `length` doubles each (not cleared).
double** AllocChannelBuffers(int length, int count);
// Deletes each non-null channel, then the array; null is fine.
void FreeChannelBuffers(double** buffers, int count);
// Copies `length` samples of each channel into the destination from `offset` on;
// channels whose source or destination is null are skipped.
void CopyChannelBuffers(double* const* source, double* const* destination, int length, int count,
                        int offset);
void CopyChannel(const double* source, double* destination, int length, int offset);
// As CopyChannelBuffers from offset 0, every sample that is not finite (NaN, +-inf) taken
// as 0: what the road keeps of a host's input. No branch per sample.
void CopyFiniteChannelBuffers(double* const* source, double* const* destination, int length, int count);
void ClearChannelBuffers(double* const* buffers, int length, int count);

// Owns a set made by AllocChannelBuffers.
class ChannelBuffers {
 public:
  ChannelBuffers() = default;
  ~ChannelBuffers() { FreeChannelBuffers(mBuffers, mCount); }
  ChannelBuffers(const ChannelBuffers&) = delete;
  ChannelBuffers& operator=(const ChannelBuffers&) = delete;

  // Frees the old set and makes `count` channels of `length` samples, cleared.
  void Make(int length, int count);
  double** Get() const { return mBuffers; }
  double* operator[](int channel) const { return mBuffers[channel]; }
  int Length() const { return mLength; }
  int Count() const { return mCount; }

 private:
  double** mBuffers = nullptr;
  int mLength = 0;
  int mCount = 0;
};
