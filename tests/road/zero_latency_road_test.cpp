// The zero-latency road runs settled bands block-wise through the SIMD cascade and falls
// back to sample-by-sample processing while fades move. Both must give, bit for bit,
// what the road's definition gives: every sample through pass 1 (left/right), then
// mid/side, pass 2, back to left/right, each band's fade stepped in both passes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/plendor_v4.h"
#include "engine/band_fade.h"
#include "engine/eq_band.h"
#include "tests/support/temp_dir.h"

namespace {

struct BandSetting {
  int type, slope, routing;
  double freq, gain, q;
};

// The road as defined, sample by sample, at 1x with no bypass and no listening.
class ReferenceRoad {
 public:
  ReferenceRoad(const std::vector<BandSetting>& bands, double rate) : mBands(bands) {
    for (size_t j = 0; j < bands.size(); ++j) {
      for (EqBand* b : {&mL[j], &mR[j]}) {
        b->Setup(bands[j].type, bands[j].slope, false, false, bands[j].freq, bands[j].gain, bands[j].q, rate);
        b->ResetState();
      }
      // Switched on before the first block, which starts at the settings: no fade.
      mFades[j].Reset(rate, 0.05);
      mFades[j].Settle(1.0);
      mOn[j] = true;
    }
  }
  void SetOn(size_t band, bool on) { mOn[band] = on; }

  void Process(double& L, double& R) {
    for (size_t j = 0; j < mBands.size(); ++j) {
      mFades[j].Step(mOn[j] ? 1.0 : 0.0);
      const int r = mBands[j].routing;
      if (mFades[j].mode == BandFade::kOff || r > 2) continue;
      if (r == 0 || r == 1) L = Mix(j, mL[j].ProcessSample(L), L);
      if (r == 0 || r == 2) R = Mix(j, mR[j].ProcessSample(R), R);
    }
    double M = (L + R) / 2.0, S = (L - R) / 2.0;
    for (size_t j = 0; j < mBands.size(); ++j) {
      mFades[j].Step(mOn[j] ? 1.0 : 0.0);
      const int r = mBands[j].routing;
      if (mFades[j].mode == BandFade::kOff) continue;
      if (r == 3) M = Mix(j, mL[j].ProcessSample(M), M);
      if (r == 4) S = Mix(j, mR[j].ProcessSample(S), S);
    }
    L = M + S;
    R = M - S;
  }

 private:
  double Mix(size_t j, double y, double x) const {
    const BandFade& f = mFades[j];
    return f.mode == BandFade::kOn ? y : y * f.current + (1.0 - f.current) * x;
  }
  std::vector<BandSetting> mBands;
  EqBand mL[kNumBands], mR[kNumBands];
  BandFade mFades[kNumBands];
  bool mOn[kNumBands];
};

class NullHostLink : public IPlugHostLink {
 public:
  void ParameterChanged(int) override {}
  bool HasLatencyListener() const override { return false; }
  void LatencyChanged() override {}
};

TEST(ZeroLatencyRoad, BlockAndSamplePathsEqualTheRoadsDefinition) {
  const std::vector<BandSetting> bands = {
      {0, 0, 0, 1000, 6, 1},          // A - Peak, both channels (with the Nyquist correction)
      {12, 5, 1, 200, -4, 0.7},       // D - Low Shelf, left: a kit design between section runs
      {2, 2, 2, 9000, 0, 0.7},        // A - High Cut 18 dB, right: first-order plus a section
      {6, 0, 3, 800, 6, 1},           // A - Flat Tilt on mid: sections and an output gain
      {9, 3, 4, 3000, -8, 2},         // D - Peak on side
      {8, 1, 0, 50, 0, 10},           // A - Notch, both
      {3, 0, 0, 120, 3, 0.7},         // A - Low Shelf, both
  };
  const double rate = 48000;
  const int block = 256;
  testsupport::ScopedUserDataHome home;
  PlendorV4 plug{InstanceInfo{}};
  NullHostLink link;
  plug.SetHostLink(&link);
  plug.SetSampleRate(rate);
  plug.SetBlockSize(block);
  plug.SetChannelConnections(2, 2);
  plug.OnHostInitialize();
  for (size_t j = 0; j < bands.size(); ++j) {
    const int b = int(j);
    plug.SetParameterFromHost(BandParamIndex(kFilter_Type, b), bands[j].type, 0);
    plug.SetParameterFromHost(BandParamIndex(kFilter_Slope, b), bands[j].slope, 0);
    plug.SetParameterFromHost(BandParamIndex(kFilter_Source, b), bands[j].routing, 0);
    plug.SetParameterFromHost(BandParamIndex(kFilter_Freq, b), bands[j].freq, 0);
    plug.SetParameterFromHost(BandParamIndex(kFilter_Gain, b), bands[j].gain, 0);
    plug.SetParameterFromHost(BandParamIndex(kFilter_Q, b), bands[j].q, 0);
    plug.SetParameterFromHost(BandParamIndex(kFilter_Active, b), 1, 0);
  }
  ReferenceRoad reference(bands, rate);

  std::mt19937 rng(7);
  std::normal_distribution<float> noise(0.0f, 0.25f);
  std::vector<float> inL(block), inR(block), outL(block), outR(block);
  const int blocks = int(1.5 * rate / block);
  for (int n = 0; n < blocks; ++n) {
    // Band 2 goes off and on again: fades move, the road switches paths both ways.
    if (n == blocks / 3 || n == 2 * blocks / 3) {
      const bool on = n != blocks / 3;
      plug.SetParameterFromHost(BandParamIndex(kFilter_Active, 2), on ? 1 : 0, 0);
      reference.SetOn(2, on);
    }
    for (int i = 0; i < block; ++i) {
      inL[i] = noise(rng);
      inR[i] = 0.5f * inL[i] + noise(rng);
    }
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    ASSERT_TRUE(plug.ProcessBuffers(in, out, block));
    for (int i = 0; i < block; ++i) {
      double L = inL[i], R = inR[i];
      reference.Process(L, R);
      ASSERT_EQ(outL[i], float(L)) << "block " << n << " sample " << i;
      ASSERT_EQ(outR[i], float(R)) << "block " << n << " sample " << i;
    }
  }
}

}  // namespace
