// The editor's costs: opening it (graphics context, every bitmap and font loaded, 213
// controls built and laid out), a full redraw, and the idle tick with the editor open while
// audio runs (noise; music at 872 x 632, 1744 x 1264 and 2616 x 1896). Sizes 872 x 632 and
// 2616 x 1896 at scale 1, and 872 x 632 at scale 3 (the artwork scaled up). Goal: opening
// within 150 ms and a full redraw within 8 ms at 872 x 632. On silence, a settled editor's
// tick costs no redraw. After the sound stops (2 s of noise, then digital silence), from
// 2 s on over 25 s: at most 5 % of the main thread at every size, and no picture once the
// spectra have fallen below the plot (BM_AfterTheSoundStops: last_picture_s; they fall at
// the analyser's release, 24 dB a second at the default speed, so loud noise takes about
// 4 s to leave the full window).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/plendor_v4.h"
#include "platform/graphics/igraphics.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class SilentHostLink : public IPlugHostLink {
 public:
  void ParameterChanged(int) override {}
  bool HasLatencyListener() const override { return true; }
  void LatencyChanged() override {}
};

// A plug-in in a scratch user folder, initialised at 48 kHz, its editor at width x height
// and the scale.
struct BenchPlug {
  BenchPlug(int width, int height, double scale = 1.0) {
    if (!std::getenv("PLENDOR_RESOURCE_DIR"))
      setenv("PLENDOR_RESOURCE_DIR", PLENDOR_RESOURCE_DIR_BUILT, 1);
    char folder[] = "/tmp/plendor-bench-XXXXXX";
    if (mkdtemp(folder)) setenv("XDG_DATA_HOME", folder, 1);
    plug = std::make_unique<PlendorV4>(InstanceInfo{});
    plug->SetHostLink(&link);
    plug->SetSampleRate(48000.0);
    plug->SetBlockSize(512);
    plug->OnHostInitialize();
    for (auto [param, value] : {std::pair<int, double>{kGuiWidth, width}, {kGuiHeight, height}, {kGuiScale, scale}})
      plug->SetParameterFromUI(param, plug->GetParam(param)->ToNormalized(value), true);
  }
  ~BenchPlug() {
    plug->CloseEditor();
    plug->SetHostLink(nullptr);
  }
  SilentHostLink link;
  std::unique_ptr<PlendorV4> plug;
};

void BM_OpenEditor(benchmark::State& state) {
  BenchPlug b(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    b.plug->OpenEditor();
    benchmark::DoNotOptimize(b.plug->GetUI());
    state.PauseTiming();
    b.plug->CloseEditor();
    state.ResumeTiming();
  }
  state.SetLabel("graphics, bitmaps, fonts, 213 controls");
}
BENCHMARK(BM_OpenEditor)->Args({872, 632})->Args({2616, 1896})->Unit(benchmark::kMillisecond);

void BM_FullRedraw(benchmark::State& state) {
  BenchPlug b(int(state.range(0)), int(state.range(1)), double(state.range(2)) / 100.0);
  b.plug->OpenEditor();
  IGraphics& g = *b.plug->GetUI();
  IRECT region;
  for (auto _ : state) {
    g.SetAllControlsDirty();
    benchmark::DoNotOptimize(g.DrawDirty(region));
  }
}
BENCHMARK(BM_FullRedraw)
    ->Args({872, 632, 100})
    ->Args({2616, 1896, 100})
    ->Args({872, 632, 300})
    ->Unit(benchmark::kMillisecond);

// One host block of noise, then the idle tick (meters, LEDs, the spectrum frames).
void BM_IdleTickWithAudio(benchmark::State& state) {
  BenchPlug b(872, 632);
  b.plug->OpenEditor();
  std::vector<float> left(512), right(512), outL(512), outR(512);
  unsigned seed = 1;
  for (size_t i = 0; i < left.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    left[i] = float(int(seed >> 8) % 2001 - 1000) / 2000.f;
    right[i] = -left[i];
  }
  const float* in[2] = {left.data(), right.data()};
  float* out[2] = {outL.data(), outR.data()};
  IRECT region;
  for (auto _ : state) {
    state.PauseTiming();
    for (int k = 0; k < 2; ++k) b.plug->ProcessBuffers(in, out, 512);
    state.ResumeTiming();
    b.plug->OnIdle();
    if (state.range(0)) b.plug->GetUI()->DrawDirty(region);
  }
  state.SetLabel(state.range(0) ? "tick and redraw" : "tick");
}
BENCHMARK(BM_IdleTickWithAudio)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Two host blocks of a chord, then the idle tick and the redraw: a picture of the editor
// while music plays, at each size (the window host's picture with a file).
void BM_IdleTickWithMusic(benchmark::State& state) {
  BenchPlug b(int(state.range(0)), int(state.range(1)));
  b.plug->OpenEditor();
  std::vector<float> left(512), right(512), outL(512), outR(512);
  const float* in[2] = {left.data(), right.data()};
  float* out[2] = {outL.data(), outR.data()};
  long sample = 0;
  auto block = [&] {
    for (size_t i = 0; i < left.size(); ++i, ++sample) {
      const double t = double(sample) / 48000.0;
      left[i] = float(0.2 * std::sin(2.0 * kPi * 220.0 * t) + 0.1 * std::sin(2.0 * kPi * 1375.0 * t) +
                      0.03 * std::sin(2.0 * kPi * 6100.0 * t));
      right[i] = 0.8f * left[i];
    }
    b.plug->ProcessBuffers(in, out, 512);
  };
  IRECT region;
  for (int i = 0; i < 40; ++i) {  // a full analysis window
    block();
    b.plug->OnIdle();
  }
  for (auto _ : state) {
    state.PauseTiming();
    block();
    block();
    state.ResumeTiming();
    b.plug->OnIdle();
    benchmark::DoNotOptimize(b.plug->GetUI()->DrawDirty(region));
  }
  state.SetLabel("tick and redraw");
}
BENCHMARK(BM_IdleTickWithMusic)
    ->Args({872, 632})
    ->Args({1744, 1264})
    ->Args({2616, 1896})
    ->Unit(benchmark::kMicrosecond);

// The same on silence once the display has settled: nothing changes, so nothing should
// cost a redraw (the window host's idle picture).
void BM_IdleTickOnSilence(benchmark::State& state) {
  BenchPlug b(int(state.range(0)), int(state.range(1)));
  b.plug->OpenEditor();
  std::vector<float> silence(512), outL(512), outR(512);
  const float* in[2] = {silence.data(), silence.data()};
  float* out[2] = {outL.data(), outR.data()};
  IRECT region;
  for (int i = 0; i < 400; ++i) {
    b.plug->ProcessBuffers(in, out, 512);
    b.plug->OnIdle();
    b.plug->GetUI()->DrawDirty(region);
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (int k = 0; k < 2; ++k) b.plug->ProcessBuffers(in, out, 512);
    state.ResumeTiming();
    b.plug->OnIdle();
    benchmark::DoNotOptimize(b.plug->GetUI()->DrawDirty(region));
  }
  state.SetLabel("tick and redraw");
}
BENCHMARK(BM_IdleTickOnSilence)->Args({872, 632})->Args({1744, 1264})->Unit(benchmark::kMicrosecond);

// The main thread's processor time so far (the window host's --stats counts the same).
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The window host's timer against the audio clock: each tick renders the blocks due by
// then (48 kHz, 60 ticks a second), then ticks the editor and redraws what is dirty.
class TimedSession {
 public:
  explicit TimedSession(BenchPlug& b) : mPlug(*b.plug) { mPlug.OpenEditor(); }
  // Ticks for `seconds` of audio from `signal`; counts the pictures and the main thread's
  // time (tick and redraw) when `measure`.
  template <class Signal>
  void Run(double seconds, Signal&& signal, bool measure) {
    const float* in[2] = {mLeft.data(), mRight.data()};
    float* out[2] = {mOutL.data(), mOutR.data()};
    IRECT region;
    for (long ticks = std::lround(seconds * kTicksPerSecond); ticks > 0; --ticks) {
      mDue += kRate / kTicksPerSecond;
      for (; double(mSample) < mDue; mSample += kBlock) {
        for (long i = 0; i < kBlock; ++i) mLeft[size_t(i)] = mRight[size_t(i)] = signal(mSample + i);
        mPlug.ProcessBuffers(in, out, int(kBlock));
      }
      const double start = ThreadSeconds();
      mPlug.OnIdle();
      const bool drawn = mPlug.GetUI()->DrawDirty(region);
      if (!measure) continue;
      mMainSeconds += ThreadSeconds() - start;
      mSeconds += 1.0 / kTicksPerSecond;
      if (drawn) {
        ++mPictures;
        mLastPicture = mSeconds;
      }
    }
  }
  double mMainSeconds = 0.0, mSeconds = 0.0;
  long mPictures = 0;
  double mLastPicture = 0.0;  // seconds into the measured time

 private:
  static constexpr double kRate = 48000.0, kTicksPerSecond = 60.0;
  static constexpr long kBlock = 512;
  PlendorV4& mPlug;
  std::vector<float> mLeft = std::vector<float>(kBlock), mRight = std::vector<float>(kBlock);
  std::vector<float> mOutL = std::vector<float>(kBlock), mOutR = std::vector<float>(kBlock);
  long mSample = 0;
  double mDue = 0.0;
};

// Noise of peak 0.5 (a 32-bit linear congruential generator).
float Noise(long n) {
  const uint32_t x = uint32_t(n) * 1664525u + 1013904223u;
  return float(int(x >> 8) % 2001 - 1000) / 2000.f;
}

// 2 s of noise, then silence: the pictures and the main thread's share of a processor (tick
// and redraw, the drawing threads' part not counted) from 2 s after the sound stopped, over
// 25 s; and, for comparison, while it plays.
void BM_AfterTheSoundStops(benchmark::State& state) {
  const bool playing = state.range(2) != 0;
  double pictures = 0.0, share = 0.0, last = 0.0;
  for (auto _ : state) {
    BenchPlug b(int(state.range(0)), int(state.range(1)));
    TimedSession session(b);
    session.Run(2.0, Noise, false);
    if (playing) {
      session.Run(25.0, Noise, true);
    } else {
      session.Run(2.0, [](long) { return 0.f; }, false);
      session.Run(25.0, [](long) { return 0.f; }, true);
    }
    state.SetIterationTime(session.mMainSeconds);
    pictures = double(session.mPictures) / session.mSeconds;
    share = 100.0 * session.mMainSeconds / session.mSeconds;
    last = session.mLastPicture;
  }
  state.counters["pictures_per_s"] = pictures;
  state.counters["main_thread_pct"] = share;
  if (!playing) state.counters["last_picture_s"] = 2.0 + last;  // after the sound stopped
  state.SetLabel(playing ? "noise playing" : "from 2 s after the sound stopped");
}
BENCHMARK(BM_AfterTheSoundStops)
    ->ArgsProduct({{872}, {632}, {0, 1}})
    ->Args({1744, 1264, 0})
    ->Args({1744, 1264, 1})
    ->Args({2616, 1896, 0})
    ->Args({2616, 1896, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
