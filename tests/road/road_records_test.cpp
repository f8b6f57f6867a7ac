// The small records of the processing road.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <thread>
#include <vector>

#include "engine/band_fade.h"
#include "engine/channel_buffers.h"
#include "engine/delay_line.h"
#include "engine/listen_filter.h"
#include "engine/spectrum_frame.h"

namespace {

TEST(DelayLine, DelaysByItsLengthAndPassesAtZero) {
  for (int length : {0, 1, 5, 64}) {
    DelayLine d;
    d.Allocate(64);
    d.SetLength(length);
    for (int i = 0; i < 200; ++i) {
      const double out = d.Step(i + 1.0);
      EXPECT_EQ(out, i >= length ? i + 1.0 - length : 0.0) << "length " << length << " sample " << i;
    }
  }
}

TEST(DelayLine, LengthIsCutToTheCapacity) {
  DelayLine d;
  d.Allocate(16);
  d.SetLength(300000);
  EXPECT_EQ(d.Length(), 16);
  d.SetLength(-3);
  EXPECT_EQ(d.Length(), 0);
  d.SetLength(10);
  EXPECT_EQ(d.Length(), 10);
}

TEST(DelayLine, ShorteningWhileRunningStaysInBounds) {
  DelayLine d;
  d.Allocate(32);
  for (int i = 0; i < 31; ++i) d.Step(1.0);
  d.SetLength(4);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(std::isfinite(d.Step(2.0)));
  EXPECT_EQ(d.Step(3.0), 2.0);
}

// A longer length plays silence where it reaches past the old one, never what an earlier,
// longer length left there, whether the room was cleared ahead (off the audio path) or not.
TEST(DelayLine, ALongerLengthNeverReplaysOldSamples) {
  struct Case {
    const char* name;
    int prepared;  // PrepareLength before growing; -1 none
  };
  const Case cases[] = {{"not prepared", -1}, {"prepared short of it", 6}, {"prepared to it", 12},
                        {"prepared past it", 16}, {"prepared before the shrink too", -2}};
  for (const Case& c : cases) {
    DelayLine d;
    d.Allocate(16);
    d.SetLength(12);
    if (c.prepared == -2) d.PrepareLength(16);
    for (int i = 0; i < 16; ++i) d.Step(1.0);  // every slot of the 12 holds a 1
    d.SetLength(4);                            // the slots 4..11 keep their 1s
    if (c.prepared >= 0) d.PrepareLength(c.prepared);
    d.SetLength(12);
    int ones = 0;
    for (int i = 0; i < 12; ++i) ones += d.Step(0.0) != 0.0;
    EXPECT_LE(ones, 4) << c.name;
  }
}

// A line set up again keeps its memory while it is large enough and starts silent.
TEST(DelayLine, ReuseStartsSilentAtAnyCapacity) {
  struct Case {
    int first, capacity, length;
  };
  const Case cases[] = {{16, 16, 8}, {16, 8, 8}, {8, 16, 12}, {16, 16, 0}};
  for (const Case& c : cases) {
    DelayLine d;
    d.Allocate(c.first);
    for (int i = 0; i < 2 * c.first; ++i) d.Step(1.0);
    d.Reuse(c.capacity, c.length);
    EXPECT_EQ(d.Capacity(), c.capacity);
    EXPECT_EQ(d.Length(), c.length);
    for (int i = 0; i < c.length; ++i) {
      EXPECT_EQ(d.Step(5.0), 0.0) << c.first << " " << c.capacity << " " << i;
    }
    if (c.length > 0) {
      EXPECT_EQ(d.Step(5.0), 5.0);
    }
  }
}

// Cleared, a line plays silence for its whole length, and for any longer length it grows
// to, though a longer length filled the memory beyond it earlier.
TEST(DelayLine, AClearedHistoryIsSilentAtEveryLength) {
  for (int grown : {0, 8, 12, 16}) {
    DelayLine d;
    d.Allocate(16);
    for (int i = 0; i < 16; ++i) d.Step(1.0);
    d.SetLength(8);
    for (int i = 0; i < 11; ++i) d.Step(1.0);  // mid-ring
    d.ClearHistory();
    d.SetLength(grown == 0 ? 8 : grown);
    for (int i = 0; i < d.Length(); ++i) ASSERT_EQ(d.Step(2.0), 0.0) << "length " << d.Length() << " sample " << i;
    EXPECT_EQ(d.Step(3.0), 2.0);
  }
}

TEST(DelayLine, BlocksGiveWhatStepsGive) {
  // Block sizes that straddle the ring's end, in place and with the output dropped.
  const int blocks[] = {1, 7, 64, 3, 100, 0, 33, 250, 2};
  for (int length : {0, 1, 5, 64, 97}) {
    DelayLine stepped, blocked;
    for (DelayLine* d : {&stepped, &blocked}) {
      d->Allocate(128);
      d->SetLength(length);
    }
    std::vector<double> buffer;
    double next = 1.0;
    int round = 0;
    for (int n : blocks) {
      buffer.resize(size_t(n));
      std::vector<double> expected(static_cast<size_t>(n), 0.0);
      for (int i = 0; i < n; ++i) {
        buffer[size_t(i)] = next++;
        expected[size_t(i)] = stepped.Step(buffer[size_t(i)]);
      }
      if (++round % 3 == 0) {
        blocked.Process(buffer.data(), nullptr, n);
      } else {
        blocked.Process(buffer.data(), buffer.data(), n);
        EXPECT_EQ(buffer, expected) << "length " << length << " block " << n;
      }
    }
    for (int i = 0; i < 200; ++i) ASSERT_EQ(blocked.Step(-i), stepped.Step(-i)) << "length " << length;
  }
}

TEST(BandFade, CoversTwentyDecibelsInItsTime) {
  BandFade f;
  const double rate = 48000.0;
  f.Reset(rate, 0.05);
  EXPECT_EQ(f.mode, BandFade::kOff);
  const int n = int(rate * 0.05);
  for (int i = 0; i < n; ++i) f.Step(1.0);
  EXPECT_NEAR(1.0 - f.state, 0.1, 1e-9);  // a tenth of the distance remains
  EXPECT_EQ(f.mode, BandFade::kFading);
  for (int i = 0; i < 10 * n; ++i) f.Step(1.0);
  EXPECT_EQ(f.mode, BandFade::kOn);
  for (int i = 0; i < 10 * n; ++i) f.Step(0.0);
  EXPECT_EQ(f.mode, BandFade::kOff);
}

// One stage's complex response from its coefficients.
std::complex<double> StageResponse(const ListenStage& s, double f, double fs) {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / fs);
  return s.gain * s.b0 * (1.0 - z1 * z1) / (1.0 + s.a1 * z1 + s.a2 * z1 * z1);
}

TEST(ListenFilter, PassesItsCentreAtTheListenGainPerStage) {
  const struct {
    double width, centre, gainDb, rate;
  } cases[] = {{0.5, 1000, 0, 48000}, {0.0, 100, 6, 44100}, {1.0, 15000, -12, 96000}, {0.3, 20, 3, 192000}};
  for (const auto& c : cases) {
    ListenFilter lf;
    lf.width = c.width;
    lf.centre = c.centre;
    lf.gainDb = c.gainDb;
    lf.Setup(c.rate);
    const double gain = std::abs(StageResponse(lf.stages[0], c.centre, c.rate));
    EXPECT_NEAR(20 * std::log10(gain), c.gainDb, 1e-9);
    // -3 dB edges of a band-pass of bandwidth m (analog prototype, prewarped).
    const double m = c.width * 0.999 + 0.001;
    const double w0 = std::tan(M_PI * c.centre / c.rate);
    const double wHi = w0 * (m / 2 + std::sqrt(m * m / 4 + 1));
    const double fHi = std::atan(wHi) * c.rate / M_PI;
    EXPECT_NEAR(20 * std::log10(std::abs(StageResponse(lf.stages[0], fHi, c.rate))), c.gainDb - 3.0103, 1e-6);
  }
}

TEST(ListenFilter, ProcessingMatchesTheStagesResponse) {
  ListenFilter lf;
  lf.width = 0.2;
  lf.centre = 3000;
  lf.gainDb = 0;
  lf.Setup(48000);
  // A sine at the centre passes both stages at unity once settled.
  double peak = 0;
  for (int i = 0; i < 48000; ++i) {
    const double y = lf.ProcessLeft(std::sin(2 * M_PI * 3000 * i / 48000.0));
    if (i > 24000) peak = std::max(peak, std::fabs(y));
  }
  EXPECT_NEAR(peak, 1.0, 1e-3);
  EXPECT_EQ(lf.stages[ListenFilter::kRight1].w1, 0.0);  // the right channel is untouched
}

TEST(SpectrumFrameQueue, HoldsFourFramesAndDropsTheFifth) {
  SpectrumFrameQueue q;
  SpectrumFrame f;
  for (int i = 0; i < 4; ++i) {
    f.controlTag = i;
    EXPECT_TRUE(q.Push(f));
  }
  f.controlTag = 99;
  EXPECT_FALSE(q.Push(f));
  SpectrumFrame out;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(q.Pop(out));
    EXPECT_EQ(out.controlTag, i);
  }
  EXPECT_FALSE(q.Pop(out));
}

TEST(SpectrumFrameQueue, DiscardDropsWhatWaits) {
  SpectrumFrameQueue q;
  SpectrumFrame f, out;
  q.Push(f);
  q.Push(f);
  q.RequestDiscard();
  ASSERT_TRUE(q.TakeDiscardRequest());
  EXPECT_FALSE(q.TakeDiscardRequest());
  q.DropAll();
  EXPECT_FALSE(q.Pop(out));
  EXPECT_TRUE(q.Push(f));
}

TEST(SpectrumFrameQueue, FramesCrossThreadsWhole) {
  SpectrumFrameQueue q;
  constexpr int kFrames = 2000;
  std::thread writer([&] {
    SpectrumFrame f;
    for (int i = 0; i < kFrames;) {
      f.controlTag = i;
      for (auto& ch : f.samples)
        for (float& s : ch) s = float(i);
      if (q.Push(f)) ++i;
      else std::this_thread::yield();
    }
  });
  SpectrumFrame out;
  int expected = 0;
  while (expected < kFrames) {
    if (!q.Pop(out)) {
      std::this_thread::yield();
      continue;
    }
    ASSERT_EQ(out.controlTag, expected);
    ASSERT_EQ(out.samples[0][0], float(expected));
    ASSERT_EQ(out.samples[2][1023], float(expected));
    ++expected;
  }
  writer.join();
}

TEST(ChannelBuffers, CopySkipsNullChannelsAndHonoursTheOffset) {
  ChannelBuffers a, b;
  a.Make(4, 2);
  b.Make(8, 2);
  for (int i = 0; i < 4; ++i) a[0][i] = i + 1, a[1][i] = -(i + 1);
  double* dst[2] = {b[0], nullptr};
  CopyChannelBuffers(a.Get(), dst, 4, 2, 3);
  EXPECT_EQ(b[0][3], 1.0);
  EXPECT_EQ(b[0][6], 4.0);
  EXPECT_EQ(b[0][2], 0.0);
  EXPECT_EQ(b[1][3], 0.0);
  ClearChannelBuffers(a.Get(), 4, 2);
  EXPECT_EQ(a[1][3], 0.0);
}

}  // namespace
