// The magnitude of the rendered impulse response against the processing bank's own
// response (EqBand at the processing rate), for every shape; the FIR modes against the
// design bands for bands short enough for the impulse length. The gaps to the display's
// curve (design banks at twice the rate) are reported, not asserted.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/eq_band.h"
#include "engine/eq_band_type.h"
#include "engine/fir_modes.h"
#include "tests/road_e2e/road_harness.h"

namespace {

using namespace roadtest;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kSettle = 12288;      // every band has faded in
constexpr int kResponseLength = 16384;

struct Shape {
  int type, slope;
  double freq, gain, q;
};

std::string Describe(const Shape& s) {
  char text[128];
  std::snprintf(text, sizeof text, "%s slope %d at %g Hz, %g dB, Q %g", kEqBandTypeTexts[s.type], s.slope, s.freq,
                s.gain, s.q);
  return text;
}

double BankDb(const std::vector<Shape>& shapes, double f, double rate, bool noCorrection) {
  double db = 0.0;
  for (const Shape& s : shapes) {
    EqBand band;
    band.Setup(s.type, s.slope, noCorrection, false, s.freq, s.gain, s.q, rate);
    band.ResponseDb(-1.0, rate);  // snapshot
    db += band.ResponseDb(f, rate);
  }
  return db;
}

struct Gap {
  double worst = 0.0;       // where the reference is above -60 dB
  double worstAt = 0.0;
  bool deepOk = true;       // where it is below: the rendering is below -50 dB too
};

const std::vector<double> kFrequencies = LogFrequencies(20.0, 20000.0, 61);

std::vector<double> MeasuredDb(const Signal& h, double rate) {
  std::vector<double> db;
  for (double f : kFrequencies) db.push_back(DtftDb(h, f, rate));
  return db;
}

Gap Compare(const std::vector<double>& measuredDb, const std::vector<Shape>& shapes, double rate, bool noCorrection) {
  Gap gap;
  for (size_t i = 0; i < kFrequencies.size(); ++i) {
    const double f = kFrequencies[i];
    const double expected = BankDb(shapes, f, rate, noCorrection);
    const double measured = measuredDb[i];
    if (expected > -60.0) {
      if (std::fabs(measured - expected) > gap.worst) {
        gap.worst = std::fabs(measured - expected);
        gap.worstAt = f;
      }
    } else if (measured > -50.0) {
      gap.deepOk = false;
    }
  }
  return gap;
}

// Renders the impulse response of the current settings (left channel) in double precision,
// `length` samples from `skip` (the silence before the response may be left out: only the
// phase depends on it).
Signal ImpulseResponse(Road& road, int skip, int length) {
  const int n = skip + length;
  const Channels out = road.RenderDouble({Impulse(n, 0), Impulse(n, 0)});
  return Signal(out[0].begin() + skip, out[0].end());
}

void SetShape(Road& road, int band, const Shape& s) { road.SetBand(band, s.type, s.slope, s.freq, s.gain, s.q, 0); }

// In the FIR modes every change of an active band rebuilds the impulses: change the band
// while it is off, then switch it on.
void SetShapeOnce(Road& road, int band, const Shape& s) {
  road.Set(BandParamIndex(kFilter_Active, band), 0);
  SetShape(road, band, s);
}

TEST(RoadResponse, ZeroLatencyFollowsTheProcessingBankForEveryShape) {
  std::vector<Shape> shapes;
  for (int type = 0; type < kEqBandTypeCount; ++type) {
    for (int slope : {1, 5}) {
      const bool cut = type == kBandType_ALowCut || type == kBandType_DLowCut;
      shapes.push_back({type, slope, cut ? 400.0 : 1500.0, slope == 1 ? 6.0 : -9.0, slope == 1 ? 0.7071 : 2.0});
    }
  }
  Road road({kRate, kBlock, 2, "REAPER", true, true});
  road.RenderDouble({Zeros(kSettle), Zeros(kSettle)});
  double worstDisplayLow = 0.0, worstDisplayHigh = 0.0;
  std::string worstLowShape, worstHighShape;
  for (const Shape& s : shapes) {
    SCOPED_TRACE(Describe(s));
    SetShape(road, 0, s);
    // Fresh memory for each shape: the previous response has died away in the silence.
    road.RenderDouble({Zeros(kSettle), Zeros(kSettle)});
    const std::vector<double> measured = MeasuredDb(ImpulseResponse(road, 0, kResponseLength), kRate);
    const Gap gap = Compare(measured, {s}, kRate, false);
    EXPECT_LE(gap.worst, 0.1) << "at " << gap.worstAt << " Hz";
    EXPECT_TRUE(gap.deepOk);

    PlendorV4& plug = road.Plug();
    plug.EqResponseDb(kSpectrumResponseMagnitude, 0, -1, -1.0);
    for (size_t i = 0; i < kFrequencies.size(); ++i) {
      const double f = kFrequencies[i];
      const double display = plug.EqResponseDb(kSpectrumResponseMagnitude, 0, -1, f);
      if (display < -60.0) continue;
      double& worst = f < 10000.0 ? worstDisplayLow : worstDisplayHigh;
      std::string& which = f < 10000.0 ? worstLowShape : worstHighShape;
      if (std::fabs(display - measured[i]) > worst) {
        worst = std::fabs(display - measured[i]);
        which = Describe(s) + " at " + std::to_string(int(f)) + " Hz";
      }
    }
  }
  std::printf("[ figures  ] display curve vs rendered, 48 kHz, 32 shapes: max gap %.3f dB below 10 kHz (%s), "
              "%.3f dB 10-20 kHz (%s)\n",
              worstDisplayLow, worstLowShape.c_str(), worstDisplayHigh, worstHighShape.c_str());
  RecordProperty("display_gap_below_10k_db", std::to_string(worstDisplayLow));
  RecordProperty("display_gap_10k_20k_db", std::to_string(worstDisplayHigh));
  EXPECT_EQ(road.allocations, 0u);
}

TEST(RoadResponse, SeveralBandsSumInDecibels) {
  const std::vector<Shape> shapes = {{kBandType_DLowCut, 3, 80.0, 0.0, 0.7071},
                                     {kBandType_APeak, 0, 400.0, 4.0, 2.0},
                                     {kBandType_AHighShelf, 1, 6000.0, -5.0, 0.7071},
                                     {kBandType_DPeak, 0, 12000.0, -8.0, 3.0},
                                     {kBandType_ANotch, 0, 2500.0, 0.0, 4.0}};
  for (double rate : {44100.0, 96000.0}) {
    SCOPED_TRACE(rate);
    Road road({rate, kBlock, 2, "REAPER", true, true});
    for (size_t b = 0; b < shapes.size(); ++b) SetShape(road, int(b), shapes[b]);
    road.RenderDouble({Zeros(int(rate * 0.25)), Zeros(int(rate * 0.25))});
    const Gap gap = Compare(MeasuredDb(ImpulseResponse(road, 0, int(rate * 0.5)), rate), shapes, rate, false);
    EXPECT_LE(gap.worst, 0.1) << "at " << gap.worstAt << " Hz";
    EXPECT_TRUE(gap.deepOk);
  }
}

// Energy of the band's own impulse response beyond `from` samples, relative to the whole.
double TailEnergy(const Shape& s, double rate, int from) {
  EqBand band;
  band.Setup(s.type, s.slope, true, false, s.freq, s.gain, s.q, rate);
  band.ResetState();
  double all = 0.0, tail = 0.0;
  for (int i = 0; i < 8 * from; ++i) {
    const double y = band.ProcessSample(i == 0 ? 1.0 : 0.0);
    all += y * y;
    if (i >= from) tail += y * y;
  }
  return tail / all;
}

TEST(RoadResponse, FirModesFollowTheBandsThatFitTheImpulse) {
  const std::vector<Shape> shortBands = {{kBandType_APeak, 0, 2000.0, 6.0, 1.0},
                                         {kBandType_DHighCut, 3, 5000.0, 0.0, 0.7071},
                                         {kBandType_AHighShelf, 1, 3000.0, -6.0, 0.7071}};
  const Shape longBand{kBandType_APeak, 0, 40.0, 9.0, 4.0};
  for (int mode = 1; mode < kFilterModeCount; ++mode) {
    SCOPED_TRACE("filter mode " + std::to_string(mode));
    const int n = FirLength(mode, 1);
    Road road({kRate, kBlock, 2, "REAPER", true, true});
    road.Set(kFilterMode, mode);
    const int latency = road.HostLatency();
    const int skip = latency - n;  // the linear-phase responses are centred on the latency
    // The Max modes (16384 taps) check one band: their set-up dominates the run time.
    const size_t count = n > 4096 ? 1 : shortBands.size();
    for (size_t i = 0; i < count; ++i) {
      const Shape& s = shortBands[i];
      SCOPED_TRACE(Describe(s));
      ASSERT_LT(TailEnergy(s, kRate, n / 4), 1e-12) << "the band is meant to die away within N/4";
      SetShapeOnce(road, 0, s);
      const Gap gap = Compare(MeasuredDb(ImpulseResponse(road, skip, 2 * n + 64), kRate), {s}, kRate, true);
      EXPECT_LE(gap.worst, 0.1) << "at " << gap.worstAt << " Hz";
      EXPECT_TRUE(gap.deepOk);
    }
    if (mode == 1 || mode == 4) {
      SetShapeOnce(road, 0, longBand);
      const Gap gap =
          Compare(MeasuredDb(ImpulseResponse(road, skip, 2 * n + 64), kRate), {longBand}, kRate, true);
      std::printf("[ figures  ] filter mode %d (N = %d): %s, tail beyond N/4 %.2g: max gap %.2f dB at %.0f Hz\n",
                  mode, n, Describe(longBand).c_str(), TailEnergy(longBand, kRate, n / 4), gap.worst, gap.worstAt);
    }
    road.Set(BandParamIndex(kFilter_Active, 0), 0);
  }
}

}  // namespace
