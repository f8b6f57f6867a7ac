// The audio of each named preset, recalled as the browser does: an impulse through the
// plug-in, measured at fixed frequencies, against bands set up from the preset's own
// values and run by themselves (and, for two presets, against the response the display
// draws).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "core/param_ids.h"
#include "engine/eq_band.h"
#include "state/factory_presets.h"
#include "tests/presets/hosted_plug.h"

namespace {

using presettest::HostedPlug;

constexpr double kRate = 48000.0;
constexpr int kBlock = 1024;
constexpr int kSettle = 24 * kBlock;    // silence before the measured impulse
constexpr int kImpulse = 64 * kBlock;   // long enough for the slowest band to ring out

enum Routing { kAll = 0, kLeft = 1, kRight = 2, kMid = 3, kSide = 4 };

struct Outputs {
  std::vector<float> left, right;
};

// Renders the two inputs through the plug-in in blocks.
Outputs Render(PlendorV4& plug, const std::vector<float>& left, const std::vector<float>& right) {
  Outputs out{std::vector<float>(left.size()), std::vector<float>(left.size())};
  for (size_t pos = 0; pos < left.size(); pos += kBlock) {
    const float* in[2] = {left.data() + pos, right.data() + pos};
    float* o[2] = {out.left.data() + pos, out.right.data() + pos};
    EXPECT_TRUE(plug.ProcessBuffers(in, o, kBlock));
  }
  return out;
}

double MagnitudeDb(const std::vector<float>& x, double frequency) {
  const std::complex<double> step = std::polar(1.0, -2.0 * M_PI * frequency / kRate);
  std::complex<double> rotation = 1.0, sum = 0.0;
  for (float v : x) {
    sum += double(v) * rotation;
    rotation *= step;
  }
  return 20.0 * std::log10(std::abs(sum) + 1e-300);
}

// 20 Hz to 20 kHz in steps of `thirds` thirds of an octave.
std::vector<double> OctaveFractions(int thirds) {
  std::vector<double> f;
  for (int k = -17; k <= 13; k += thirds) f.push_back(1000.0 * std::pow(2.0, k / 3.0));
  return f;
}

double Setting(const FactoryPreset& preset, int base, int band) {
  const int index = BandParamIndex(base, band);
  for (int i = 0; i < preset.count; ++i)
    if (preset.values[i].index == index) return preset.values[i].value;
  ADD_FAILURE() << preset.name << ": no value for parameter " << index;
  return 0.0;
}

// The impulse response of the preset's bands that reach an output routed as `a` or `b`:
// each band on, set up at the host rate as the engine sets up its own and run one sample
// at a time, in band order.
std::vector<float> BandsImpulseResponse(const FactoryPreset& preset, int a, int b) {
  std::vector<double> x(kImpulse, 0.0);
  x[0] = 1.0;
  for (int band = 0; band < kNumBands; ++band) {
    const int routing = int(Setting(preset, kFilter_Source, band));
    if (Setting(preset, kFilter_Active, band) == 0.0 || (routing != kAll && routing != a && routing != b)) continue;
    EqBand eq;
    eq.Setup(int(Setting(preset, kFilter_Type, band)), int(Setting(preset, kFilter_Slope, band)), false, false,
             Setting(preset, kFilter_Freq, band), Setting(preset, kFilter_Gain, band),
             Setting(preset, kFilter_Q, band), kRate);
    eq.ResetState();
    for (double& v : x) v = eq.ProcessSample(v);
  }
  return std::vector<float>(x.begin(), x.end());
}

std::vector<double> ActiveFrequencies(const FactoryPreset& preset) {
  std::vector<double> f;
  for (int band = 0; band < kNumBands; ++band)
    if (Setting(preset, kFilter_Active, band) != 0.0) f.push_back(Setting(preset, kFilter_Freq, band));
  return f;
}

struct Measurement {
  Outputs mid;   // the same impulse into both inputs
  Outputs side;  // opposite impulses
  int latency;
};

Measurement MeasurePreset(const char* name) {
  HostedPlug hosted(kRate, kBlock);
  EXPECT_TRUE(hosted.plug.RecallFactoryPresetByName(name));
  std::vector<float> silence(kSettle, 0.0f);
  Render(hosted.plug, silence, silence);
  std::vector<float> impulse(kImpulse, 0.0f), negative(kImpulse, 0.0f);
  impulse[0] = 1.0f;
  negative[0] = -1.0f;
  Measurement m;
  m.mid = Render(hosted.plug, impulse, impulse);
  m.side = Render(hosted.plug, impulse, negative);
  m.latency = hosted.plug.GetLatency();
  return m;
}

class FactoryPresetAudio : public ::testing::TestWithParam<int> {};

// With the same impulse into both inputs, a left band and a mid band act on the left
// output; with opposite impulses, a left band and a side band do. No preset mixes
// left/right bands with mid/side ones.
TEST_P(FactoryPresetAudio, RenderedResponseFollowsTheSettings) {
  const FactoryPreset& preset = kFactoryPresets[GetParam()];
  const bool fir = std::string(preset.name) == "Track:IDM Blocker SR@96kHz";
  const Measurement m = MeasurePreset(preset.name);
  if (!fir) {
    EXPECT_EQ(m.latency, 0) << preset.name;
  }

  std::vector<double> frequencies = OctaveFractions(2);
  for (double f : ActiveFrequencies(preset))
    if (f < 0.45 * kRate) frequencies.push_back(f);

  struct Output {
    const char* what;
    const std::vector<float>& samples;
    int a, b;
  } outputs[] = {
      {"left, same impulses", m.mid.left, kLeft, kMid},
      {"right, same impulses", m.mid.right, kRight, kMid},
      {"left, opposite impulses", m.side.left, kLeft, kSide},
      {"right, opposite impulses", m.side.right, kRight, kSide},
  };
  for (const auto& out : outputs) {
    const std::vector<float> bands = BandsImpulseResponse(preset, out.a, out.b);
    for (double f : frequencies) {
      const double expected = MagnitudeDb(bands, f);
      const double measured = MagnitudeDb(out.samples, f);
      const std::string where = std::string(preset.name) + ", " + out.what + ", " + std::to_string(f) + " Hz";
      if (fir) {
        // The linear-phase impulse is a windowed approximation of the bands.
        if (expected > -1.0 && f <= 18000.0) {
          EXPECT_NEAR(measured, expected, 0.2) << where;
        } else if (expected < -60.0) {
          EXPECT_LT(measured, -40.0) << where;
        }
      } else if (expected > -50.0) {
        EXPECT_NEAR(measured, expected, 0.01) << where;
      } else {
        EXPECT_LT(measured, -40.0) << where;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryNamedPreset, FactoryPresetAudio, ::testing::Range(1, kNumFactoryPresets),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name;
                           for (const char* c = kFactoryPresets[info.param].name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// Two presets against the summed response that the display draws for a channel. Its
// design bank runs at twice the host rate, so the comparison stays well below Nyquist;
// "Track:Stereo Panning" has a very broad bell (Q 0.06) that runs at the host rate as a
// reduced bell and a correction shelf, which the display's design has not, and the two
// part by up to 0.45 dB there.
TEST(FactoryPresetAudioSpotCheck, TelephoneAndStereoPanningMatchTheDisplayedResponse) {
  const struct {
    const char* name;
    double toleranceDb;
  } cases[] = {{"Master:Telephone", 0.02}, {"Track:Stereo Panning", 0.5}};
  for (const auto& c : cases) {
    const char* name = c.name;
    HostedPlug hosted(kRate, kBlock);
    PlendorV4& plug = hosted.plug;
    ASSERT_TRUE(plug.RecallFactoryPresetByName(name));
    std::vector<float> silence(kSettle, 0.0f), impulse(kImpulse, 0.0f);
    Render(plug, silence, silence);
    impulse[0] = 1.0f;
    const Outputs out = Render(plug, impulse, impulse);
    plug.EqResponseDb(kSpectrumResponseMagnitude, kLeft, -1, -1.0);
    for (double f : OctaveFractions(1)) {
      if (f > 6000.0) break;
      EXPECT_NEAR(MagnitudeDb(out.left, f), plug.EqResponseDb(kSpectrumResponseMagnitude, kLeft, -1, f), c.toleranceDb)
          << name << ", left, " << f << " Hz";
      EXPECT_NEAR(MagnitudeDb(out.right, f), plug.EqResponseDb(kSpectrumResponseMagnitude, kRight, -1, f), c.toleranceDb)
          << name << ", right, " << f << " Hz";
    }
  }
}

}  // namespace
