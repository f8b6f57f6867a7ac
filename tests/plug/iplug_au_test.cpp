// The framework base: the order in which it calls the plug-in's operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/plug/iplug_au.h"

namespace {

// The tests rely on these three parameters and two preset slots: the logged replays list three
// parameters, and pruning starts from two slots.
IPlugConfig SmallConfig() {
  IPlugConfig c;
  c.nParams = 3;
  c.nPresets = 2;
  c.channelIOStr = "1-1 2-2";
  c.plugHasUI = true;
  return c;
}

// Records every call the framework makes.
class RecordingPlug : public IPlugAU {
 public:
  // Every parameter gets the range 0..1 and the value 0.5 here, which the host-set test relies on
  // for its clamp and its previous value.
  RecordingPlug() : IPlugAU(SmallConfig(), InstanceInfo{}) {
    for (int i = 0; i < NParams(); ++i) GetParam(i)->InitDouble("p", 0.5, 0.0, 1.0, 0.01);
  }
  // The source numbers seen in these tests are 0 for initialise, 1 for the host, 2 for a restored
  // state and 3 for the editor.
  void HandleParamChange(int idx, int source, int) override {
    log.push_back("param " + std::to_string(idx) + " from " + std::to_string(source));
  }
  void ResetAudio() override { log.push_back("reset"); }
  void ClearAudioHistory() override { log.push_back("clear history"); }
  void OnParamReplayBegin(int source) override { log.push_back("replay from " + std::to_string(source)); }
  void OnParamReplayEnd(int source) override { log.push_back("replayed from " + std::to_string(source)); }
  void BypassChanged(bool on) override { log.push_back(on ? "bypass on" : "bypass off"); }
  int ReadState(const IByteChunk& chunk, int) override {
    log.push_back("read state");
    // An empty chunk reads as -1. UnserializeState then returns false and replays nothing.
    return chunk.Size() > 0 ? int(chunk.Size()) : -1;
  }
  // "Known" is identified as host 7, and any other name as 0.
  int IdentifyHostName(const char* name) override { return std::string(name) == "Known" ? 7 : 0; }
  std::vector<std::string> log;
};

class FakeHostLink : public IPlugHostLink {
 public:
  void ParameterChanged(int idx) override { changed.push_back(idx); }
  bool HasLatencyListener() const override { return listening; }
  void LatencyChanged() override { ++latencyNotices; }
  bool listening = false;
  int latencyNotices = 0;
  std::vector<int> changed;
};

TEST(IPlugAU, InitialiseReplaysEveryParameterThenResets) {
  RecordingPlug plug;
  plug.OnHostInitialize();
  // Initialisation wraps a replay of every parameter in the begin and end notices, and only then
  // resets and clears the history.
  EXPECT_EQ(plug.log, (std::vector<std::string>{"replay from 0", "param 0 from 0", "param 1 from 0", "param 2 from 0",
                                                "replayed from 0", "reset", "clear history"}));
}

TEST(IPlugAU, TheHostsResetClearsTheHistory) {
  RecordingPlug plug;
  plug.OnHostReset();
  EXPECT_EQ(plug.log, (std::vector<std::string>{"reset", "clear history"}));
}

TEST(IPlugAU, RestoredStateIsReplayedOnlyWhenItReads) {
  RecordingPlug plug;
  EXPECT_FALSE(plug.UnserializeState(IByteChunk(), 0));
  EXPECT_EQ(plug.log, (std::vector<std::string>{"read state"}));
  plug.log.clear();
  const char data[] = "state";
  EXPECT_TRUE(plug.UnserializeState(IByteChunk(data, sizeof data), 0));
  EXPECT_EQ(plug.log, (std::vector<std::string>{"read state", "replay from 2", "param 0 from 2", "param 1 from 2",
                                                "param 2 from 2", "replayed from 2"}));
}

// The audio plays on through these: their reset keeps the history.
TEST(IPlugAU, BypassAndOfflineResetOnlyOnAChange) {
  RecordingPlug plug;
  // Setting the state each already has logs nothing, and the repeated bypass at 324 is ignored
  // too. Only a bypass change calls BypassChanged; an offline change only resets.
  plug.SetBypassedFromHost(false);
  plug.SetRenderingOfflineFromHost(false);
  EXPECT_TRUE(plug.log.empty());
  plug.SetBypassedFromHost(true);
  plug.SetBypassedFromHost(true);
  plug.SetRenderingOfflineFromHost(true);
  EXPECT_EQ(plug.log, (std::vector<std::string>{"bypass on", "reset", "reset"}));
  EXPECT_TRUE(plug.GetBypassed());
  EXPECT_TRUE(plug.GetRenderingOffline());
}

TEST(IPlugAU, HostChangesAreConstrainedThenHandled) {
  RecordingPlug plug;
  // 7.0 is constrained to 1.0 and keeps 0.5 as the previous value. Index 3 is out of range, so it
  // is refused and logs nothing.
  EXPECT_TRUE(plug.SetParameterFromHost(1, 7.0, 0));
  EXPECT_EQ(plug.GetParam(1)->Value(), 1.0);
  EXPECT_EQ(plug.GetParam(1)->PreviousValue(), 0.5);
  EXPECT_FALSE(plug.SetParameterFromHost(3, 0.0, 0));
  EXPECT_EQ(plug.log, (std::vector<std::string>{"param 1 from 1"}));
}

TEST(IPlugAU, ChangesFromTheEditorTellTheHost) {
  RecordingPlug plug;
  FakeHostLink link;
  plug.SetHostLink(&link);
  // Both editor changes reach the host link and store the value. Only the one passed true calls
  // HandleParamChange, with source 3.
  plug.SetParameterFromUI(2, 0.25, false);
  plug.SetParameterFromUI(0, 1.0, true);
  EXPECT_EQ(link.changed, (std::vector<int>{2, 0}));
  EXPECT_EQ(plug.GetParam(2)->Value(), 0.25);
  EXPECT_EQ(plug.log, (std::vector<std::string>{"param 0 from 3"}));
}

// A value typed into a field is set as typed: the control's normalised value goes through
// the framework, which must not hand the plug-in its round trip a few ulps off.
TEST(IPlugAU, ATypedValueIsSetExactly) {
  struct Case {
    const char* what;
    double typed;
  } cases[] = {
      {"1k2 Hz", 1200.0}, {"9k Hz", 9000.0}, {"47k9 Hz", 47900.0}, {"33.3 Hz", 33.3}, {"10 Hz", 10.0},
  };
  for (const Case& k : cases) {
    RecordingPlug plug;
    plug.GetParam(0)->InitFrequency("Freq", 1000.0, 10.0, 48000.0, 0.001);
    // Begin records the typed 1200 Hz or other value for parameter 0. The normalised value that
    // follows is its round trip, so the exact typed value is stored instead of FromNormalized's
    // result.
    plug.BeginTypedValueFromUI(0, k.typed);
    plug.SendParameterValueFromUI(0, plug.GetParam(0)->ToNormalized(k.typed));
    plug.EndTypedValueFromUI();
    EXPECT_EQ(plug.GetParam(0)->Value(), k.typed) << k.what;
    EXPECT_EQ(plug.log, (std::vector<std::string>{"param 0 from 3"})) << k.what;
  }
  // Another value sent while typing (a control that snaps it), another parameter, or after
  // the typing: the normalised value as it is.
  RecordingPlug plug;
  IParam& freq = *plug.GetParam(0);
  freq.InitFrequency("Freq", 1000.0, 10.0, 48000.0, 0.001);
  plug.BeginTypedValueFromUI(0, 1200.0);
  // Any other normalised value while typing goes through FromNormalized and Constrain as usual.
  plug.SendParameterValueFromUI(0, 0.5);
  EXPECT_EQ(freq.Value(), freq.Constrain(freq.FromNormalized(0.5)));
  plug.SendParameterValueFromUI(1, freq.ToNormalized(1200.0));
  EXPECT_EQ(plug.GetParam(1)->Value(), plug.GetParam(1)->Constrain(freq.ToNormalized(1200.0)));
  plug.EndTypedValueFromUI();
  plug.SendParameterValueFromUI(0, freq.ToNormalized(1200.0));
  EXPECT_EQ(freq.Value(), freq.Constrain(freq.FromNormalized(freq.ToNormalized(1200.0))));
}

TEST(IPlugAU, LatencyIsRecordedAlwaysAndToldToListeners) {
  RecordingPlug plug;
  plug.SetLatency(256);  // no host link at all
  EXPECT_EQ(plug.GetLatency(), 256);
  FakeHostLink link;
  plug.SetHostLink(&link);
  // With a link whose HasLatencyListener is false, the latency is stored but no notice is sent.
  plug.SetLatency(512);
  EXPECT_EQ(plug.GetLatency(), 512);
  EXPECT_EQ(link.latencyNotices, 0);
  link.listening = true;
  plug.SetLatency(1024);
  EXPECT_EQ(plug.GetLatency(), 1024);
  EXPECT_EQ(link.latencyNotices, 1);
}

TEST(IPlugAU, HostIsIdentifiedOnce) {
  RecordingPlug plug;
  EXPECT_EQ(plug.GetHost(), kHostNotIdentified);
  plug.SetHost("Known", 0x010203);
  // Only the first SetHost takes effect; this second call changes neither the id, the name nor the
  // version.
  plug.SetHost("Other", 5);
  EXPECT_EQ(plug.GetHost(), 7);
  EXPECT_EQ(plug.GetHostName(), "Known");
  EXPECT_EQ(plug.GetHostVersion(), 0x010203);
}

TEST(IPlugAU, UninitialisedPresetSlotsArePruned) {
  RecordingPlug plug;
  ASSERT_EQ(plug.NPresets(), 2);
  // Only slot 1 is marked initialised, so pruning drops slot 0 and the former slot 1 moves to
  // index 0.
  plug.GetPreset(1)->initialized = true;
  plug.PruneUninitializedPresets();
  ASSERT_EQ(plug.NPresets(), 1);
  EXPECT_TRUE(plug.GetPreset(0)->initialized);
}

TEST(IPlugAU, ProcessConvertsThroughDoublesAndRefusesOversizeBlocks) {
  struct Doubler : RecordingPlug {
    void ProcessAudio(double** in, double** out, int n) override {
      for (int c = 0; c < NOutChansConnected(); ++c)
        for (int i = 0; i < n; ++i) out[c][i] = 2.0 * in[c][i];
    }
  } plug;
  // With a block size of 4, a 4-sample call passes float buffers through the double ProcessAudio
  // and back. A 5-sample call is refused.
  plug.SetBlockSize(4);
  plug.OnHostInitialize();
  float l[4] = {1, 2, 3, 4}, r[4] = {-1, -2, -3, -4};
  const float* in[2] = {l, r};
  float ol[5] = {}, orr[5] = {};
  float* out[2] = {ol, orr};
  EXPECT_TRUE(plug.ProcessBuffers(in, out, 4));
  EXPECT_EQ(ol[3], 8.0f);
  EXPECT_EQ(orr[0], -2.0f);
  EXPECT_FALSE(plug.ProcessBuffers(in, out, 5));
}

}  // namespace
