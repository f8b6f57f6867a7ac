// Frames reaching the display, bad input that must draw without a non-finite number or
// a table overrun, and the per-frame work that must not allocate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/display/display_rig.h"
#include "tests/support/alloc_counter.h"

using namespace displaytest;

namespace {

constexpr double kPi = 3.14159265358979323846;

float Sine(int64_t n, double hz = 1000.0) { return float(0.3 * std::sin(2.0 * kPi * hz * double(n) / 48000.0)); }

TEST(Frames, TheFirstFrameWithARateStartsTheAnalysis) {
  ControlRig r;
  r.ShowChannels(false, true);
  SpectrumAnalyser& a = Probe(r.control).Analyser();
  a.mAttackMs = 0.f;  // the analyser's own start, other than the time set below
  a.UpdateCoefficients();
  const float attack = a.mAttackCoeff;
  auto frame = std::make_unique<SpectrumDisplayControl::Frame>();
  r.graphics->SendControlMsgFromDelegate(kCtrlTagSpectrum, 0, int(sizeof(*frame)), frame.get());  // rate -1
  EXPECT_FALSE(a.mNewData);
  EXPECT_EQ(Probe(r.control).SampleRate(), 48000.f);
  a.mAttackMs = 5.f;
  r.Feed([](int, int64_t n) { return Sine(n); }, 1, 48000.f);  // same rate: coefficients kept
  EXPECT_TRUE(a.mNewData);
  EXPECT_EQ(a.mAttackCoeff, attack);
  r.Feed([](int, int64_t n) { return Sine(n); }, 1, 96000.f);  // a new rate: recomputed
  EXPECT_EQ(Probe(r.control).SampleRate(), 96000.f);
  EXPECT_EQ(a.mSampleRate, 96000.f);
  EXPECT_NE(a.mAttackCoeff, attack);
  EXPECT_FLOAT_EQ(a.mAttackCoeff, std::pow(10.f, -1.f / (0.005f * 96000.f * 0.02f * 0.5f)));
}

TEST(Frames, MessagesThatAreNotFramesChangeNothing) {
  ControlRig r;
  r.ShowChannels(false, true);
  r.Feed([](int, int64_t n) { return Sine(n); }, 1);
  const float held = r.control->mFrame.samples[2][100];
  Probe(r.control).Analyser().mNewData = false;
  auto other = std::make_unique<SpectrumDisplayControl::Frame>();
  other->sampleRate = 48000.f;
  other->samples[2][100] = 0.75f;
  r.graphics->SendControlMsgFromDelegate(kCtrlTagSpectrum, 1, int(sizeof(*other)), other.get());  // other tag
  EXPECT_FALSE(r.control->Analyser().mNewData);
  r.graphics->SendControlMsgFromDelegate(kCtrlTagSpectrum, 0, int(sizeof(*other)) - 1, other.get());  // too short
  EXPECT_EQ(r.control->mFrame.samples[2][100], held);
  EXPECT_TRUE(r.control->Analyser().mNewData);  // the frame held is analysed again
  Probe(r.control).Analyser().mNewData = false;
  r.control->SetDisabled(true);
  r.graphics->SendControlMsgFromDelegate(kCtrlTagSpectrum, 0, int(sizeof(*other)), other.get());
  EXPECT_FALSE(r.control->Analyser().mNewData);
  EXPECT_EQ(r.control->mFrame.samples[2][100], held);
}

TEST(Frames, AHiddenChannelKeepsItsOldSamples) {
  ControlRig r;
  r.ShowChannels(true, true);
  r.Feed([](int, int64_t n) { return Sine(n); }, 1);
  r.ShowChannels(false, true);
  r.Feed([](int, int64_t) { return 0.f; }, 1);
  const SpectrumAnalyser& a = r.control->Analyser();
  // The slot written two frames ago still holds channel 0's sine.
  const int slot = a.mFrameOrder[size_t(a.mNumFrames - 3)];
  const float* held = const_cast<SpectrumAnalyser&>(a).SlotSamples(slot, 0);
  EXPECT_NEAR(held[10], Sine(10), 1e-6);
}

TEST(Frames, AChannelShownAgainStartsFromWhatItHearsNow) {
  ControlRig r;
  r.ShowChannels(true, true);
  r.Feed([](int, int64_t n) { return Sine(n); }, 12);
  r.ShowChannels(false, true);
  r.Feed([](int, int64_t) { return 0.f; }, 2);
  const SpectrumAnalyser& a = r.control->Analyser();
  const std::vector<float> post = a.mSmoothed[2], postPeak = a.mPeak[2];
  ASSERT_GT(*std::max_element(a.mSmoothed[0].begin(), a.mSmoothed[0].end()), 0.f);  // the sine, held
  r.ShowChannels(true, true);
  // Nothing of what the channel heard before it was hidden: no samples, no curve, no peak.
  for (int slot = 0; slot < a.mNumFrames; ++slot) {
    const float* samples = const_cast<SpectrumAnalyser&>(a).SlotSamples(slot, 0);
    EXPECT_TRUE(std::all_of(samples, samples + a.mHopSize, [](float v) { return v == 0.f; })) << "slot " << slot;
  }
  EXPECT_EQ(*std::max_element(a.mSmoothed[0].begin(), a.mSmoothed[0].end()), 0.f);
  EXPECT_EQ(*std::max_element(a.mPeak[0].begin(), a.mPeak[0].end()), 0.f);
  // The channel shown all along keeps its history, and so does a push that shows the same.
  EXPECT_EQ(a.mSmoothed[2], post);
  EXPECT_EQ(a.mPeak[2], postPeak);
  r.Feed([](int, int64_t n) { return Sine(n); }, 1);
  const std::vector<float> pre = a.mSmoothed[0];
  r.ShowChannels(true, true);
  EXPECT_EQ(a.mSmoothed[0], pre);
}

TEST(Frames, EveryWaitingFrameReachesTheDisplayOnATick) {
  PlugRig r;
  std::vector<float> in(512, 0.1f), out(512);
  const float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {out.data(), out.data()};
  const int before = r.control->Analyser().mFrameOrder[0];
  // A frame goes out with the sample after its last: 4608 samples send four.
  for (int i = 0; i < 9; ++i) r.plug->ProcessBuffers(ins, outs, 512);
  r.plug->OnIdle();
  EXPECT_EQ((r.control->Analyser().mFrameOrder[0] - before + 8) % 8, 4);
}

// A display that, by the time it has analysed a frame, finds the next one queued: a render
// faster than real time without the offline flag. It stops the render after `limit` frames
// so that a tick that drains for ever fails instead of hanging.
class RefillingDisplay : public IControl {
 public:
  RefillingDisplay(PlendorV4& plug, int limit) : IControl(IRECT(0.f, 0.f, 10.f, 10.f)), mPlug(plug), mLimit(limit) {}
  void Draw(IGraphics&) override {}
  void OnDelegateMessage(int, int, const void*) override {
    if (++received < mLimit) RenderBlock(mPlug);
  }
  static void RenderBlock(PlendorV4& plug) {
    std::vector<float> in(1024, 0.1f), out(1024);
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out.data(), out.data()};
    plug.ProcessBuffers(ins, outs, 1024);
  }
  int received = 0;

 private:
  PlendorV4& mPlug;
  int mLimit;
};

// A plug-in at 48 kHz whose editor holds one RefillingDisplay and nothing else.
struct RefillingRig {
  testsupport::ScopedUserDataHome home;
  PlendorV4 plug{InstanceInfo{}};
  std::vector<testsupport::ShownMessageBox> shown;
  RefillingDisplay* display = nullptr;

  bool Open(int limit) {
    plug.SetSampleRate(48000.0);
    plug.SetBlockSize(1024);
    if (!plug.OnHostInitialize()) return false;
    plug.GetParam(kOnlineUpdateCheck)->Set(0.0);
    plug.mLayoutFunc = nullptr;  // the display below is the only control
    if (!testsupport::OpenEditorWithRecordingGraphics(plug, shown)) return false;
    display = static_cast<RefillingDisplay*>(
        plug.GetUI()->AttachControl(new RefillingDisplay(plug, limit), kCtrlTagSpectrum));
    return true;
  }
};

TEST(Frames, ATickTakesOnlyTheFramesWaitingAsItStarts) {
  RefillingRig r;
  ASSERT_TRUE(r.Open(64));
  PlendorV4& plug = r.plug;
  RefillingDisplay* display = r.display;
  // A frame goes out with the sample after its last: five blocks fill the ring's four.
  for (int b = 0; b < 5; ++b) RefillingDisplay::RenderBlock(plug);
  plug.OnIdle();
  EXPECT_EQ(display->received, 4);
  plug.OnIdle();  // what came during the last tick
  EXPECT_EQ(display->received, 8);
}

// Frames that come in a burst (a large audio buffer) show over as many ticks, as long as
// the one held back leaves the ring room for the next burst; nothing is lost either way.
TEST(Frames, ABurstShowsOverSeveralTicksAndABacklogDrains) {
  struct Case {
    const char* what;
    std::vector<int> burst;      // frames sent before each tick
    std::vector<int> delivered;  // frames the display gets on that tick
  };
  const Case cases[] = {
      {"one frame a tick", {1, 1, 1}, {1, 1, 1}},
      {"a burst of two, then quiet", {2, 0, 0}, {1, 1, 0}},
      {"a burst of two every other tick", {2, 0, 2, 0}, {1, 1, 1, 1}},
      {"a burst of two every tick", {2, 2, 2, 0}, {1, 2, 2, 1}},
      {"a burst of three", {3, 0, 0}, {2, 1, 0}},
      {"a burst that fills the ring", {4, 0}, {4, 0}},
      {"a held frame, then a burst that fills the ring", {2, 3, 0}, {1, 4, 0}},
      {"a backlog refilled before every tick", {4, 4, 4}, {4, 4, 4}},
  };
  for (const Case& c : cases) {
    RefillingRig r;
    ASSERT_TRUE(r.Open(0)) << c.what;
    PlendorV4& plug = r.plug;
    RefillingDisplay* display = r.display;
    RefillingDisplay::RenderBlock(plug);  // the first frame goes out with the next block
    plug.OnIdle();
    ASSERT_EQ(display->received, 0) << c.what;
    std::vector<int> delivered;
    for (int frames : c.burst) {
      for (int b = 0; b < frames; ++b) RefillingDisplay::RenderBlock(plug);
      const int before = display->received;
      plug.OnIdle();
      delivered.push_back(display->received - before);
    }
    EXPECT_EQ(delivered, c.delivered) << c.what;
  }
}

TEST(Frames, ResetSpectrumClearsTheAnalyser) {
  PlugRig r;
  r.Render([](int64_t n) { return Sine(n); }, 8192);
  const auto& s = r.control->Analyser().mSmoothed[2];
  EXPECT_GT(*std::max_element(s.begin(), s.end()), 0.01f);
  r.Set(kResetSpectrum, 1);
  EXPECT_EQ(*std::max_element(s.begin(), s.end()), 0.f);
}

// A frame dirties the display only when it changes what the display draws.
TEST(Frames, OnlyAFrameThatChangesThePictureDirtiesTheDisplay) {
  struct Case {
    const char* what;
    bool spectrogram, bypassed;
    float pre, post;  // the next frame's sine amplitudes on channels 0 and 2
    bool dirty;
  };
  const Case cases[] = {
      {"silence on a settled analyser", false, false, 0.f, 0.f, false},
      {"a tone on the shown channel", false, false, 0.f, 0.3f, true},
      {"a tone on the hidden channel only", false, false, 0.3f, 0.f, false},
      {"silence on a settled spectrogram", true, false, 0.f, 0.f, false},
      {"a tone on the spectrogram", true, false, 0.f, 0.3f, true},
      {"a tone on the spectrogram's hidden channel", true, false, 0.3f, 0.f, false},
      {"a tone while the display is bypassed", false, true, 0.f, 0.3f, false},
  };
  for (const Case& c : cases) {
    ControlRig r;
    r.ShowChannels(false, true);
    ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.showMax = true; });
    r.Feed([](int, int64_t) { return 0.f; }, 40);
    ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) {
      s.showSpectrogram = c.spectrogram;
      s.spectrogramColorSet = 3;  // transparent at the bottom level, but not black
      s.bypassed = c.bypassed;
    });
    r.Draw();
    ASSERT_FALSE(r.control->IsDirty()) << c.what;
    r.Feed([&c](int ch, int64_t n) { return (ch == 0 ? c.pre : ch == 2 ? c.post : 0.f) * Sine(n) / 0.3f; });
    EXPECT_EQ(r.control->IsDirty(), c.dirty) << c.what;
  }
}

// With silence in and no input, once the analyser has settled an idle tick leaves
// nothing to redraw: neither the display nor the meters.
TEST(Frames, ASilentPlugInRedrawsNothing) {
  PlugRig r(872, 632, 1.f, 48000.0, false);
  r.Render([](int64_t) { return 0.0; }, 96000);
  IRECT region;
  r.g->DrawDirty(region);
  r.Render([](int64_t) { return 0.0; }, 24000);
  EXPECT_FALSE(r.g->DrawDirty(region)) << region.L << " " << region.T << " " << region.R << " " << region.B;
  r.Render([](int64_t n) { return Sine(n); }, 4096);
  EXPECT_TRUE(r.g->DrawDirty(region));
}

// Noise that keeps every bin busy: a 16-bit linear congruential generator.
float Noise(int64_t n) {
  return float(int((uint64_t(n) * 2862933555777941757ull + 3037000493ull) >> 48) - 32768) / 32768.f;
}

// The sound the silence follows: a loud tone over quiet noise, or a pure tone, whose far
// bins lie at the transform's rounding, hundreds of dB below their neighbours.
float Sound(bool noise, int64_t n) { return Sine(n, 440.0) + (noise ? 0.003f * Noise(n) : 0.f); }

// After the sound stops, the analyser goes on releasing its spectra towards the smallest
// float for a long time; the display redraws only while they are still on the plot.
TEST(Frames, AfterTheSoundStopsOnlyFramesThatMoveACurveOnThePlotRedraw) {
  ControlRig r;
  r.ShowChannels(true, true);
  ChangeSettings(r.control, [](SpectrumDisplaySettings& s) {
    s.showMax = true;
    s.releaseMs = 10.f;
  });
  r.Feed([](int, int64_t n) { return Sound(true, n); }, 12);
  r.Draw();
  const float* loudest = &r.control->Analyser().mSmoothed[0][0];
  const float top = 8.685889f * std::log(*std::max_element(loudest, loudest + r.control->Analyser().mNumBins));
  // The sound leaves the analyser's window frame by frame; then the loudest bin falls by
  // the release per frame, and two frames more clear the room for the stroke below the plot.
  const float fallDb = -8.685889f * std::log(r.control->Analyser().mReleaseCoeff);
  const int onThePlot = r.control->Analyser().mNumFrames +
                        int(std::ceil((top - r.control->LevelAxis().visMin) / fallDb)) + 2;
  int redraws = 0, lastRedraw = -1, analyserChanges = 0;
  IRECT region;
  for (int f = 0; f < 150; ++f) {
    r.Feed([](int, int64_t) { return 0.f; });
    if (r.control->Analyser().SmoothedChanged(0)) ++analyserChanges;
    if (!r.control->IsDirty()) continue;
    ++redraws;
    lastRedraw = f;
    r.g->DrawDirty(region);
  }
  EXPECT_GT(redraws, 5);
  EXPECT_LE(lastRedraw, onThePlot) << "from " << top << " dB, " << fallDb << " dB a frame";
  EXPECT_EQ(analyserChanges, 150);  // the spectra fell on below the plot all along
}

// The picture on the screen is always what a full redraw draws: after each frame that
// leaves the display clean, a full redraw gives the same pixels, while a sound stops and
// its spectra leave the plot, in every way the live curves are drawn.
TEST(Frames, AFrameThatLeavesTheDisplayCleanLeavesThePictureAFullRedrawDraws) {
  struct Look {
    const char* name;
    int style, resolution, inplace;
    bool max, noise;
    float slope, scale;
  };
  const Look looks[] = {
      {"smoothed, peak hold", 1, 12, 0, true, true, 0.f, 1.f},
      {"smoothed, pure tone, tilted", 0, 12, 0, false, false, 4.5f, 1.f},
      {"raw data, in place, at 2.5", 2, 12, 1, false, true, 0.f, 2.5f},
      {"bars 1/12, heat map", 3, 12, 2, false, false, -3.f, 1.f},
  };
  for (const Look& l : looks) {
    ControlRig r(true, l.scale);
    r.ShowChannels(true, true);
    ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) {
      s.showMax = l.max;
      s.releaseMs = 10.f;
      s.curveStyle = l.style;
      s.curveResolution = l.resolution;
      s.inplaceMode = l.inplace;
      s.slope = l.slope;
    });
    r.Feed([&](int, int64_t n) { return Sound(l.noise, n); }, 12);
    r.Draw();
    const ISurfaceInfo s = r.g->GetSurface();
    std::vector<uint8_t> shown;
    int clean = 0, dirty = 0;
    IRECT region;
    for (int f = 0; f < 45; ++f) {
      r.Feed([](int, int64_t) { return 0.f; });
      if (r.control->IsDirty()) {
        ++dirty;
        r.g->DrawDirty(region);
        continue;
      }
      // The first clean frames, while the spectra leave the plot, and a few after.
      if (++clean > 10 && clean % 8 != 0) continue;
      shown.assign(s.pixels, s.pixels + size_t(s.stride) * size_t(s.height));
      r.Draw();
      ASSERT_TRUE(std::equal(shown.begin(), shown.end(), s.pixels)) << l.name << ", silent frame " << f;
    }
    EXPECT_GT(dirty, 3) << l.name;
    EXPECT_GT(clean, 8) << l.name;
  }
}

// ---- Bad input ----

// Frames of NaN and infinities, drawn in every way the display draws spectra.
TEST(BadInput, NonFiniteSamplesDrawNothingNonFinite) {
  ControlRig r;
  r.ShowChannels(true, true);
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) {
    s.showMax = true;
    s.showDelta = true;
  });
  r.refHz = {20.f, 1000.f};
  r.refValue = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.showReference = true; });
  r.response = [](float, int, int) { return std::numeric_limits<float>::quiet_NaN(); };
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.showBandCurves = true; });
  r.Feed([](int c, int64_t n) {
    if (n % 7 == 0) return std::numeric_limits<float>::infinity();
    if (n % 5 == 0) return -std::numeric_limits<float>::infinity();
    return c == 0 ? std::numeric_limits<float>::quiet_NaN() : Sine(n);
  }, 10);
  for (int curve = 0; curve < 4; ++curve) {
    for (int inplace : {0, 1, 2}) {
      ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) {
        s.curveStyle = curve;
        s.curveResolution = 12;
        s.inplaceMode = inplace;
      });
      r.Over(400.f, 200.f);
      r.Draw();
      EXPECT_TRUE(AllFinite(*r.graphics)) << curve << " " << inplace;
    }
  }
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.showSpectrogram = true; });
  r.Feed([](int, int64_t) { return std::numeric_limits<float>::quiet_NaN(); }, 2);
  r.Draw();
  EXPECT_TRUE(AllFinite(*r.graphics));
  // The analyser's values draw at -758.5956 dB: far below the plot.
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) {
    s.showSpectrogram = false;
    s.curveStyle = 0;
  });
  Probe(r.control).Analyser().mSmoothed[2].assign(size_t(r.control->Analyser().mNumBins), std::numeric_limits<float>::quiet_NaN());
  r.Draw();
  EXPECT_TRUE(AllFinite(*r.graphics));
}

TEST(BadInput, ValuesOutsideTheTablesStayInside) {
  ControlRig r;
  r.type[0] = 17;
  r.type[1] = 99;
  r.type[2] = -5;
  r.channel[3] = 9;
  r.channel[4] = -2;
  r.slope[5] = 77;
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) {
    s.curveStyle = 42;
    s.curveResolution = -5;
    s.cheatSheetIndex = 99;
    s.spectrogramColorSet = 12;
    s.inplaceMode = 9;
    s.selectedBand = 40;
    s.showBandCurves = true;
    s.showBandInfo = true;
  });
  r.ShowChannels(true, true);
  r.Feed([](int, int64_t n) { return Sine(n); }, 2);
  r.Draw();
  for (int b : {0, 1, 2, 3}) {
    const float x = r.rects[b][0] + 9.f, y = r.rects[b][1] + 9.f;
    r.Over(x, y);
    r.Press(x, y);
    r.Draw();
    r.Release(x, y);
    r.Press(x, y, kRight);
    r.g->OnKeyDown(kVK_ESCAPE, IMouseMod());
    r.Release(x, y, kRight);
  }
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) {
    s.cheatSheetIndex = -3;
    s.showSpectrogram = true;
  });
  r.Draw();
  EXPECT_TRUE(AllFinite(*r.graphics));
  const SpectrogramColorMaps maps;
  EXPECT_EQ(maps.ColorAt(12, false, true, 0.5f), IColor(255, 0, 0, 0));
}

// The per-column arrays exist from construction, and a plot that moved without a resize
// never takes a column past their end.
TEST(BadInput, DrawingBeforeAndWithoutAResize) {
  ControlRig r;
  EXPECT_EQ(Probe(r.control).ColumnCount(), 690);
  r.ShowChannels(true, true);
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) {
    s.inplaceMode = 1;
    s.curveStyle = 2;
  });
  r.Feed([](int, int64_t n) { return Sine(n); }, 2);
  Probe(r.control).PlotRect() = IRECT(96.f, 88.f, 1200.f, 424.f);  // wider than the arrays
  r.Draw();
  EXPECT_LE(r.graphics->Named("DrawLine").size(), 690u * 2);
  EXPECT_TRUE(AllFinite(*r.graphics));
}

TEST(Resize, TheRectanglesAndArraysFollowTheControl) {
  ControlRig r;
  r.control->SetTargetAndDrawRECTs(IRECT(92.f, 84.f, 918.f, 496.f));
  r.control->OnResize();
  EXPECT_EQ(r.control->PlotRect(), IRECT(96.f, 88.f, 914.f, 492.f));
  EXPECT_EQ(Probe(r.control).FreqStripRect(), IRECT(96.f, 460.f, 914.f, 492.f));
  EXPECT_EQ(Probe(r.control).LevelStripRect(), IRECT(96.f, 88.f, 128.f, 460.f));
  EXPECT_EQ(Probe(r.control).GainStripRect(), IRECT(882.f, 88.f, 914.f, 460.f));
  EXPECT_EQ(Probe(r.control).ColumnCount(), 818);
  EXPECT_EQ(Probe(r.control).ColumnMax().size(), 818u);
}

// ---- No allocation per frame ----

struct Look {
  const char* name;
  int curveType;  // "Spectrum Curve Type"
  bool spectrogram, reference, inplace, max;
};

TEST(Allocation, AFrameAndARedrawAllocateNothing) {
  const Look looks[] = {{"smoothed", 1, false, true, false, true}, {"raw", 2, false, true, true, true},
                        {"bars", 5, false, true, true, false},    {"spectrogram", 1, true, false, false, false}};
  for (float scale : {1.f, 3.f}) {
    for (const Look& l : looks) {
      PlugRig r(872, 632, scale, 48000.0, false);
      r.Set(kSpectrumCurveType, l.curveType);
      r.Set(kShowSpectrogram, l.spectrogram);
      r.Set(kShowReference, l.reference);
      r.Set(kSpectrogramModeInplace, l.inplace);
      r.Set(kShowMax, l.max);
      r.SetBand(kFilter_Active, 6, 1);
      r.SetBand(kFilter_Gain, 6, 6.0);
      r.Render([](int64_t n) { return Sine(n); }, 4096);  // warm up: frames, layer, caches
      r.Draw();
      r.Over(400.f, 200.f);
      std::vector<float> in(512), out(512);
      for (int i = 0; i < 512; ++i) in[size_t(i)] = Sine(i);
      const float* ins[2] = {in.data(), in.data()};
      float* outs[2] = {out.data(), out.data()};
      r.plug->ProcessBuffers(ins, outs, 512);
      r.plug->ProcessBuffers(ins, outs, 512);
      const int order = r.control->Analyser().mFrameOrder[0];
      testsupport::AllocationGuard guard;
      r.plug->OnIdle();
      const bool delivered = r.control->Analyser().mFrameOrder[0] != order;
      r.Draw();
      EXPECT_EQ(guard.Count(), 0u) << l.name << " at scale " << scale;
      EXPECT_TRUE(delivered) << l.name;
    }
  }
}

}  // namespace
