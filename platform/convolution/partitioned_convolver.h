// Two-channel FFT convolution with a fixed latency, for long impulses (thousands
// to tens of thousands of taps) run from an audio thread.
//
// Contract
// - Paths: output o is the sum over the inputs i of input i convolved with the path
//   (o, i); a null path is none. SetPaths takes the four paths, their length, the
//   latency and the partition size. SetImpulse is the diagonal case: channel c of the
//   output is input channel c convolved with impulse channel c (one impulse channel
//   serves both), with the latency fftSize / 2 and partitions of min(fftSize / 4,
//   maxPartition).
// - Output is released exactly Latency() samples behind the input: after Add has
//   been given T samples in total since the last Reset, Avail() + consumed samples
//   = max(0, T - Latency()). The output stream itself is the plain convolution of
//   the input stream (no offset): priming with Latency() zeros is what delays it.
//   So priming with L zeros and then adding blocks of n gives exactly n samples per
//   block, delayed by L.
// - Replacing the paths with the same latency, partition and number of partitions
//   keeps the input history and the pending output, and the output crossfades: the
//   partition in progress (or, between two, the next) is the old paths' output fading
//   linearly into the new paths' over its P samples, both run on the same input history,
//   and the new paths play on alone from its end. A replacement during that fade takes
//   the place of the set fading in (none of its output has been released), so the fade
//   still starts where the last partition ended. Paths replaced before any output has
//   been computed since the last Reset or set-up take over without a fade. Another
//   set-up starts afresh (history cleared).
// - Invalidate() drops the FFT set-up and the history; the next set-up builds
//   everything anew. Reset() clears history and pending output and ends a fade, keeps
//   the paths: as after a set-up, nothing is available until Latency() samples have
//   been added.
//
// Cost: the paths are cut into partitions of P samples (uniformly partitioned
// overlap-save, FFT size 2P; the fewer, larger partitions the latency allows, the
// cheaper per sample; P only bounds the largest single step). The work for one
// partition of input (a forward FFT per input, one spectral product per path and
// partition, an inverse FFT per output) runs while the next partition arrives, each Add
// doing the share of that work's estimated cost that its samples bring, so every host
// block costs about the same whatever its size. 2P <= Latency() keeps the output in
// time. A fade doubles the period's products and inverse FFTs (the forward FFTs serve
// both sets); nothing else costs more than without one.
//
// Threads: the set-ups, Invalidate, SetMaxBlockSize and destruction are set-up
// operations (they plan FFTs under the planner lock of this layer's own FFTW and may
// allocate). They and Reset must not run concurrently with Add/Avail/Get/Advance on the
// same object. Reset, Add, Avail, Get and Advance never allocate, lock or block.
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

  // path[o][i]: the impulse from input i to output o, or null.
  struct Paths {
    const double* path[kChannels][kChannels] = {};
  };

  PartitionedConvolver();
  ~PartitionedConvolver();
  PartitionedConvolver(const PartitionedConvolver&) = delete;
  PartitionedConvolver& operator=(const PartitionedConvolver&) = delete;

  // Set-up. Returns false (and changes nothing) for invalid arguments: a partition
  // that is not a power of two from 4 up, 2 x partition above the latency, a negative
  // length.
  bool SetPaths(const Paths& paths, int length, int latency, int partition);
  // fftSize: a power of two from 8 up; length <= fftSize / 2; maxPartition a power of
  // two (smaller values trade a higher average cost for smaller, more even steps).
  bool SetImpulse(const double* const* impulse, int channels, int length, int fftSize,
                  int maxPartition = kDefaultMaxPartition);
  // A set-up in two halves, for paths of the latency and partition already set up:
  // Prepare computes the new spectra aside (set-up code, but it may run while another
  // thread runs the audio path, which it does not touch); Commit swaps them in without
  // allocating or transforming (with the audio path stopped). The result equals the
  // one-step set-up's. Prepare returns false when no set-up of that shape exists.
  bool PreparePaths(const Paths& paths, int length, int latency, int partition);
  bool PrepareImpulse(const double* const* impulse, int channels, int length, int fftSize);
  bool CommitPreparedImpulse();
  // Frees what a commit set aside (set-up code; the audio path may run meanwhile).
  void ReleasePrepared();
  void Invalidate();
  void Reset();
  // Takes effect at the next set-up, which then starts afresh.
  void SetMaxBlockSize(int samples);
  int MaxBlockSize() const;  // of the current set-up, once there is one

  // Audio path. in[c] for c < channels (1 or 2); a missing channel, or in == nullptr,
  // is silence. Any n >= 0.
  void Add(const double* const* in, int n, int channels);
  int Avail() const;
  const double* Get(int channel) const;  // Avail() samples of the channel's output
  void Advance(int n);                   // n is clamped to Avail()

  int Latency() const { return latency_; }
  int PartitionSize() const { return part_; }
  bool HasImpulse() const { return state_ != nullptr; }

 private:
  struct State;
  struct PathSet;
  struct Prepared;
  static void MakePathSet(const State& s, const Paths& paths, int length, double* scratch, PathSet& set);
  static Paths Diagonal(const double* const* impulse, int channels, int length);
  static bool ValidShape(int length, int latency, int partition);
  // Swaps `incoming` in as the running paths (fading as the contract says); it gets back
  // a set for the caller to free. Never allocates.
  void TakePaths(PathSet& incoming);
  void RunUnitsUpTo(int target);
  void BeginPeriod();
  void ClearHistory();

  std::unique_ptr<State> state_;
  std::unique_ptr<Prepared> prepared_;
  int latency_ = 0;
  int part_ = 0;
  int max_block_ = kDefaultMaxBlockSize;
};

}  // namespace convkit
