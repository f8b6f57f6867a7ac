// Frequency response of every up- and down-sampling stage the oversampler builds, measured
// with an FFT of the stage's impulse response (for a down-sampler: the equivalent filter at
// the high rate, gathered from impulses at every phase).
#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/oversampler_stage.h"

namespace {

// Largest block a stage is built for; Run never feeds more than this per call.
constexpr int kMaxInput = 4096;

struct StageCase {
  double hostRate;
  int factor;
  bool up;
};

// 4 host rates times 2 factors times 2 directions give 16 cases.
std::vector<StageCase> AllStages() {
  std::vector<StageCase> cases;
  for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    for (int factor : {2, 4})
      for (bool up : {true, false}) cases.push_back({rate, factor, up});
  return cases;
}

// Splits long input into kMaxInput chunks and collects each call's output before the next call can
// reuse its storage.
std::vector<double> Run(resampler::Resampler& stage, const std::vector<double>& in) {
  std::vector<double> out;
  for (size_t i = 0; i < in.size(); i += kMaxInput) {
    const int n = int(std::min<size_t>(kMaxInput, in.size() - i));
    double* o = nullptr;
    const int got = stage.Process(in.data() + i, n, o);
    out.insert(out.end(), o, o + got);
  }
  return out;
}

// Impulse response at the high rate; centre receives the index where a linear-phase
// response is centred.
std::vector<double> ImpulseResponse(resampler::Resampler& stage, int& centre) {
  const int m = stage.Factor();
  // Leaves at least the stage's delay plus two host samples of silence before the impulse.
  const int hostPre = int(std::ceil(stage.Latency())) + 2;
  if (stage.Upsampling()) {
    std::vector<double> in(3 * hostPre + 4, 0.0);
    in[hostPre] = 1.0;
    // Clear removes earlier history, so only this impulse shapes the output.
    stage.Clear();
    // The impulse's own position at the high rate; a linear-phase up-sampler must be symmetric
    // about it.
    centre = m * hostPre;
    return Run(stage, in);
  }
  // Output n of a down-sampler is h[m n + D - i] for an impulse at high-rate index i.
  const int delay = int(std::lround(stage.Latency() * m));
  std::vector<double> h(2 * delay + 1, 0.0);
  centre = delay;
  for (int q = 0; q < m; ++q) {
    const int at = m * hostPre + q;
    std::vector<double> in(at + 2 * delay + 2 * m, 0.0);
    in[at] = 1.0;
    stage.Clear();
    const auto out = Run(stage, in);
    for (int n = 0; n < int(out.size()); ++n) {
      const int j = m * n + delay - at;
      // Outputs that map outside the 2 * delay + 1 taps are dropped.
      if (j >= 0 && j <= 2 * delay) h[j] = out[n];
    }
  }
  return h;
}

// Zero-pads h to fftSize and takes a real FFT of fftSize / 2 + 1 bins. It returns each bin's
// magnitude over gain in dB; the 1e-300 keeps log10 finite on an exactly zero bin.
std::vector<double> MagnitudeDb(const std::vector<double>& h, int fftSize, double gain) {
  std::vector<double> in(fftSize, 0.0);
  std::copy(h.begin(), h.end(), in.begin());
  std::vector<fftw_complex> spectrum(fftSize / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(fftSize, in.data(), spectrum.data(), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  std::vector<double> db(spectrum.size());
  for (size_t k = 0; k < spectrum.size(); ++k)
    db[k] = 20.0 * std::log10(std::hypot(spectrum[k][0], spectrum[k][1]) / gain + 1e-300);
  return db;
}

class StageResponse : public ::testing::TestWithParam<StageCase> {};

TEST_P(StageResponse, FlatPassBandAndDeepStopBand) {
  const StageCase c = GetParam();
  const double high = c.hostRate * c.factor;
  auto stage = c.up ? MakeOversamplerStage(c.hostRate, high, kMaxInput)
                    : MakeOversamplerStage(high, c.hostRate, kMaxInput);
  int centre = 0;
  const auto h = ImpulseResponse(*stage, centre);
  double asymmetry = 0.0;
  for (int k = 1; centre + k < int(h.size()); ++k)
    asymmetry = std::max(asymmetry, std::fabs(h[centre + k] - (centre >= k ? h[centre - k] : 0.0)));
  EXPECT_LE(asymmetry, 1e-12) << "not linear phase around the input's own position";
  // At least 65536 points and at least 16 times the response length, doubling until both hold.
  int fftSize = 1 << 16;
  while (fftSize < 16 * int(h.size())) fftSize *= 2;
  // Up-sampling stages are divided by their factor, since the test expects that as their pass-band
  // gain.
  const auto db = MagnitudeDb(h, fftSize, c.up ? c.factor : 1.0);

  // For example, 48 kHz with 10% gives 0.9 * 24000 = 21600 Hz, and 44.1 kHz with 3% gives 0.97 *
  // 22050 = 21388.5 Hz. The stop band starts at the host Nyquist frequency.
  const double passEdge = (1.0 - ResamplerTransitionBandFor(c.hostRate) / 100.0) * c.hostRate / 2;
  const double stopEdge = c.hostRate / 2;
  double passDev = 0.0;
  double stopPeak = -400.0;
  for (size_t k = 0; k < db.size(); ++k) {
    // Bins are spaced high / fftSize apart, since h is sampled at the high rate.
    const double f = k * high / fftSize;
    if (f <= passEdge) passDev = std::max(passDev, std::fabs(db[k]));
    if (f >= stopEdge) stopPeak = std::max(stopPeak, db[k]);
  }
  std::printf("%s %gx at %g Hz: pass band within +/-%.2e dB, stop band peak %.2f dB\n",
              c.up ? "up" : "down", double(c.factor), c.hostRate, passDev, stopPeak);
  EXPECT_LE(passDev, 0.01);
  // Every stop-band bin must lie at least kResamplerAttenuationDb below the pass band.
  EXPECT_LE(stopPeak, -kResamplerAttenuationDb);
}

// Names read, for example, "Up2x_44100".
INSTANTIATE_TEST_SUITE_P(EveryStage, StageResponse, ::testing::ValuesIn(AllStages()),
                         [](const auto& info) {
                           return std::string(info.param.up ? "Up" : "Down") +
                                  std::to_string(info.param.factor) + "x_" +
                                  std::to_string(int(info.param.hostRate));
                         });

}  // namespace
