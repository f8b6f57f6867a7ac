// One integer-factor FIR stage of the resampler, split into polyphase branches so that only
// kept outputs are computed and the zero samples of the stuffed stream are never touched.
//
// Up by L: every input yields L outputs; output p of input m is branch p's dot product with
// the newest inputs. Down by L: inputs are dealt into L histories by index modulo L and an
// output is the sum of every branch's dot product with its history, once every L inputs.
// Either way the first `Delay()` samples of the high-rate stream are withheld, so that the
// output lines up with the input (the taps must have odd length, centre = Delay()).
// Branches whose taps are symmetric (all of them for a factor of 2) add the two samples that
// meet equal taps before multiplying, which halves the multiplications.
#pragma once

#include <vector>

#include "platform/resampler/dot_product.h"

namespace resampler {

class PolyphaseStage {
 public:
  PolyphaseStage(const std::vector<double>& taps, int factor, bool up);

  // Never allocates. out must hold MaxOutput(count) samples.
  int Process(const double* in, int count, double* out);
  void Clear();

  int MaxOutput(int count) const { return up_ ? count * factor_ : count / factor_ + 1; }
  int Delay() const { return delay_; }  // in samples of the higher rate
  int Factor() const { return factor_; }

 private:
  struct Branch {
    int history;  // which history the branch reads
    int offset;   // first window position with a non-zero tap
    int length;   // window positions from there on
    int pairs;    // symmetric taps: products folded into pairs; -1: plain
    int start;    // index of the first tap in coefs_
  };

  void Push(int history, double x);
  const double* Window(int history) const;
  double Output(int branch) const;

  DotProduct dot_;
  int factor_;
  bool up_;
  int delay_;
  int historyLength_;          // samples in a window: taps per branch plus slack
  int regionLength_;          // store per history: the window twice, plus slack
  std::vector<Branch> branches_;
  std::vector<double> coefs_;  // each branch's taps, oldest sample first
  std::vector<double> store_;  // each history twice over, so that a window is contiguous
  std::vector<int> position_;
  int nextHistory_ = 0;        // down: history of the next input
  int countdown_ = 0;          // down: inputs until the next output
  int skip_ = 0;               // up: outputs still to withhold
};

}  // namespace resampler
