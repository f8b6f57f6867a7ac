// The undo history as the editor drives it: changes arrive through the framework's
// set-from-editor operation, commands through the handler.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/param_ids.h"
#include "core/plendor_v4.h"
#include "core/ui_command.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr double kTol = 1e-9;  // a value through the normalised form and back

// Counts the handler's runs by source, and what it was asked with.
class CountingPlendor : public PlendorV4 {
 public:
  CountingPlendor() : PlendorV4(InstanceInfo{}) {}
  void HandleParamChange(int index, int source, int sampleOffset) override {
    calls.push_back({index, source});
    PlendorV4::HandleParamChange(index, source, sampleOffset);
  }
  std::vector<std::pair<int, int>> calls;
};

class HostLink : public IPlugHostLink {
 public:
  void ParameterChanged(int idx) override { changed.push_back(idx); }
  bool HasLatencyListener() const override { return false; }
  void LatencyChanged() override {}
  std::vector<int> changed;
};

constexpr int kBand = 2;  // a peak band, off by default
const int kGain = BandParamIndex(kFilter_Gain, kBand);
const int kFreq = BandParamIndex(kFilter_Freq, kBand);
const int kType = BandParamIndex(kFilter_Type, kBand);
const int kActive = BandParamIndex(kFilter_Active, kBand);

class UndoHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    plug = std::make_unique<CountingPlendor>();
    plug->SetHostLink(&host);
    ASSERT_TRUE(plug->OnHostInitialize());
    plug->calls.clear();
  }

  double Value(int index) const {
    const IParam* p = plug->GetParam(index);
    return p ? p->Value() : std::nan("");
  }
  // A control of the editor moves the parameter to `value`.
  void Edit(int index, double value) {
    plug->SetParameterFromUI(index, plug->GetParam(index)->ToNormalized(value), true);
  }
  void Command(int code) { plug->HandleParamChange(code, kFromEditor, 0); }
  // One mouse gesture on a knob: changes, then the mouse-up.
  void Drag(int index, std::vector<double> values) {
    for (double v : values) Edit(index, v);
    plug->GestureEnd();
  }

  testsupport::ScopedUserDataHome home;
  HostLink host;
  std::unique_ptr<CountingPlendor> plug;
};

TEST_F(UndoHistory, DragOfAKnobIsOneEntryFromTheValueBeforeToTheValueAtItsEnd) {
  Drag(kGain, {1.25, 3.5, 6.0});
  ASSERT_EQ(plug->UndoCount(), 1);
  EXPECT_EQ(plug->UndoPosition(), 1);
  EXPECT_EQ(plug->UndoEntryAt(0).first, kGain);
  EXPECT_EQ(plug->UndoEntryAt(0).second, -1);
  EXPECT_NEAR(plug->UndoEntryAt(0).firstOld, 0.0, kTol);
  EXPECT_NEAR(plug->UndoEntryAt(0).firstNew, 6.0, kTol);

  plug->calls.clear();
  host.changed.clear();
  Command(kCmdUndo);
  EXPECT_NEAR(Value(kGain), 0.0, kTol);
  EXPECT_EQ(plug->Cache().bandGain[kBand], 0.0);  // the handler followed
  EXPECT_EQ(host.changed, std::vector<int>{kGain});
  EXPECT_EQ(plug->calls, (std::vector<std::pair<int, int>>{{kCmdUndo, kFromEditor}, {kGain, kFromEditor}}));
  EXPECT_EQ(plug->UndoPosition(), 0);
  EXPECT_FALSE(plug->CanUndo());
  EXPECT_TRUE(plug->CanRedo());

  Command(kCmdRedo);
  EXPECT_NEAR(Value(kGain), 6.0, kTol);
  EXPECT_EQ(plug->Cache().bandGain[kBand], 6.0);
  EXPECT_EQ(plug->UndoPosition(), 1);
  EXPECT_EQ(plug->UndoCount(), 1);  // undo and redo never add entries
  EXPECT_TRUE(plug->CanUndo());
  EXPECT_FALSE(plug->CanRedo());
}

TEST_F(UndoHistory, MouseUpBetweenTwoDragsMakesTwoEntries) {
  Drag(kGain, {1.0, 2.0});
  Drag(kGain, {4.0, 5.0});
  ASSERT_EQ(plug->UndoCount(), 2);
  EXPECT_NEAR(plug->UndoEntryAt(1).firstOld, 2.0, kTol);
  EXPECT_NEAR(plug->UndoEntryAt(1).firstNew, 5.0, kTol);
  Command(kCmdUndo);
  EXPECT_NEAR(Value(kGain), 2.0, kTol);
  Command(kCmdUndo);
  EXPECT_NEAR(Value(kGain), 0.0, kTol);
}

TEST_F(UndoHistory, SteppedParametersNeverMerge) {
  // A band's type menu (enumeration) and the editor width (integer), clicked three times
  // without a mouse-up in between.
  const struct {
    int index;
    double values[3];
  } cases[] = {{kType, {3, 5, 8}}, {kGuiWidth, {900, 1000, 1100}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    Command(kCmdClearUndo);
    const double before = Value(c.index);
    for (double v : c.values) Edit(c.index, v);
    ASSERT_EQ(plug->UndoCount(), 3);
    for (int i = 2; i >= 0; --i) {
      EXPECT_EQ(Value(c.index), c.values[i]);
      Command(kCmdUndo);
    }
    EXPECT_EQ(Value(c.index), before);
  }
}

TEST_F(UndoHistory, KeepsTheLast255ChangesAndUndoStopsThere) {
  // "DBOffset" is real: a mouse-up between the changes keeps them apart.
  std::vector<double> values{Value(kDBOffset)};
  for (int k = 1; k <= 300; ++k) {
    Drag(kDBOffset, {-30.0 + 0.2 * k});
    values.push_back(Value(kDBOffset));
  }
  ASSERT_EQ(plug->UndoCount(), 255);
  EXPECT_EQ(plug->UndoPosition(), 255);
  EXPECT_NEAR(plug->UndoEntryAt(0).firstOld, values[45], kTol);
  EXPECT_NEAR(plug->UndoEntryAt(0).firstNew, values[46], kTol);
  for (int n = 1; n <= 255; ++n) {
    ASSERT_TRUE(plug->CanUndo()) << n;
    Command(kCmdUndo);
    ASSERT_NEAR(Value(kDBOffset), values[300 - n], kTol) << n;
  }
  EXPECT_FALSE(plug->CanUndo());
  plug->calls.clear();
  Command(kCmdUndo);  // the 256th
  EXPECT_NEAR(Value(kDBOffset), values[45], kTol);
  EXPECT_EQ(plug->calls.size(), 1u);  // only the command itself
  EXPECT_EQ(plug->UndoPosition(), 0);
  EXPECT_EQ(plug->UndoCount(), 255);
}

TEST_F(UndoHistory, RecordingAllocatesNothingOnceItsStorageIsReserved) {
  IParam* type = plug->GetParam(kType);
  testsupport::AllocationGuard guard;
  for (int k = 0; k < 300; ++k) {
    type->Set(k % 2 ? 4.0 : 6.0);
    plug->RecordChange(kType, -1);
  }
  EXPECT_EQ(guard.Count(), 0u);
  EXPECT_EQ(plug->UndoCount(), 255);
}

TEST_F(UndoHistory, ANewChangeDropsTheUndoneChanges) {
  for (int k = 0; k < 255; ++k) Edit(kType, k % 2 ? 4 : 6);
  ASSERT_EQ(plug->UndoCount(), 255);
  for (int k = 0; k < 5; ++k) Command(kCmdUndo);
  ASSERT_EQ(plug->UndoPosition(), 250);
  ASSERT_TRUE(plug->CanRedo());

  Edit(kType, 9);
  EXPECT_EQ(plug->UndoCount(), 250);
  EXPECT_EQ(plug->UndoPosition(), 250);
  EXPECT_FALSE(plug->CanRedo());
  EXPECT_EQ(plug->UndoEntryAt(249).first, kType);
  EXPECT_EQ(plug->UndoEntryAt(249).firstNew, 9.0);
  Command(kCmdRedo);
  EXPECT_EQ(Value(kType), 9.0);

  Command(kCmdUndo);
  EXPECT_EQ(Value(kType), plug->UndoEntryAt(249).firstOld);
}

TEST_F(UndoHistory, RecordsEveryEditorChangeButTheSolosAndTheDisplayRange) {
  std::set<int> excluded{kFScale, kFOffset, kGScale, kEQScale, kLargeScope, kGOffset};
  for (int b = 0; b < kNumBands; ++b) excluded.insert(20 + 8 * b);
  for (int i = 0; i < kNumParams; ++i) {
    SCOPED_TRACE(i);
    const IParam* p = plug->GetParam(i);
    const double target = p->GetNormalized() < 0.5 ? 1.0 : 0.0;
    const double value = p->Value();
    const int before = plug->UndoCount();
    plug->SetParameterFromUI(i, target, true);
    plug->GestureEnd();
    ASSERT_NE(p->Value(), value);  // a real change, taken
    EXPECT_EQ(plug->UndoCount() - before, excluded.count(i) ? 0 : 1);
    // Back through the host (not recorded), so that no FIR mode slows the rest down.
    plug->SetParameterFromHost(i, value, 0);
  }
}

TEST_F(UndoHistory, HostChangesAndReplaysAreNeverRecorded) {
  plug->SetParameterFromHost(kGain, 4.0, 0);
  plug->SetParameterFromHost(kDBOffset, 3.0, 0);
  plug->SetParameterFromHost(kType, 5.0, 0);
  EXPECT_EQ(plug->Cache().bandGain[kBand], 4.0);  // taken
  plug->GetParam(kGain)->Set(2.0);
  for (int source : {int(kFromInitialize), int(kFromStateRestore), int(kFromHost), 7}) {
    plug->HandleParamChange(kGain, source, 0);
  }
  EXPECT_TRUE(plug->OnHostInitialize());
  EXPECT_EQ(plug->UndoCount(), 0);
  EXPECT_EQ(plug->UndoPosition(), 0);
}

TEST_F(UndoHistory, UndoAndRedoOfAnEmptyHistoryDoNothing) {
  Edit(kGain, 2.0);
  Command(kCmdClearUndo);
  plug->calls.clear();
  host.changed.clear();
  Command(kCmdUndo);
  Command(kCmdRedo);
  EXPECT_EQ(plug->calls, (std::vector<std::pair<int, int>>{{kCmdUndo, kFromEditor}, {kCmdRedo, kFromEditor}}));
  EXPECT_TRUE(host.changed.empty());
  EXPECT_EQ(Value(kGain), 2.0);
  EXPECT_EQ(plug->UndoCount(), 0);
}

TEST_F(UndoHistory, ClearEmptiesItAndEveryPreviousValueBecomesTheValue) {
  Edit(kGain, 2.0);
  Edit(kType, 7);
  Command(kCmdUndo);
  ASSERT_TRUE(plug->CanUndo() && plug->CanRedo());
  Command(kCmdClearUndo);
  EXPECT_EQ(plug->UndoCount(), 0);
  EXPECT_EQ(plug->UndoPosition(), 0);
  EXPECT_FALSE(plug->CanUndo());
  EXPECT_FALSE(plug->CanRedo());
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_EQ(plug->GetParam(i)->PreviousValue(), plug->GetParam(i)->Value()) << i;

  // The next change starts from the value the parameter has now.
  Edit(kGain, 5.0);
  ASSERT_EQ(plug->UndoCount(), 1);
  EXPECT_NEAR(plug->UndoEntryAt(0).firstOld, 2.0, kTol);
}

TEST_F(UndoHistory, ClearingAnEmptyHistoryLeavesThePreviousValues) {
  plug->SetParameterFromHost(kGain, 4.0, 0);
  ASSERT_EQ(plug->GetParam(kGain)->PreviousValue(), 0.0);
  Command(kCmdClearUndo);
  EXPECT_EQ(plug->GetParam(kGain)->PreviousValue(), 0.0);
  EXPECT_EQ(Value(kGain), 4.0);
}

TEST_F(UndoHistory, ApplyingTheCurrentValueRunsNothing) {
  Edit(kGain, 3.0);
  plug->calls.clear();
  host.changed.clear();
  plug->ApplyValue(kGain, Value(kGain));
  plug->ApplyValue(-1, 1.0);
  EXPECT_TRUE(plug->calls.empty());
  EXPECT_TRUE(host.changed.empty());
}

TEST_F(UndoHistory, UndoneValuesReachTheEngineCache) {
  Edit(kType, 4);
  Edit(kGain, 2.0);
  Command(kCmdUndo);
  Command(kCmdUndo);
  EXPECT_EQ(Value(kType), 0.0);
  EXPECT_NEAR(Value(kGain), 0.0, kTol);
  EXPECT_EQ(plug->Cache().bandType[kBand], 0);
}

// Turning a knob of a band that is off switches the band on: two entries.
class UndoWithEditor : public UndoHistory {
 protected:
  void SetUp() override {
    UndoHistory::SetUp();
    ASSERT_TRUE(testsupport::OpenEditorWithRecordingGraphics(*plug, shown));
  }
  std::vector<testsupport::ShownMessageBox> shown;
};

TEST_F(UndoWithEditor, AutomaticActivationIsItsOwnEntry) {
  ASSERT_EQ(Value(kActive), 0.0);
  plug->SetLastTouchedParamIdx(kGain);
  Edit(kGain, 3.0);
  plug->GestureEnd();
  EXPECT_EQ(plug->Cache().bandActive[kBand], 1);
  EXPECT_EQ(Value(kActive), 1.0);
  ASSERT_EQ(plug->UndoCount(), 2);
  EXPECT_EQ(plug->UndoEntryAt(0).first, kGain);
  EXPECT_NEAR(plug->UndoEntryAt(0).firstNew, 3.0, kTol);
  EXPECT_EQ(plug->UndoEntryAt(1).first, kActive);
  EXPECT_EQ(plug->UndoEntryAt(1).firstOld, 0.0);
  EXPECT_EQ(plug->UndoEntryAt(1).firstNew, 1.0);

  // The undo button is what the pointer hit last.
  plug->SetLastTouchedParamIdx(-1);
  Command(kCmdUndo);
  EXPECT_EQ(Value(kActive), 0.0);
  EXPECT_EQ(plug->Cache().bandActive[kBand], 0);
  Command(kCmdUndo);
  EXPECT_NEAR(Value(kGain), 0.0, kTol);
  EXPECT_EQ(Value(kActive), 0.0);
  EXPECT_EQ(plug->Cache().bandActive[kBand], 0);
  EXPECT_EQ(plug->UndoCount(), 2);

  Command(kCmdRedo);
  Command(kCmdRedo);
  EXPECT_NEAR(Value(kGain), 3.0, kTol);
  EXPECT_EQ(plug->Cache().bandActive[kBand], 1);
}

TEST_F(UndoWithEditor, AKnobThatIsNotTheOneOperatedDoesNotActivate) {
  plug->SetLastTouchedParamIdx(kFreq);
  Edit(kGain, 3.0);
  EXPECT_EQ(plug->Cache().bandActive[kBand], 0);
  EXPECT_EQ(plug->UndoCount(), 1);
}

// The gain field was the last control operated, but the change comes from elsewhere: the
// host, a restored state or a recalled preset sets exactly what it carries.
TEST_F(UndoWithEditor, OnlyTheEditorsOwnChangeActivates) {
  PlendorV4 source{InstanceInfo{}};
  source.GetParam(kGain)->Set(4.0);
  IByteChunk state;
  ASSERT_TRUE(source.SerializeState(state));
  const struct {
    const char* way;
    std::function<void()> change;
  } ways[] = {
      {"host", [&] { plug->SetParameterFromHost(kGain, 5.0, 0); }},
      {"state", [&] { ASSERT_TRUE(plug->UnserializeState(state, 0)); }},
      {"preset slot", [&] { plug->RecallPresetAsBrowser(*plug->Presets().mFactory[0], false); }},  // Init: gain 0
  };
  for (const auto& w : ways) {
    plug->SetLastTouchedParamIdx(kGain);
    w.change();
    EXPECT_EQ(Value(kActive), 0.0) << w.way;
    EXPECT_EQ(plug->Cache().bandActive[kBand], 0) << w.way;
  }
}

// A drag of a band handle on the display: gain and frequency as one entry.
TEST_F(UndoHistory, TwoParameterDragIsOneEntryAndUndoRestoresBoth) {
  const double freq0 = Value(kFreq);
  const double steps[][2] = {{1.0, 600.0}, {2.5, 700.0}, {4.0, 800.0}};
  for (const auto& s : steps) {
    plug->SetParamFromUi(kGain, false, s[0]);
    plug->SetParamFromUi(kFreq, false, s[1]);
    plug->RecordChange(kGain, kFreq);
  }
  plug->GestureEnd();
  ASSERT_EQ(plug->UndoCount(), 1);
  EXPECT_EQ(plug->UndoEntryAt(0).second, kFreq);
  EXPECT_EQ(plug->UndoEntryAt(0).secondOld, freq0);
  EXPECT_EQ(plug->UndoEntryAt(0).secondNew, 800.0);
  // Exactly: an exponential parameter's trip through its normalised form would land a few
  // ulps beside the value, which a host then sees as a change.
  Command(kCmdUndo);
  EXPECT_EQ(Value(kGain), 0.0);
  EXPECT_EQ(Value(kFreq), freq0);
  EXPECT_NEAR(plug->Cache().bandFreq[kBand], freq0, 1e-3);
  Command(kCmdRedo);
  EXPECT_EQ(Value(kGain), 4.0);
  EXPECT_EQ(Value(kFreq), 800.0);
}

// A modifier pressed or released mid-drag changes which parameters move: the pair
// changes, and so does the entry, so that every undo restores values that were changed.
TEST_F(UndoHistory, ADragWhosePairChangesStartsANewEntry) {
  const double freq0 = Value(kFreq);
  plug->SetParamFromUi(kGain, false, 2.0);
  plug->RecordChange(kGain, -1);  // gain only (control held)
  plug->SetParamFromUi(kGain, false, 3.0);
  plug->SetParamFromUi(kFreq, false, 900.0);
  plug->RecordChange(kGain, kFreq);  // control released
  plug->SetParamFromUi(kFreq, false, 950.0);
  plug->RecordChange(-1, kFreq);  // frequency only (alt held)
  plug->SetParamFromUi(kFreq, false, 990.0);
  plug->RecordChange(-1, kFreq);
  plug->GestureEnd();
  ASSERT_EQ(plug->UndoCount(), 3);
  EXPECT_NEAR(plug->UndoEntryAt(2).secondOld, 900.0, kTol);
  EXPECT_EQ(plug->UndoEntryAt(2).secondNew, 990.0);

  Command(kCmdUndo);
  EXPECT_NEAR(Value(kFreq), 900.0, 1e-9 * 900.0);
  Command(kCmdUndo);
  EXPECT_NEAR(Value(kGain), 2.0, kTol);
  EXPECT_NEAR(Value(kFreq), freq0, 1e-9 * freq0);
  Command(kCmdUndo);
  EXPECT_NEAR(Value(kGain), 0.0, kTol);
  EXPECT_NEAR(Value(kFreq), freq0, 1e-9 * freq0);
}

// Applying the loudness-matching gain changes two parameters: two entries.
TEST_F(UndoHistory, LoudnessMatchApplyRecordsTheGainAndTheModeOff) {
  Drag(kLevmatchLiteGain, {2.5});
  Edit(kLevmatchLiteMode, 1);  // "fast"
  // The host boosts 1 kHz by 6 dB: the matcher hears the output louder than the input.
  plug->SetParameterFromHost(kFreq, 1000.0, 0);
  plug->SetParameterFromHost(kGain, 6.0, 0);
  plug->SetParameterFromHost(kActive, 1.0, 0);
  const int frames = plug->GetBlockSize();
  const size_t count = static_cast<size_t>(frames);
  std::vector<float> in(count), out0(count), out1(count);
  const float* ins[] = {in.data(), in.data()};
  float* outs[] = {out0.data(), out1.data()};
  long n = 0;
  for (int block = 0; block < 200; ++block) {
    for (float& s : in) s = float(0.25 * std::sin(2.0 * M_PI * 1000.0 * double(n++) / plug->GetSampleRate()));
    ASSERT_TRUE(plug->ProcessBuffers(ins, outs, frames));
  }
  const double matched = plug->Matcher().MatchedDifference();
  ASSERT_LT(matched, -3.0);
  ASSERT_EQ(plug->UndoCount(), 2);

  Command(kCmdLevmatchApply);
  EXPECT_EQ(Value(kLevmatchLiteMode), 0.0);
  ASSERT_EQ(plug->UndoCount(), 4);
  EXPECT_EQ(plug->UndoEntryAt(2).first, kLevmatchLiteGain);
  EXPECT_NEAR(plug->UndoEntryAt(2).firstOld, 2.5, kTol);
  EXPECT_EQ(plug->UndoEntryAt(2).firstNew, matched);
  EXPECT_EQ(Value(kLevmatchLiteGain), matched);
  EXPECT_EQ(plug->UndoEntryAt(3).first, kLevmatchLiteMode);
  EXPECT_EQ(plug->UndoEntryAt(3).firstOld, 1.0);
  EXPECT_EQ(plug->UndoEntryAt(3).firstNew, 0.0);

  Command(kCmdUndo);
  EXPECT_EQ(Value(kLevmatchLiteMode), 1.0);
  EXPECT_EQ(plug->Cache().levmatchMode, 1);
  Command(kCmdUndo);
  EXPECT_NEAR(Value(kLevmatchLiteGain), 2.5, kTol);
}

TEST_F(UndoHistory, LoudnessMatchApplyWhileOffRecordsTheGainOnly) {
  Drag(kLevmatchLiteGain, {-4.0});
  Command(kCmdLevmatchApply);
  ASSERT_EQ(plug->UndoCount(), 2);
  EXPECT_EQ(Value(kLevmatchLiteGain), 0.0);
  EXPECT_NEAR(plug->UndoEntryAt(1).firstOld, -4.0, kTol);
  Command(kCmdUndo);
  EXPECT_NEAR(Value(kLevmatchLiteGain), -4.0, kTol);
}

}  // namespace
