// A host sets parameters, restores a state or recalls a preset, and then starts to render
// (or resets and renders again): what it hears from the first sample is what the settings
// say, as it is a second later, in every filter mode and oversampling factor. Bypassed,
// the output is the input (late by the latency) from the first sample. Everything goes
// through the loaded library's selectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/param_ids.h"
#include "engine/eq_band_type.h"
#include "tests/component/as_a_host.h"
#include "tests/support/hosted_component.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::HostedComponent;
using testsupport::ScopedUserDataHome;

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 512;
constexpr size_t kEarly = 240;           // 5 ms in
constexpr size_t kLate = kEarly + 48000;  // a second later
constexpr size_t kSpan = 48000;           // every response has died away well within it

// How the settings reach the instance before its first block.
enum Way {
  kSetBeforeInitialize,
  kSetAfterInitialize,
  kStateRestored,    // a state saved by an instance set up the same way
  kPresetRecalled,   // a built-in preset, the mode and factor set after it
  kChangedThenReset,  // set while it renders noise (the fades start), then a Reset
  kEditedThenReset,   // the mode set first, the bands while it renders noise, then a Reset
  kFilterBypassOn,   // "Filter Bypass" on as well, set after Initialize
  kHostBypassOn,     // the host's bypass on as well, set after Initialize
};

const char* Name(Way way) {
  switch (way) {
    case kSetBeforeInitialize: return "set before Initialize";
    case kSetAfterInitialize: return "set after Initialize";
    case kStateRestored: return "a state restored";
    case kPresetRecalled: return "a preset recalled";
    case kChangedThenReset: return "changed while rendering, then a Reset";
    case kEditedThenReset: return "bands edited while rendering in the mode, then a Reset";
    case kFilterBypassOn: return "Filter Bypass on";
    default: return "the host's bypass on";
  }
}

// A boost at 1 kHz, a 24 dB/oct low cut at 100 Hz (it rings) and a "D" shelf on the side
// signal: both passes, sections and a kit design.
void SetBands(HostedComponent& plugin) {
  const testsupport::HostedBand bands[] = {{0, kBandType_APeak, 0, 1000.0, 12.0, 1.0, 0},
                                           {1, kBandType_ALowCut, 3, 100.0, 0.0, 0.7071, 0},
                                           {2, kBandType_DHighShelf, 1, 3000.0, -6.0, 0.7, 4}};
  for (const auto& b : bands) testsupport::SetHostedBand(plugin, b);
}

void SetMode(HostedComponent& plugin, int filterMode, int osMode) {
  ASSERT_EQ(plugin.SetParameter(kFilterMode, filterMode), kPvNoErr);
  ASSERT_EQ(plugin.SetParameter(kos_mode, osMode), kPvNoErr);
}

void SetBandsAndMode(HostedComponent& plugin, int filterMode, int osMode) {
  SetBands(plugin);
  SetMode(plugin, filterMode, osMode);
}

std::vector<uint8_t> StateOf(HostedComponent& plugin) {
  uint32_t size = 0;
  EXPECT_EQ(plugin.GetProperty(kPvPropertyClassInfo, nullptr, &size), kPvNoErr);
  std::vector<uint8_t> state(size);
  EXPECT_EQ(plugin.GetProperty(kPvPropertyClassInfo, state.data(), &size), kPvNoErr);
  return state;
}

// Renders `in` (both channels the same) in whole blocks; the left output.
std::vector<float> Render(HostedComponent& plugin, const std::vector<float>& in) {
  std::vector<float> outL(in.size()), outR(in.size());
  for (size_t start = 0; start < in.size(); start += kBlock) {
    const float* ins[2] = {in.data() + start, in.data() + start};
    float* outs[2] = {outL.data() + start, outR.data() + start};
    EXPECT_EQ(plugin.RenderBlock(kBlock, ins, outs), kPvNoErr);
  }
  return outL;
}

// Sets the instance up to render with the settings arriving the row's way.
void Prepare(HostedComponent& plugin, Way way, int filterMode, int osMode) {
  ASSERT_EQ(plugin.OpenStatus(), kPvNoErr);
  if (way == kSetBeforeInitialize) SetBandsAndMode(plugin, filterMode, osMode);
  ASSERT_EQ(plugin.SetUpToRender(kBlock, kRate), kPvNoErr);
  switch (way) {
    case kSetBeforeInitialize: break;
    case kStateRestored: {
      HostedComponent source(PLENDOR_PLUGIN_PATH);
      ASSERT_EQ(source.SetUpToRender(kBlock, kRate), kPvNoErr);
      SetBandsAndMode(source, filterMode, osMode);
      const std::vector<uint8_t> state = StateOf(source);
      ASSERT_EQ(plugin.SetProperty(kPvPropertyClassInfo, state.data(), uint32_t(state.size())), kPvNoErr);
      break;
    }
    case kPresetRecalled: {
      const char name[] = "Master:Telephone";
      ASSERT_EQ(plugin.SetProperty(kPvPropertyFactoryPresetByName, name, uint32_t(std::strlen(name))), kPvNoErr);
      SetMode(plugin, filterMode, osMode);
      break;
    }
    case kChangedThenReset:
    case kEditedThenReset: {
      std::vector<float> noise(16 * kBlock);
      uint32_t seed = 5;
      for (float& v : noise) {
        seed = seed * 1664525u + 1013904223u;
        v = 0.5f * (float(seed >> 8) / float(1 << 23) - 1.0f);
      }
      if (way == kEditedThenReset) {
        // Each band edit in a FIR mode starts a crossfade to new impulses; the Reset comes
        // before it ends.
        SetMode(plugin, filterMode, osMode);
        Render(plugin, noise);
        SetBands(plugin);
      } else {
        Render(plugin, noise);
        SetBandsAndMode(plugin, filterMode, osMode);
        Render(plugin, std::vector<float>(noise.begin(), noise.begin() + 2 * kBlock));
      }
      ASSERT_EQ(plugin.Reset(), kPvNoErr);
      break;
    }
    default: SetBandsAndMode(plugin, filterMode, osMode); break;
  }
  if (way == kFilterBypassOn) {
    ASSERT_EQ(plugin.SetParameter(kFilterBypass, 1.0), kPvNoErr);
  }
  if (way == kHostBypassOn) {
    const uint32_t on = 1;
    ASSERT_EQ(plugin.SetProperty(kPvPropertyBypass, &on, sizeof on), kPvNoErr);
  }
}

TEST(RenderStartsAtItsSettings, AnImpulseAtTheStartIsAnsweredAsOneASecondLater) {
  ScopedUserDataHome home;
  const Way all[] = {kSetBeforeInitialize, kSetAfterInitialize, kStateRestored,
                     kPresetRecalled,      kChangedThenReset,   kEditedThenReset,
                     kFilterBypassOn,      kHostBypassOn};
  const Way some[] = {kSetAfterInitialize, kStateRestored, kEditedThenReset, kFilterBypassOn};
  struct Row {
    int filterMode, osMode;
    std::vector<Way> ways;
  };
  // "Zero Latency" every way at 1x, 2x and 4x; the FIR modes (minimum and linear phase)
  // show that they stay exact.
  const Row rows[] = {
      {0, 0, {std::begin(all), std::end(all)}},   {0, 1, {std::begin(all), std::end(all)}},
      {0, 2, {std::begin(all), std::end(all)}},   {1, 0, {std::begin(some), std::end(some)}},
      {1, 2, {std::begin(some), std::end(some)}}, {4, 0, {std::begin(some), std::end(some)}},
      {4, 2, {std::begin(some), std::end(some)}},
  };
  for (const Row& row : rows) {
    for (Way way : row.ways) {
      SCOPED_TRACE(std::string(Name(way)) + ", Filter Mode " + std::to_string(row.filterMode) + ", OS Mode " +
                   std::to_string(row.osMode));
      HostedComponent plugin(PLENDOR_PLUGIN_PATH);
      Prepare(plugin, way, row.filterMode, row.osMode);
      if (HasFatalFailure()) return;
      const size_t latency = size_t(testsupport::HostLatency(plugin));
      const size_t frames = ((kLate + kSpan + latency) / kBlock + 1) * kBlock;
      std::vector<float> in(frames, 0.0f);
      in[kEarly] = in[kLate] = 1.0f;
      const std::vector<float> out = Render(plugin, in);

      float worst = 0.0f, peak = 0.0f;
      for (size_t i = 0; i < kSpan; ++i) {
        worst = std::max(worst, std::fabs(out[kEarly + i] - out[kLate + i]));
        peak = std::max(peak, std::fabs(out[kLate + i]));
      }
      EXPECT_GT(peak, 0.1f);
      EXPECT_LE(worst, 1e-6f) << "the answer 5 ms in against the one a second in";

      if ((way == kFilterBypassOn || way == kHostBypassOn) && row.osMode == 0) {
        size_t differing = 0;
        for (size_t i = 0; i + latency < frames; ++i) differing += out[i + latency] != in[i];
        for (size_t i = 0; i < latency; ++i) differing += out[i] != 0.0f;
        EXPECT_EQ(differing, 0u) << "bypassed, the output is the input " << latency << " samples late";
      }
    }
  }
}

}  // namespace
