// Two-channel FFT convolution with a fixed latency, for long impulses (thousands
// to tens of thousands of taps) run from an audio thread.
//
// Contract
// - SetImpulse(impulse, channels, length, fftSize): channel c of the output is input
//   channel c convolved with impulse channel c (one impulse channel serves both).
//   length <= fftSize / 2; fftSize is a power of two from 8 up. Latency() is fftSize / 2.
// - Output is released exactly Latency() samples behind the input: after Add has
//   been given T samples in total since the last Reset, Avail() + consumed samples
//   = max(0, T - Latency()). The output stream itself is the plain convolution of
//   the input stream (no offset): priming with Latency() zeros is what delays it.
//   So priming with L zeros and then adding blocks of n gives exactly n samples per
//   block, delayed by L.
// - Replacing the impulse with the same fftSize keeps the input history and the
//   pending output: the output plays on and switches to the new impulse at the next
//   internal partition boundary. Another fftSize starts afresh (history cleared).
// - Invalidate() drops the FFT set-up and the history; the next SetImpulse builds
//   everything anew. Reset() clears history and pending output, keeps the impulse.
//
// Cost: the impulse is cut into partitions of P = min(fftSize / 4, max partition)
// samples (uniformly partitioned overlap-save; with the latency given, the largest
// partition allowed is also the cheapest per sample, its size only bounds the
// largest single step). The work for one partition of input (forward FFT, one
// spectral product per partition, inverse FFT, per channel) runs while the next
// partition arrives, each Add doing the share of that work's estimated cost that
// its samples bring, so every host block costs about the same whatever its size.
// P <= Latency() / 2 keeps the output in time.
//
// Threads: SetImpulse, Invalidate, Reset, SetMaxBlockSize and destruction are set-up
// operations (they plan FFTs under a process-wide lock and may allocate); they must
// not run concurrently with Add/Avail/Get/Advance on the same object. Add, Avail, Get
// and Advance never allocate, lock or block.
//
// Output room: at most MaxBlockSize() samples (default 8192) should be added between
// two Advance calls beyond what was consumed; older output is dropped when the room
// would overflow.
#pragma once

#include <cstdint>
#include <memory>

namespace convkit {

class PartitionedConvolver {
 public:
  static constexpr int kChannels = 2;
  static constexpr int kDefaultMaxPartition = 4096;
  static constexpr int kDefaultMaxBlockSize = 8192;

  PartitionedConvolver();
  ~PartitionedConvolver();
  PartitionedConvolver(const PartitionedConvolver&) = delete;
  PartitionedConvolver& operator=(const PartitionedConvolver&) = delete;

  // Set-up. Returns false (and changes nothing) for invalid arguments.
  // maxPartition (a power of two) caps the partition size; smaller values trade a
  // higher average cost for smaller, more even steps.
  bool SetImpulse(const double* const* impulse, int channels, int length, int fftSize,
                  int maxPartition = kDefaultMaxPartition);
  // SetImpulse in two halves, for an impulse of the FFT size already set up: Prepare
  // computes the new spectra aside (set-up code, but it may run while another thread
  // runs the audio path, which it does not touch); Commit swaps them in without
  // allocating or transforming (with the audio path stopped). The result equals
  // SetImpulse's. Prepare returns false when no set-up of that size exists.
  bool PrepareImpulse(const double* const* impulse, int channels, int length, int fftSize);
  bool CommitPreparedImpulse();
  void Invalidate();
  void Reset();
  // Takes effect at the next SetImpulse, which then starts afresh.
  void SetMaxBlockSize(int samples);
  int MaxBlockSize() const;  // of the current set-up, once there is one

  // Audio path. in[c] for c < channels (1 or 2); a missing channel, or in == nullptr,
  // is silence. Any n >= 0.
  void Add(const double* const* in, int n, int channels);
  int Avail() const;
  const double* Get(int channel) const;  // Avail() samples of the channel's output
  void Advance(int n);                   // n is clamped to Avail()

  int Latency() const { return fft_size_ / 2; }
  int FftSize() const { return fft_size_; }
  int PartitionSize() const { return part_; }
  bool HasImpulse() const { return state_ != nullptr; }

 private:
  struct State;
  void RunUnitsUpTo(int target);
  void BeginPeriod();
  void ClearHistory();

  struct Prepared;
  std::unique_ptr<State> state_;
  std::unique_ptr<Prepared> prepared_;
  int fft_size_ = 0;
  int part_ = 0;
  int max_block_ = kDefaultMaxBlockSize;
};

}  // namespace convkit
