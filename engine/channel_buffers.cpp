/*
 * Allocates, frees, copies, sanitises and clears sets of per-channel double arrays. The free
 * functions take the count and the length from the caller, because the arrays carry neither.
 * ChannelBuffers keeps one set together with its sizes, so that Make and the destructor free
 * exactly what was made.
 */
#include "engine/channel_buffers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

double** AllocChannelBuffers(int length, int count) {
  // The trailing () nulls every pointer, so a failure part-way below frees only the channels
  // already made; a negative count gives an empty array.
  auto** buffers = new double*[size_t(std::max(0, count))]();
  try {
    for (int c = 0; c < count; ++c) buffers[c] = new double[size_t(std::max(0, length))];
  } catch (...) {
    FreeChannelBuffers(buffers, count);
    throw;
  }
  return buffers;
}

void FreeChannelBuffers(double** buffers, int count) {
  if (!buffers) return;
  for (int c = 0; c < count; ++c) delete[] buffers[c];
  delete[] buffers;
}

void CopyChannel(const double* source, double* destination, int length, int offset) {
  if (!source || !destination || length <= 0) return;
  std::copy(source, source + length, destination + offset);
}

void CopyChannelBuffers(double* const* source, double* const* destination, int length, int count,
                        int offset) {
  for (int c = 0; c < count; ++c) CopyChannel(source[c], destination[c], length, offset);
}

void CopyFiniteChannelBuffers(double* const* source, double* const* destination, int length, int count) {
  for (int c = 0; c < count; ++c) {
    const double* s = source[c];
    double* d = destination[c];
    if (!s || !d) continue;
    // NaN fails the comparison too.
    for (int i = 0; i < length; ++i) d[i] = std::fabs(s[i]) <= DBL_MAX ? s[i] : 0.0;
  }
}

void ClearChannelBuffers(double* const* buffers, int length, int count) {
  for (int c = 0; c < count; ++c)
    if (buffers[c]) std::fill(buffers[c], buffers[c] + std::max(0, length), 0.0);
}

void ChannelBuffers::Make(int length, int count) {
  FreeChannelBuffers(mBuffers, mCount);
  // Reset before allocating, so that if the allocation throws, the destructor does not free the
  // old set a second time.
  mBuffers = nullptr;
  mCount = 0;
  mBuffers = AllocChannelBuffers(length, count);
  mLength = length;
  mCount = count;
  ClearChannelBuffers(mBuffers, length, count);
}
