// A host resets the plug-in on every stop and every jump of its play position,
// initialises it again at the same rate, and may set a new rate while it is initialised:
// none of them may leave anything of the audio before it, nor cut the beginning of what
// follows. The bypass property and offline switching reach the same reset in the
// framework, but there the audio plays on. Everything goes through the loaded library's
// selectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/param_ids.h"
#include "engine/eq_band_type.h"
#include "tests/component/as_a_host.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/hosted_component.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::AllocationGuard;
using testsupport::HostedComponent;
using testsupport::ScopedUserDataHome;

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 512;

struct Stereo {
  std::vector<float> l, r;
  size_t Frames() const { return l.size(); }
};

Stereo Noise(size_t frames, uint32_t seed) {
  Stereo s{std::vector<float>(frames), std::vector<float>(frames)};
  for (std::vector<float>* c : {&s.l, &s.r}) {
    for (float& v : *c) {
      seed = seed * 1664525u + 1013904223u;
      v = 0.5f * (float(seed >> 8) / float(1 << 23) - 1.0f);  // peak 0.5
    }
  }
  return s;
}

Stereo Silence(size_t frames) { return {std::vector<float>(frames), std::vector<float>(frames)}; }

Stereo Concat(const Stereo& a, const Stereo& b) {
  Stereo s = a;
  s.l.insert(s.l.end(), b.l.begin(), b.l.end());
  s.r.insert(s.r.end(), b.r.begin(), b.r.end());
  return s;
}

// Renders whole blocks; `before(block)` runs ahead of each.
Stereo Render(HostedComponent& plugin, const Stereo& in, const std::function<void(size_t)>& before = nullptr) {
  Stereo out = Silence(in.Frames());
  for (size_t start = 0, block = 0; start < in.Frames(); start += kBlock, ++block) {
    if (before) before(block);
    const float* ins[2] = {in.l.data() + start, in.r.data() + start};
    float* outs[2] = {out.l.data() + start, out.r.data() + start};
    EXPECT_EQ(plugin.RenderBlock(kBlock, ins, outs), kPvNoErr);
  }
  return out;
}

// The peak of the first `frames`, and the block it is in.
struct Peak {
  float value = 0.0f;
  size_t block = 0;
};

Peak PeakOf(const Stereo& s, size_t frames) {
  Peak peak;
  for (size_t i = 0; i < frames; ++i) {
    for (float v : {s.l[i], s.r[i]}) {
      if (std::fabs(v) > peak.value) peak = {std::fabs(v), i / kBlock};
    }
  }
  return peak;
}

// Samples that differ by more than `tolerance`, from frame `from` on.
size_t Differences(const Stereo& a, const Stereo& b, size_t from = 0, float tolerance = 0.0f) {
  size_t n = 0;
  for (size_t i = from; i < a.Frames(); ++i)
    n += (std::fabs(a.l[i] - b.l[i]) > tolerance) + (std::fabs(a.r[i] - b.r[i]) > tolerance);
  return n;
}

void Open(HostedComponent& plugin) {
  ASSERT_EQ(plugin.OpenStatus(), kPvNoErr);
  ASSERT_EQ(plugin.SetChannels(2), kPvNoErr);
  ASSERT_EQ(plugin.SetSampleRate(kRate), kPvNoErr);
  ASSERT_EQ(plugin.SetMaximumFrames(kBlock), kPvNoErr);
  ASSERT_EQ(plugin.Initialize(), kPvNoErr);
}

// A narrow bell on both channels and a shelf on the side signal, so that the recursive
// filters ring as well, in the given filter mode and "OS Mode"; the host's bypass on or off.
void Configure(HostedComponent& plugin, int filterMode, int osMode, bool bypassed = false) {
  const testsupport::HostedBand bands[] = {{0, kBandType_APeak, 0, 120.0, 12.0, 8.0, 0},
                                           {1, kBandType_DHighShelf, 0, 3000.0, -6.0, 0.7, 4}};
  for (const auto& b : bands) testsupport::SetHostedBand(plugin, b);
  ASSERT_EQ(plugin.SetParameter(kFilterMode, filterMode), kPvNoErr);
  ASSERT_EQ(plugin.SetParameter(kos_mode, osMode), kPvNoErr);
  const uint32_t bypass = bypassed;
  ASSERT_EQ(plugin.SetProperty(kPvPropertyBypass, &bypass, sizeof bypass), kPvNoErr);
}

// A Reset only clears: it builds nothing.
void Reset(HostedComponent& plugin) {
  AllocationGuard guard;
  EXPECT_EQ(plugin.Reset(), kPvNoErr);
  EXPECT_EQ(guard.Count(), 0u);
}

void InitializeAgain(HostedComponent& plugin) {
  EXPECT_EQ(plugin.Uninitialize(), kPvNoErr);
  EXPECT_EQ(plugin.Initialize(), kPvNoErr);
}

// 44.1 kHz from 48 kHz, and back.
void SetNewRate(HostedComponent& plugin) {
  EXPECT_EQ(plugin.SetSampleRate(plugin.SampleRate() == kRate ? 44100.0 : kRate), kPvNoErr);
}

struct Setting {
  int filterMode, osMode;
  bool bypassed;
};

// How far an instance after a Reset may differ from one that only heard silence. The
// recursive filters' offsets against denormals (1e-24 a stage) leave the latter's silence
// at about 1e-20, not 0; with oversampling, the output's first samples carry that much of
// the silence before them, which can move a float by its last place.
float Tolerance(const Setting& s) { return s.osMode == 0 ? 0.0f : 1e-6f; }

std::string Describe(const Setting& s) {
  return "Filter Mode " + std::to_string(s.filterMode) + ", OS Mode " + std::to_string(s.osMode) +
         (s.bypassed ? ", bypassed" : "");
}

// Long enough to hold every history of the setting and all of its tail.
size_t Span(HostedComponent& plugin) { return (size_t(testsupport::HostLatency(plugin)) / kBlock + 16) * kBlock; }

// After a Reset, Uninitialize and Initialize at the same rate, or a new rate, an instance
// that heard loud noise renders silence as silence from the first block on, in every
// filter mode with and without oversampling, bypassed by the host or not (bypassed, the
// FIR modes play through their dry delay).
// Silence is exact but for the recursive filters' offsets against denormals (1e-24 a
// stage), which bring even a fresh instance's silence to about 1e-20 in "Zero Latency".
// One instance goes through the whole table, as a host's would.
TEST(HostReset, SilenceAfterItIsSilenceFromTheFirstBlock) {
  ScopedUserDataHome home;
  const struct {
    Setting setting;
    bool initializeToo;  // Uninitialize and Initialize as well as Reset
    bool newRateToo;     // and a new rate
    bool bypassedToo;    // and all of it again with the host's bypass on
  } rows[] = {
      {{0, 0, false}, true, true, true},    {{1, 0, false}, false, true, true},
      {{2, 0, false}, false, false, false}, {{3, 0, false}, false, false, false},
      {{4, 0, false}, false, true, true},   {{5, 0, false}, false, false, false},
      {{6, 0, false}, true, true, true},    {{0, 1, false}, true, true, false},
      {{1, 1, false}, false, true, true},   {{2, 1, false}, false, false, false},
      {{3, 1, false}, false, false, false}, {{4, 1, false}, false, false, false},
      {{5, 1, false}, false, false, false}, {{6, 1, false}, true, false, false},
      {{0, 2, false}, true, false, false},  {{4, 2, false}, false, false, false},
  };
  HostedComponent plugin(PLENDOR_PLUGIN_PATH);
  Open(plugin);
  for (const auto& row : rows) {
    std::vector<Setting> settings = {row.setting};
    if (row.bypassedToo) settings.push_back({row.setting.filterMode, row.setting.osMode, true});
    for (const Setting& setting : settings) {
      Configure(plugin, setting.filterMode, setting.osMode, setting.bypassed);
      std::vector<std::pair<const char*, void (*)(HostedComponent&)>> calls = {{"Reset", Reset}};
      if (row.initializeToo) calls.push_back({"Uninitialize, Initialize", InitializeAgain});
      if (row.newRateToo) calls.push_back({"a new rate", SetNewRate});
      for (const auto& [name, call] : calls) {
        SCOPED_TRACE(std::string(name) + ", " + Describe(setting));
        Render(plugin, Noise(8 * kBlock, 1));
        call(plugin);
        const size_t span = Span(plugin);
        const Peak peak = PeakOf(Render(plugin, Silence(span)), span);
        EXPECT_LE(peak.value, setting.filterMode == 0 && !setting.bypassed ? 1e-15f : 0.0f)
            << "in block " << peak.block;
      }
    }
  }
}

// After a Reset, or Uninitialize and Initialize, the instance renders what one renders
// that only ever heard silence, from its first block on: the same samples at the same
// latency, with no band fading in and no bypass still fading (the first instance
// switches its bands on, or the bypass, just before), and with oversampling the whole
// beginning of what follows.
TEST(HostReset, ThenPlaysAsAnInstanceThatHeardOnlySilence) {
  ScopedUserDataHome home;
  const struct {
    Setting setting;
    bool initializeToo;  // Uninitialize and Initialize as well as Reset
  } rows[] = {
      {{0, 0, false}, false}, {{4, 0, false}, false}, {{1, 0, true}, false}, {{0, 1, false}, true},
      {{0, 2, false}, true},  {{4, 1, false}, false}, {{3, 2, false}, false}, {{1, 2, true}, true},
  };
  const Stereo after = Noise(16 * kBlock, 2);
  HostedComponent heard(PLENDOR_PLUGIN_PATH);
  Open(heard);
  for (const auto& row : rows) {
    const Setting& setting = row.setting;
    std::vector<std::pair<const char*, void (*)(HostedComponent&)>> calls = {{"Reset", Reset}};
    if (row.initializeToo) calls.push_back({"Uninitialize, Initialize", InitializeAgain});
    for (const auto& [name, call] : calls) {
      SCOPED_TRACE(std::string(name) + ", " + Describe(setting));
      HostedComponent fresh(PLENDOR_PLUGIN_PATH);
      Open(fresh);
      Configure(heard, setting.filterMode, setting.osMode, false);
      Configure(fresh, setting.filterMode, setting.osMode, setting.bypassed);
      const size_t span = Span(fresh);
      Render(heard, Noise(4 * kBlock, 1));
      if (setting.bypassed) {
        const uint32_t on = 1;
        ASSERT_EQ(heard.SetProperty(kPvPropertyBypass, &on, sizeof on), kPvNoErr);
      }
      call(heard);
      EXPECT_EQ(testsupport::HostLatency(heard), testsupport::HostLatency(fresh));
      const Stereo got = Concat(Silence(span), Render(heard, after));
      EXPECT_EQ(Differences(got, Render(fresh, Concat(Silence(span), after)), span, Tolerance(setting)), 0u);
    }
  }
}

// With oversampling, a click straight after anything that clears the oversampler's
// stages (a new instance, a Reset, Uninitialize and Initialize, a new rate, switching the
// oversampling on) comes out as a click after long silence does, at the same latency:
// the whole response, the part that comes ahead of the click's peak included.
TEST(HostReset, AClickAfterItKeepsTheBeginningOfItsResponse) {
  ScopedUserDataHome home;
  enum Start {
    kSetBeforeInitialize,   // "OS Mode" set on the new instance before Initialize
    kSetAfterInitialize,    // and after
    kSwitchedOnAfterNoise,  // Off until the switch, with noise before it
  };
  const struct {
    const char* name;
    Start start;
    void (*call)(HostedComponent&);  // after noise
  } paths[] = {
      {"a new instance, set before Initialize", kSetBeforeInitialize, nullptr},
      {"a new instance, set after Initialize", kSetAfterInitialize, nullptr},
      {"Reset", kSetAfterInitialize, Reset},
      {"Uninitialize, Initialize", kSetAfterInitialize, InitializeAgain},
      {"a new rate and back", kSetAfterInitialize,
       [](HostedComponent& p) {
         SetNewRate(p);
         Render(p, Noise(8 * kBlock, 3));
         SetNewRate(p);
       }},
      {"OS Mode switched on", kSwitchedOnAfterNoise, nullptr},
  };
  const auto click = [](size_t silence) {
    Stereo s = Silence(silence + 8 * kBlock);
    s.l[silence] = s.r[silence] = 1.0f;
    return s;
  };
  const size_t silence = 24 * kBlock;
  for (int osMode : {1, 2}) {
    HostedComponent reference(PLENDOR_PLUGIN_PATH);
    Open(reference);
    ASSERT_EQ(reference.SetParameter(kos_mode, osMode), kPvNoErr);
    const int32_t latency = testsupport::HostLatency(reference);
    ASSERT_GT(latency, 0);
    for (const auto& path : paths) {
      SCOPED_TRACE(std::string(path.name) + ", OS Mode " + std::to_string(osMode));
      HostedComponent plugin(PLENDOR_PLUGIN_PATH);
      if (path.start == kSetBeforeInitialize) {
        ASSERT_EQ(plugin.OpenStatus(), kPvNoErr);
        ASSERT_EQ(plugin.SetChannels(2), kPvNoErr);
        ASSERT_EQ(plugin.SetSampleRate(kRate), kPvNoErr);
        ASSERT_EQ(plugin.SetMaximumFrames(kBlock), kPvNoErr);
        ASSERT_EQ(plugin.SetParameter(kos_mode, osMode), kPvNoErr);
        ASSERT_EQ(plugin.Initialize(), kPvNoErr);
      } else {
        Open(plugin);
        ASSERT_EQ(plugin.SetParameter(kos_mode, path.start == kSwitchedOnAfterNoise ? 0 : osMode), kPvNoErr);
      }
      if (path.call || path.start == kSwitchedOnAfterNoise) Render(plugin, Noise(8 * kBlock, 1));
      if (path.call) path.call(plugin);
      if (path.start == kSwitchedOnAfterNoise) {
        ASSERT_EQ(plugin.SetParameter(kos_mode, osMode), kPvNoErr);
      }
      EXPECT_EQ(testsupport::HostLatency(plugin), latency);
      const Stereo first = Render(plugin, click(0));
      Stereo later = Render(plugin, click(silence));
      later.l.erase(later.l.begin(), later.l.begin() + silence);
      later.r.erase(later.r.begin(), later.r.begin() + silence);
      EXPECT_EQ(Differences(first, later, 0, 1e-6f), 0u);
    }
  }
}

// The bypass property and offline switching keep the audio going: switching the host's
// bypass renders what switching "Filter Bypass" at the same blocks renders, and going
// offline and back renders what staying online does.
TEST(HostReset, BypassAndOfflineSwitchesPlayOn) {
  ScopedUserDataHome home;
  const auto property = [](uint32_t id, uint32_t on) {
    return [id, on](HostedComponent& p) { EXPECT_EQ(p.SetProperty(id, &on, sizeof on), kPvNoErr); };
  };
  const auto parameter = [](uint32_t id, double value) {
    return [id, value](HostedComponent& p) { EXPECT_EQ(p.SetParameter(id, value), kPvNoErr); };
  };
  const auto nothing = [](HostedComponent&) {};
  const struct {
    const char* name;
    std::function<void(HostedComponent&)> on, off;              // the switch under test
    std::function<void(HostedComponent&)> sameOn, sameOff;  // what sounds the same
  } switches[] = {
      {"bypass property", property(kPvPropertyBypass, 1), property(kPvPropertyBypass, 0),
       parameter(kFilterBypass, 1.0), parameter(kFilterBypass, 0.0)},
      {"offline rendering", property(kPvPropertyOfflineRender, 1), property(kPvPropertyOfflineRender, 0), nothing,
       nothing},
  };
  const Stereo in = Noise(60 * kBlock, 3);
  // Both end each row as they began it, so that they go on together.
  HostedComponent switched(PLENDOR_PLUGIN_PATH), same(PLENDOR_PLUGIN_PATH);
  for (HostedComponent* p : {&switched, &same}) Open(*p);
  for (int filterMode : {0, 1, 4}) {
    for (HostedComponent* p : {&switched, &same}) Configure(*p, filterMode, 1);
    for (const auto& s : switches) {
      SCOPED_TRACE(std::string(s.name) + ", Filter Mode " + std::to_string(filterMode));
      const Stereo got = Render(switched, in, [&](size_t block) {
        if (block == 20) s.on(switched);
        if (block == 40) s.off(switched);
      });
      const Stereo expected = Render(same, in, [&](size_t block) {
        if (block == 20) s.sameOn(same);
        if (block == 40) s.sameOff(same);
      });
      EXPECT_EQ(Differences(got, expected), 0u);
    }
  }
}

}  // namespace
