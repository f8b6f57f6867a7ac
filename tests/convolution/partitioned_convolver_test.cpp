#include "platform/convolution/partitioned_convolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/support/alloc_counter.h"

namespace {

using convkit::PartitionedConvolver;
using Signal = std::vector<double>;

Signal Random(size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  Signal s(n);
  for (auto& v : s) v = dist(rng);
  return s;
}

// Plain-loop convolution at one output index.
double DirectAt(const Signal& h, const Signal& x, long t) {
  double sum = 0.0;
  const long last = std::min<long>(t, static_cast<long>(h.size()) - 1);
  for (long i = 0; i <= last; ++i) {
    if (t - i < static_cast<long>(x.size())) sum += h[i] * x[t - i];
  }
  return sum;
}

double Peak(const Signal& s) {
  double m = 0.0;
  for (double v : s) m = std::max(m, std::fabs(v));
  return m;
}

double MaxAbsDiff(const Signal& a, const Signal& b) {
  double m = 0.0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) m = std::max(m, std::fabs(a[i] - b[i]));
  return m;
}

// Primes with `latency` zeros, then feeds `x` in blocks of the given sizes (cycled),
// checking that each Add makes exactly the block's size available; returns the
// consumed output of both channels.
struct Outputs {
  Signal out[2];
};

Outputs Feed(PartitionedConvolver& conv, const Signal* x, int channels,
         const std::vector<int>& blocks, bool prime = true) {
  if (prime) {
    conv.Add(nullptr, conv.Latency(), channels);
    EXPECT_EQ(conv.Avail(), 0);
  }
  Outputs run;
  size_t pos = 0;
  size_t b = 0;
  while (pos < x[0].size()) {
    const int n = static_cast<int>(std::min<size_t>(blocks[b++ % blocks.size()], x[0].size() - pos));
    const double* in[2] = {x[0].data() + pos, channels > 1 ? x[1].data() + pos : nullptr};
    conv.Add(in, n, channels);
    EXPECT_EQ(conv.Avail(), n) << "at input sample " << pos;
    const int avail = conv.Avail();
    for (int c = 0; c < 2; ++c) run.out[c].insert(run.out[c].end(), conv.Get(c), conv.Get(c) + avail);
    conv.Advance(avail);
    pos += n;
  }
  return run;
}

// Output indices worth checking: the edges of the delay, and a spread across the rest.
std::vector<long> CheckPoints(long total, long latency) {
  std::vector<long> t;
  for (long i = 0; i < 8; ++i) t.push_back(i);
  for (long i = latency - 8; i < latency + 70; ++i) t.push_back(i);
  for (long i = total - 40; i < total; ++i) t.push_back(i);
  const long stride = std::max<long>(1, total / 400);
  for (long i = 0; i < total; i += stride) t.push_back(i + (i * 7919) % stride);
  for (auto& v : t) v = std::clamp<long>(v, 0, total - 1);
  return t;
}


class ConvolverMatchesDirect : public ::testing::TestWithParam<int> {};

TEST_P(ConvolverMatchesDirect, EveryBlockSizeDelayedByExactlyTheLatency) {
  const int length = GetParam();
  const Signal h[2] = {Random(length, 1 + length), Random(length, 2 + length)};
  // Long enough to fill every partition and run well past the impulse.
  const size_t inputLength = static_cast<size_t>(length) * 2 + 5000;
  const Signal x[2] = {Random(inputLength, 3), Random(inputLength, 4)};
  const double* imp[2] = {h[0].data(), h[1].data()};

  for (int block : {1, 7, 64, 1000, 4096}) {
    SCOPED_TRACE(::testing::Message() << "length " << length << " block " << block);
    PartitionedConvolver conv;
    ASSERT_TRUE(conv.SetImpulse(imp, 2, length, 2 * length));
    ASSERT_EQ(conv.Latency(), length);
    const Outputs run = Feed(conv, x, 2, {block});
    for (int c = 0; c < 2; ++c) {
      ASSERT_EQ(run.out[c].size(), inputLength);
      const double scale = Peak(run.out[c]);
      ASSERT_GT(scale, 1.0);
      double worst = 0.0;
      for (long t : CheckPoints(static_cast<long>(inputLength), length)) {
        const double want = t < length ? 0.0 : DirectAt(h[c], x[c], t - length);
        worst = std::max(worst, std::fabs(run.out[c][t] - want));
      }
      EXPECT_LE(worst, 1e-9 * scale) << "channel " << c;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FirLengths, ConvolverMatchesDirect,
                         ::testing::Values(2048, 4096, 8192, 16384, 32768, 65536),
                         [](const auto& info) { return "Taps" + std::to_string(info.param); });

TEST(PartitionedConvolver, IrregularBlocksIncludingEmptyOnes) {
  const int length = 4096;
  const Signal h = Random(length, 11);
  const Signal x[1] = {Random(30000, 12)};
  const double* imp[1] = {h.data()};
  PartitionedConvolver conv;
  ASSERT_TRUE(conv.SetImpulse(imp, 1, length, 2 * length));
  const Outputs run = Feed(conv, x, 1, {0, 3, 517, 0, 1, 2047, 129, 4096, 33});
  double worst = 0.0;
  for (long t : CheckPoints(30000, length)) {
    const double want = t < length ? 0.0 : DirectAt(h, x[0], t - length);
    worst = std::max(worst, std::fabs(run.out[0][t] - want));
  }
  EXPECT_LE(worst, 1e-9 * Peak(run.out[0]));
  // One input channel: the second output hears silence.
  EXPECT_EQ(Peak(run.out[1]), 0.0);
}

TEST(PartitionedConvolver, ShorterImpulseIsZeroPaddedAndWithoutPrimingOutputIsReleasedLate) {
  const int length = 300;
  const Signal h = Random(length, 21);
  const Signal x[1] = {Random(9000, 22)};
  const double* imp[1] = {h.data()};
  PartitionedConvolver conv;
  ASSERT_TRUE(conv.SetImpulse(imp, 1, length, 2048));
  // Without priming the first Latency() samples produce nothing; the stream itself
  // is not delayed.
  Signal out;
  size_t pos = 0;
  while (pos < x[0].size()) {
    const int n = static_cast<int>(std::min<size_t>(100, x[0].size() - pos));
    const double* in[1] = {x[0].data() + pos};
    conv.Add(in, n, 1);
    pos += n;
    EXPECT_EQ(conv.Avail() + static_cast<long>(out.size()),
              std::max<long>(0, static_cast<long>(pos) - 1024));
    out.insert(out.end(), conv.Get(0), conv.Get(0) + conv.Avail());
    conv.Advance(conv.Avail());
  }
  for (long t = 0; t < static_cast<long>(out.size()); t += 37) {
    EXPECT_NEAR(out[t], DirectAt(h, x[0], t), 1e-12) << t;
  }
}

// Replacing the impulse of a running engine: small sizes, so that the direct convolution
// of the whole stream is the oracle. 512 taps, latency 512, partitions of 256.
namespace swap {

constexpr int kTaps = 512;
constexpr int kPart = 256;

struct Change {
  long at;      // stream samples (priming included) added before the change
  int impulse;  // index into the impulses
};

// Each impulse's plain convolution of the stream (kTaps zeros, then x): the output as
// the engine releases it, sample for sample.
std::vector<Signal> Answers(const std::vector<Signal>& impulses, const Signal& x) {
  Signal stream(kTaps, 0.0);
  stream.insert(stream.end(), x.begin(), x.end());
  std::vector<Signal> answers;
  for (const Signal& h : impulses) {
    Signal y(stream.size());
    for (long t = 0; t < long(y.size()); ++t) y[size_t(t)] = DirectAt(h, stream, t);
    answers.push_back(std::move(y));
  }
  return answers;
}

// What the contract says: partition q of the output is the impulse in force at its start
// fading linearly into the last one committed while it was in progress.
Signal Expected(const std::vector<Signal>& answers, const std::vector<Change>& changes,
                const std::vector<long>& fadeParts) {
  const long n = long(answers[0].size());
  Signal y(static_cast<size_t>(n));
  int current = 0;
  for (long q = 0; q * kPart < n; ++q) {
    int target = current;
    for (size_t c = 0; c < changes.size(); ++c)
      if (fadeParts[c] == q) target = changes[c].impulse;
    for (long t = q * kPart; t < std::min(n, (q + 1) * kPart); ++t) {
      const double w = double(t - q * kPart + 1) / kPart;
      const double from = answers[size_t(current)][size_t(t)], to = answers[size_t(target)][size_t(t)];
      y[size_t(t)] = from + w * (to - from);
    }
    current = target;
  }
  return y;
}

// Primes, then feeds x in blocks of 64 split at the changes, preparing each change aside
// and committing it between two blocks; counts allocations outside the preparations.
Signal Play(const std::vector<Signal>& impulses, const Signal& x, const std::vector<Change>& changes,
            size_t& allocations) {
  PartitionedConvolver conv;
  const double* first[1] = {impulses[0].data()};
  EXPECT_TRUE(conv.SetImpulse(first, 1, kTaps, 2 * kTaps));
  conv.Add(nullptr, kTaps, 1);
  Signal out;
  out.reserve(x.size());
  long pos = 0;
  size_t next = 0;
  while (pos < long(x.size())) {
    while (next < changes.size() && changes[next].at == pos + kTaps) {
      const double* imp[1] = {impulses[size_t(changes[next].impulse)].data()};
      EXPECT_TRUE(conv.PrepareImpulse(imp, 1, kTaps, 2 * kTaps));
      testsupport::AllocationGuard guard;
      EXPECT_TRUE(conv.CommitPreparedImpulse());
      allocations += guard.Count();
      ++next;
    }
    long end = std::min<long>(pos + 64, long(x.size()));
    if (next < changes.size()) end = std::min(end, changes[next].at - kTaps);
    const int n = int(end - pos);
    testsupport::AllocationGuard guard;
    const double* in[1] = {x.data() + pos};
    conv.Add(in, n, 1);
    EXPECT_EQ(conv.Avail(), n);
    out.insert(out.end(), conv.Get(0), conv.Get(0) + n);
    conv.Advance(n);
    allocations += guard.Count();
    pos = end;
  }
  return out;
}

}  // namespace swap

// A new impulse takes over through a crossfade over one partition, run on the whole input
// history, starting where the output has not yet been computed; one committed during a
// fade takes the fading one's place. Released output never changes.
TEST(PartitionedConvolver, SameSizeSwapCrossfadesOverOnePartition) {
  using namespace swap;
  const std::vector<Signal> impulses = {Random(kTaps, 31), Random(kTaps, 32), Random(kTaps, 33)};
  const Signal x = Random(16 * kPart, 34);
  const std::vector<Signal> answers = Answers(impulses, x);
  const long P = kPart;
  const struct Row {
    const char* what;
    std::vector<Change> changes;
    std::vector<long> fadeParts;  // the partition each change fades in, in order
    std::vector<long> orLater;    // another allowed placement ({} if none)
  } rows[] = {
      {"early in a period", {{10 * P + 40, 1}}, {9}, {}},
      {"as a period begins", {{12 * P, 1}}, {11}, {}},
      {"twice in one period", {{10 * P + 40, 1}, {10 * P + 150, 2}}, {9, 9}, {}},
      {"in two periods running", {{10 * P + 40, 1}, {11 * P + 40, 2}}, {9, 10}, {}},
      // The period's work may be done before its last samples arrive: then the next fades.
      {"late in a period", {{10 * P + 250, 1}}, {9}, {10}},
      {"back to the first", {{6 * P + 8, 1}, {9 * P + 8, 0}}, {5, 8}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    size_t allocations = 0;
    const Signal out = Play(impulses, x, row.changes, allocations);
    EXPECT_EQ(allocations, 0u);
    ASSERT_EQ(out.size(), x.size());
    const double tol = 1e-9 * Peak(out);
    double worst = MaxAbsDiff(out, Expected(answers, row.changes, row.fadeParts));
    if (!row.orLater.empty()) worst = std::min(worst, MaxAbsDiff(out, Expected(answers, row.changes, row.orLater)));
    EXPECT_LE(worst, tol);
  }
}

// Reset forgets a fade along with the history: what plays next is the impulse in force,
// from the first partition, as in an engine set up with it afresh; one committed before
// any output takes over at once.
TEST(PartitionedConvolver, ResetEndsAFadeAndANewImpulseTakesOverAtOnce) {
  using namespace swap;
  const std::vector<Signal> impulses = {Random(kTaps, 41), Random(kTaps, 42), Random(kTaps, 43)};
  const Signal x = Random(12 * kPart, 44);
  for (bool commitAfterReset : {false, true}) {
    SCOPED_TRACE(commitAfterReset ? "a third impulse committed after the Reset" : "the Reset alone");
    PartitionedConvolver conv;
    const double* a[1] = {impulses[0].data()};
    const double* b[1] = {impulses[1].data()};
    const double* c[1] = {impulses[2].data()};
    ASSERT_TRUE(conv.SetImpulse(a, 1, kTaps, 2 * kTaps));
    conv.Add(nullptr, kTaps, 1);
    const double* in[1] = {x.data()};
    conv.Add(in, 5 * kPart + 40, 1);
    conv.Advance(conv.Avail());
    ASSERT_TRUE(conv.PrepareImpulse(b, 1, kTaps, 2 * kTaps));
    ASSERT_TRUE(conv.CommitPreparedImpulse());  // a fade from a is in progress
    conv.Reset();
    if (commitAfterReset) {
      ASSERT_TRUE(conv.PrepareImpulse(c, 1, kTaps, 2 * kTaps));
      ASSERT_TRUE(conv.CommitPreparedImpulse());
    }
    PartitionedConvolver fresh;
    ASSERT_TRUE(fresh.SetImpulse(commitAfterReset ? c : b, 1, kTaps, 2 * kTaps));
    // Unprimed, as the FIR modes play after a clear: the first partition holds the input.
    const auto play = [&](PartitionedConvolver& engine) {
      Signal out;
      for (size_t pos = 0; pos < x.size(); pos += 64) {
        const double* block[1] = {x.data() + pos};
        engine.Add(block, 64, 1);
        out.insert(out.end(), engine.Get(0), engine.Get(0) + engine.Avail());
        engine.Advance(engine.Avail());
      }
      return out;
    };
    const Signal got = play(conv);
    EXPECT_GT(Peak(got), 1.0);
    EXPECT_EQ(got, play(fresh));
  }
}

TEST(PartitionedConvolver, ResetClearsHistoryAndInvalidateDropsTheSetUp) {
  const int length = 2048;
  const Signal h = Random(length, 41);
  const Signal x[1] = {Random(7000, 42)};
  const double* imp[1] = {h.data()};
  PartitionedConvolver conv;
  ASSERT_TRUE(conv.SetImpulse(imp, 1, length, 2 * length));
  Feed(conv, x, 1, {333});
  conv.Reset();
  const Outputs after = Feed(conv, x, 1, {333});
  for (long t : CheckPoints(7000, length)) {
    EXPECT_NEAR(after.out[0][t], t < length ? 0.0 : DirectAt(h, x[0], t - length), 1e-9);
  }
  conv.Invalidate();
  EXPECT_FALSE(conv.HasImpulse());
  EXPECT_EQ(conv.Avail(), 0);
  conv.Add(nullptr, 100, 1);  // harmless without an impulse
  ASSERT_TRUE(conv.SetImpulse(imp, 1, length, 2 * length));
  const Outputs fresh = Feed(conv, x, 1, {64});
  EXPECT_EQ(fresh.out[0], after.out[0]);
}

TEST(PartitionedConvolver, RejectsInvalidSetUp) {
  const Signal h(4096, 0.5);
  const double* imp[1] = {h.data()};
  PartitionedConvolver conv;
  EXPECT_FALSE(conv.SetImpulse(imp, 1, 4096, 6000));   // not a power of two
  EXPECT_FALSE(conv.SetImpulse(imp, 1, 4096, 4096));   // longer than half the FFT
  EXPECT_FALSE(conv.SetImpulse(imp, 3, 100, 4096));    // channels
  EXPECT_FALSE(conv.SetImpulse(imp, 1, 100, 4096, 3)); // partition cap
  EXPECT_FALSE(conv.HasImpulse());
}

TEST(PartitionedConvolver, AudioPathNeverAllocates) {
  const int length = 16384;
  const Signal h = Random(length, 51);
  const double* imp[1] = {h.data()};
  PartitionedConvolver conv;
  ASSERT_TRUE(conv.SetImpulse(imp, 1, length, 2 * length));
  const Signal x = Random(4 * length, 52);
  size_t allocations = 0;
  {
    testsupport::AllocationGuard guard;
    conv.Add(nullptr, length, 2);
    size_t pos = 0;
    for (int n : {1, 64, 0, 1000, 4096, 7, 256}) {
      for (int rep = 0; rep < 10; ++rep) {
        const double* in[2] = {x.data() + pos, x.data() + pos};
        conv.Add(in, n, 2);
        const int avail = conv.Avail();
        volatile double sink = avail > 0 ? conv.Get(1)[avail - 1] : 0.0;
        (void)sink;
        conv.Advance(avail);
        pos += n;
      }
    }
    allocations = guard.Count();
  }
  EXPECT_EQ(allocations, 0u);
}

}  // namespace

// A band edit's impulse is prepared aside and swapped in; the stream must be exactly what
// replacing the impulse in one step gives.
TEST(PartitionedConvolverSwap, PreparedImpulseEqualsSetImpulse) {
  constexpr int kTaps = 2048;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> h1(kTaps), h2(kTaps), x(5000);
  for (auto* v : {&h1, &h2, &x})
    for (double& s : *v) s = u(rng);
  convkit::PartitionedConvolver a, b;
  const double* imp1[1] = {h1.data()};
  const double* imp2[1] = {h2.data()};
  ASSERT_TRUE(a.SetImpulse(imp1, 1, kTaps, 2 * kTaps));
  ASSERT_TRUE(b.SetImpulse(imp1, 1, kTaps, 2 * kTaps));
  EXPECT_FALSE(b.PrepareImpulse(imp2, 1, kTaps, 4 * kTaps));  // another size needs SetImpulse
  auto run = [&](int from, int to) {
    for (int i = from; i < to; i += 100) {
      const double* in[1] = {x.data() + i};
      a.Add(in, 100, 1);
      b.Add(in, 100, 1);
      ASSERT_EQ(a.Avail(), b.Avail());
      for (int k = 0; k < a.Avail(); ++k) ASSERT_EQ(a.Get(0)[k], b.Get(0)[k]) << "sample " << i + k;
      a.Advance(a.Avail());
      b.Advance(b.Avail());
    }
  };
  run(0, 2500);
  ASSERT_TRUE(b.PrepareImpulse(imp2, 1, kTaps, 2 * kTaps));
  a.SetImpulse(imp2, 1, kTaps, 2 * kTaps);
  ASSERT_TRUE(b.CommitPreparedImpulse());
  EXPECT_FALSE(b.CommitPreparedImpulse());  // nothing left to swap
  run(2500, 5000);
}
