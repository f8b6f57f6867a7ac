/*
 * Tests ProcessorChain with a gain processor as the test double. The chain runs its enabled
 * processors in order and passes audio through when none are enabled. SetAll reaches every
 * processor, and NodeAt finds nodes by index in any order. The ownership mode decides whether
 * processors are deleted, and a custom deleter replaces the default one. Processing after Reserve
 * does not allocate. A final test checks that CPluginProcessor closes only a file it owns and
 * returns defaults for unknown codes.
 */
#include "analysis/processor_chain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "analysis/plugin_processor.h"
#include "tests/support/alloc_counter.h"

namespace {

// Multiplies every channel by a gain and records what the chain told it.
class GainProcessor : public CPluginProcessor {
 public:
  // Counts its own destruction through `destroyed` when it is given, so the ownership test can see
  // whether the chain deleted it.
  explicit GainProcessor(double gain, int* destroyed = nullptr)
      : gain_(gain), destroyed_(destroyed) {}
  ~GainProcessor() override {
    if (destroyed_ != nullptr) ++*destroyed_;
  }
  // Writes mNumOutputs channels, so the test must set channel counts (or rely on the base
  // defaults) to cover both Block channels.
  void Process(double** in, double** out, int frames) override {
    for (int c = 0; c < mNumOutputs; ++c) {
      for (int i = 0; i < frames; ++i) out[c][i] = in[c][i] * gain_;
    }
  }
  void SetNumInputs(int n) override { mNumInputs = n; }
  void SetNumOutputs(int n) override { mNumOutputs = n; }
  void SetSampleRate(double fs) override { mSampleRate = fs; }
  int GetNumParams() const override { return 0; }
  void SetParam(int, double) override {}
  double GetParam(int) const override { return 0.0; }
  bool GetName(char* out) const override {
    std::strcpy(out, "Gain");
    return true;
  }

 private:
  double gain_;
  int* destroyed_;
};

// Stereo test buffer whose channels ramp as a·(i+1) and b·(i+1); `p` points at the two vectors and
// stays valid while the Block lives.
struct Block {
  std::vector<double> l, r;
  double* p[2];
  explicit Block(int frames, double a = 0.0, double b = 0.0) : l(frames), r(frames) {
    for (int i = 0; i < frames; ++i) {
      l[i] = a * (i + 1);
      r[i] = b * (i + 1);
    }
    p[0] = l.data();
    p[1] = r.data();
  }
};

// Gains 2 and 3 multiply to 6 when both are enabled. A disabled processor contributes a factor of
// 1, so both disabled gives unchanged input.
TEST(ProcessorChain, RunsEnabledProcessorsInOrder) {
  const struct { bool first, second; double gain; } table[] = {
      {true, true, 6.0}, {true, false, 2.0}, {false, true, 3.0}, {false, false, 1.0}};
  for (const auto& t : table) {
    ProcessorChain chain;
    auto* a = new GainProcessor(2.0);
    auto* b = new GainProcessor(3.0);
    EXPECT_EQ(chain.Append(a), 1);
    EXPECT_EQ(chain.Append(b), 2);
    a->SetEnabled(t.first);
    b->SetEnabled(t.second);
    // The output is prefilled with 9·(i+1), so a chain that skipped writing would fail the check.
    Block in(64, 1.0, -0.5), out(64, 9.0, 9.0);
    chain.Process(in.p, out.p, 64);
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(out.l[i], in.l[i] * t.gain) << i;
      ASSERT_EQ(out.r[i], in.r[i] * t.gain) << i;
    }
  }
  // An empty chain must still copy input to output; the output starts at zero.
  ProcessorChain empty;
  Block in(16, 1.0, 2.0), out(16);
  empty.Process(in.p, out.p, 16);
  EXPECT_EQ(out.l, in.l);
  EXPECT_EQ(out.r, in.r);
}

TEST(ProcessorChain, SetAllReachesEveryProcessor) {
  ProcessorChain chain;
  GainProcessor* p[3];
  // Appends three processors through the reference so each pointer is kept for the checks after
  // SetAll.
  for (auto*& q : p) chain.Append(q = new GainProcessor(1.0));
  chain.SetAll(1, 1, 96000.0);
  for (auto* q : p) {
    EXPECT_EQ(q->GetNumInputs(), 1);
    EXPECT_EQ(q->GetNumOutputs(), 1);
    EXPECT_EQ(q->GetSampleRate(), 96000.0);
  }
}

TEST(ProcessorChain, NodeAtWalksTheCursorBothWays) {
  ProcessorChain chain;
  std::vector<CPluginProcessor*> p;
  for (int i = 0; i < 5; ++i) {
    p.push_back(new GainProcessor(i));
    chain.Append(p.back());
  }
  EXPECT_EQ(chain.Count(), 5);
  // The index order jumps forward, back and repeats, so NodeAt must give the right node from any
  // previous cursor position.
  for (int index : {0, 3, 4, 1, 2, 2, 0, 4}) EXPECT_EQ(chain.NodeAt(index), p[index]) << index;
  EXPECT_EQ(chain.NodeAt(5), nullptr);
  EXPECT_EQ(chain.NodeAt(-1), nullptr);
  EXPECT_EQ(chain.NodeAt(3), p[3]);
}

// Records each processor the custom deleter receives and then deletes it, so the test can count
// deleter calls apart from destructions.
std::vector<CPluginProcessor*> g_handed;
void RecordingDeleter(CPluginProcessor* p) {
  g_handed.push_back(p);
  delete p;
}

TEST(ProcessorChain, OwnershipModes) {
  // Modes 1 and 2 delete all three processors when the chain dies, and with a custom deleter mode
  // 2 passes each one to it. Mode 0 and mode 7 delete none, even with a deleter set.
  const struct { int mode; bool customDeleter; int destroyed; int handed; } table[] = {
      {1, false, 3, 0}, {2, false, 3, 0}, {2, true, 3, 3}, {0, false, 0, 0}, {7, true, 0, 0}};
  for (const auto& t : table) {
    int destroyed = 0;
    g_handed.clear();
    std::vector<GainProcessor*> kept;
    {
      ProcessorChain chain;
      chain.SetOwnership(t.mode);
      if (t.customDeleter) chain.SetDeleter(&RecordingDeleter);
      for (int i = 0; i < 3; ++i) {
        kept.push_back(new GainProcessor(1.0, &destroyed));
        chain.Append(kept.back());
      }
    }
    EXPECT_EQ(destroyed, t.destroyed) << t.mode;
    EXPECT_EQ(static_cast<int>(g_handed.size()), t.handed) << t.mode;
    // When the chain kept no ownership the test deletes the processors itself.
    if (t.destroyed == 0) {
      for (auto* p : kept) delete p;
    }
  }
}

// After Reserve(256), processing blocks of 256 and 100 frames must not allocate.
TEST(ProcessorChain, ProcessAfterReserveAllocatesNothing) {
  ProcessorChain chain;
  chain.Append(new GainProcessor(0.5));
  chain.Reserve(256);
  Block in(256, 1.0, 1.0), out(256);
  testsupport::AllocationGuard guard;
  chain.Process(in.p, out.p, 256);
  chain.Process(in.p, out.p, 100);
  EXPECT_EQ(guard.Count(), 0u);
  // Gain 0.5 on an input of 1·(i+1) gives 50 at index 99.
  EXPECT_EQ(out.l[99], 50.0);
}

// fopencookie gives a stream whose close callback counts closes, so the test can see whether the
// processor closed the file when it was destroyed.
TEST(PluginProcessor, ClosesAnOwnedFileOnly) {
  for (bool owns : {true, false}) {
    // Static because the close callback is a captureless lambda and cannot capture a local.
    static int closes;
    closes = 0;
    cookie_io_functions_t io{};
    io.close = [](void*) {
      ++closes;
      return 0;
    };
    FILE* f = fopencookie(nullptr, "w", io);
    ASSERT_NE(f, nullptr);
    {
      GainProcessor p(1.0);
      p.SetFile(f, owns);
    }
    EXPECT_EQ(closes, owns ? 1 : 0);
    // A file the processor did not own is still open and is closed here.
    if (!owns) std::fclose(f);
  }
  GainProcessor p(1.0);
  // Codes with nothing behind them return 0 and null.
  EXPECT_EQ(p.GetInfo(3), 0.0);
  EXPECT_EQ(p.GetBuffer(3), nullptr);
  EXPECT_EQ(p.GetZero(), 0);
}

}  // namespace
