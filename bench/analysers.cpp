// Speed of the spectrum analysers: the live analyser per frame (three channels, main
// thread, once per 1024 input samples) and the offline analyser per second of audio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "analysis/mfft.h"
#include "analysis/spectrum_analyser.h"

namespace {

void BM_SpectrumAnalyserFrame(benchmark::State& state) {
  const int bins = static_cast<int>(state.range(0));
  SpectrumAnalyser a;
  a.Configure(3, 1024, bins);
  a.mSampleRate = 48000.0f;
  a.mAttackMs = 5.0f;
  a.mReleaseMs = 300.0f;
  a.UpdateCoefficients();
  for (int c = 0; c < 3; ++c) a.mChannelOn[c] = true;
  a.mDeltaOn = true;
  long t = 0;
  for (auto _ : state) {
    for (int c = 0; c < 3; ++c) {
      float* slot = a.NewestFrame(c);
      for (int i = 0; i < 1024; ++i, ++t) slot[i] = std::sin(0.01f * static_cast<float>(t + c));
    }
    a.AnalyseFrame(3.0f, 0.0f);
    benchmark::DoNotOptimize(a.mSmoothed[0][1]);
  }
}
BENCHMARK(BM_SpectrumAnalyserFrame)->Arg(4096)->Arg(8192)->Arg(16384)->Arg(32768);

// One second of stereo at 44.1 kHz through the recording analysis (N = 16384).
void BM_MfftOfflineSecond(benchmark::State& state) {
  constexpr int kFrames = 44100;
  std::vector<double> l(kFrames), r(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    l[i] = std::sin(0.031 * i);
    r[i] = std::cos(0.017 * i);
  }
  double* in[2] = {l.data(), r.data()};
  CMFFT fft;
  fft.SetSampleRate(44100.0);
  fft.SetParam(kMfftParam_HalfSize, 16384);
  fft.SetParam(kMfftParam_Resolution, 3);
  for (auto _ : state) {
    fft.FeedOffline(in, nullptr, kFrames);
    benchmark::DoNotOptimize(fft.GetBuffer(kMfftBuffer_Average)[10]);
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_MfftOfflineSecond)->Unit(benchmark::kMillisecond);

}  // namespace
