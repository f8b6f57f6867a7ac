// The load command for recordings: the path waits one idle tick, is analysed on the
// second, and the result text is shown titled with the path.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "analysis/curve_file.h"
#include "analysis/recording_analysis.h"
#include "tests/curves/curve_fixture.h"

namespace {

using curvetest::HostedMenuPlug;

// The reference a recording gives, computed without the plug-in.
ReferenceSpectrum ExpectedFrom(const std::string& path, const ReferenceSpectrum& start) {
  // Starts from the given curve, so the expected reference is what the recording makes of the
  // plug's current one.
  ReferenceSpectrum curve = start;
  std::string text;
  auto analyser = AnalyseRecording(path.c_str(), text);
  EXPECT_NE(analyser, nullptr) << text;
  // On a failed analysis the start curve is returned unchanged, after the failure is reported.
  if (analyser) {
    EXPECT_TRUE(ApplyRecordingToReference(*analyser, curve));
  }
  return curve;
}

// Loads host->loadPath as a reference and expects it refused: one box titled with the path,
// saying `text`, and the reference left as `before`.
void ExpectRefused(HostedMenuPlug& host, const char* text, const ReferenceSpectrum& before) {
  // Callers set loadPath before calling; path refers to it, so it names the file of this load.
  const std::string& path = host->loadPath;
  // Cleared so the size check counts only the box of this load.
  host.shown.clear();
  host.Command(kCmdLoadReference);
  // Two ticks: the one that starts the wait and the one that analyses.
  host->IdleTick();
  host->IdleTick();
  ASSERT_EQ(host.shown.size(), 1u) << path;
  EXPECT_EQ(host.shown[0].text, text) << path;
  EXPECT_EQ(host.shown[0].title, path) << path;
  EXPECT_EQ(host->ReferenceResultText(), text) << path;
  EXPECT_EQ(EncodeCurveFile(host->Reference()), EncodeCurveFile(before)) << path;
}

TEST(ReferenceCommands, AWavPathIsAnalysedOnTheSecondIdleTick) {
  HostedMenuPlug host;
  ASSERT_TRUE(host.OpenEditor());
  host->loadPath = host.files / "take.wav";
  curvetest::WriteFloatWav(host->loadPath, curvetest::TestAudio(2, 40000, 44100), 44100);
  const ReferenceSpectrum before = host->Reference();
  const ReferenceSpectrum expected = ExpectedFrom(host->loadPath, before);
  // Guards the test: were the recording to leave the curve as it was, the checks below could not
  // tell an analysis from none.
  ASSERT_NE(EncodeCurveFile(expected), EncodeCurveFile(before));

  host.Command(kCmdLoadReference);
  EXPECT_EQ(EncodeCurveFile(host->Reference()), EncodeCurveFile(before)) << "analysed by the command";
  host->IdleTick();
  EXPECT_EQ(EncodeCurveFile(host->Reference()), EncodeCurveFile(before)) << "analysed on the first tick";
  EXPECT_TRUE(host.shown.empty());
  host->IdleTick();
  EXPECT_EQ(EncodeCurveFile(host->Reference()), EncodeCurveFile(expected));
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Success!");
  EXPECT_EQ(host.shown[0].title, host->loadPath);
  // A third tick shows no second box, so the load is done once and not repeated.
  host->IdleTick();
  EXPECT_EQ(host.shown.size(), 1u) << "the state did not return to idle";
}

TEST(ReferenceCommands, ARepeatedCommandStillWaitsOneTick) {
  HostedMenuPlug host;
  ASSERT_TRUE(host.OpenEditor());
  host->loadPath = host.files / "take.wav";
  curvetest::WriteFloatWav(host->loadPath, curvetest::TestAudio(1, 5000, 48000), 48000);
  host.Command(kCmdLoadReference);
  host->IdleTick();
  // A second command while the first waits starts the wait over: the tick after it still shows
  // nothing, the next one analyses, and one box is shown, not two.
  host.Command(kCmdLoadReference);
  host->IdleTick();
  EXPECT_TRUE(host.shown.empty());
  host->IdleTick();
  EXPECT_EQ(host.shown.size(), 1u);
}

TEST(ReferenceCommands, OtherExtensionsDoNothing) {
  HostedMenuPlug host;
  ASSERT_TRUE(host.OpenEditor());
  const ReferenceSpectrum before = host->Reference();
  // A directory named like a recording, so that dir.wav/take tests the file's own name, not a
  // folder's.
  ASSERT_EQ(mkdir((host.files / "dir.wav").c_str(), 0700), 0);
  const auto audio = curvetest::TestAudio(1, 20000, 48000);
  // Each name gets a valid float WAV, so any refusal comes from the name: the match is
  // case-sensitive, and .aif, .wave, .bak and no extension are not taken.
  for (const char* name : {"take.WAV", "take.aif", "take.Wav", "take.wave", "take", "dir.wav/take", "take.ref.bak"}) {
    const std::string path = host.files / name;
    curvetest::WriteFloatWav(path, audio, 48000);
    host->loadPath = path;
    host.Command(kCmdLoadReference);
    // Three ticks, one more than a load needs; shown is not cleared between names, so it must stay
    // empty for all of them.
    for (int tick = 0; tick < 3; ++tick) host->IdleTick();
    EXPECT_TRUE(host.shown.empty()) << name;
    EXPECT_EQ(EncodeCurveFile(host->Reference()), EncodeCurveFile(before)) << name;
  }
}

TEST(ReferenceCommands, NothingWithoutGraphicsOrPath) {
  HostedMenuPlug host;
  const ReferenceSpectrum before = host->Reference();
  host->loadPath = host.files / "take.wav";
  curvetest::WriteFloatWav(host->loadPath, curvetest::TestAudio(1, 20000, 48000), 48000);
  // A command given before the editor opens is dropped, not kept for later, and an empty path does
  // nothing.
  host.Command(kCmdLoadReference);  // no editor yet
  ASSERT_TRUE(host.OpenEditor());
  for (int tick = 0; tick < 3; ++tick) host->IdleTick();
  EXPECT_TRUE(host.shown.empty());
  host->loadPath.clear();
  host.Command(kCmdLoadReference);
  for (int tick = 0; tick < 3; ++tick) host->IdleTick();
  EXPECT_TRUE(host.shown.empty());
  EXPECT_EQ(EncodeCurveFile(host->Reference()), EncodeCurveFile(before));
}

TEST(ReferenceCommands, AnAiffPathIsAnalysedLikeTheSameSamplesInAWav) {
  HostedMenuPlug host;
  ASSERT_TRUE(host.OpenEditor());
  const std::string wav = host.files / "take.wav";
  curvetest::WriteFloatWav(wav, curvetest::TestAudio(2, 30000, 32000), 32000);
  host->loadPath = host.files / "take.aiff";
  // Float samples in an AIFC container (sox rounds them to 32-bit integers on the way);
  // the reader goes by the content, not the name.
  const std::string aifc = host.files / "take.aifc";
  // sox picks the output format from the name, so it writes .aifc and the file is then renamed to
  // .aiff.
  ASSERT_EQ(system(("sox '" + wav + "' -e floating-point -b 32 '" + aifc + "' && mv '" + aifc + "' '" +
                    host->loadPath + "'").c_str()),
            0);
  // The expected curve comes from the float WAV; the rounding to 32-bit integers is why values are
  // compared within a relative 1e-6 while frequencies must match exactly.
  const ReferenceSpectrum expected = ExpectedFrom(wav, host->Reference());
  host.Command(kCmdLoadReference);
  host->IdleTick();
  host->IdleTick();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Success!");
  EXPECT_EQ(host.shown[0].title, host->loadPath);
  const ReferenceSpectrum& got = host->Reference();
  EXPECT_EQ(got.mFrequencies, expected.mFrequencies);
  ASSERT_EQ(got.mValues.size(), expected.mValues.size());
  for (size_t i = 0; i < got.mValues.size(); ++i)
    EXPECT_NEAR(got.mValues[i], expected.mValues[i], 1e-6 * expected.mValues[i]) << "band " << i;
}

TEST(ReferenceCommands, AFailedAnalysisShowsItsTextAndKeepsTheReference) {
  HostedMenuPlug host;
  ASSERT_TRUE(host.OpenEditor());
  const ReferenceSpectrum before = host->Reference();
  const struct {
    const char* name;
    int channels;
    int frames;
    const char* text;
  } cases[] = {
      {"three.wav", 3, 20000, "Error: channel count > 2!"},
      {"empty.wav", 1, 0, "Error: no frames detected!"},
      {"missing.wav", -1, 0, "Error: no such file or folder!"},
  };
  for (const auto& c : cases) {
    host->loadPath = host.files / c.name;
    if (c.channels > 0) curvetest::WriteFloatWav(host->loadPath, curvetest::TestAudio(c.channels, c.frames, 44100), 44100);
    ExpectRefused(host, c.text, before);
  }
}

// The text shown is the outcome's: a recording whose curve is refused never says "Success!".
TEST(ReferenceCommands, TheResultTextFollowsTheOutcome) {
  HostedMenuPlug host;
  ASSERT_TRUE(host.OpenEditor());
  std::vector<double> f, v;
  curvetest::TestCurve(f, v);
  const std::string start = host.files / "start.ref";
  curvetest::WriteBytes(start, curvetest::EncodeRef(f, v, curvetest::kPoints));
  // A reference is read from a .ref file first, so that a refused load has a non-default curve to
  // keep.
  ASSERT_TRUE(host->ReadReferenceFile(start.c_str()));
  const ReferenceSpectrum before = host->Reference();
  const struct {
    const char* name;
    uint32_t rate;
    int channel, frame;  // the sample made not a number; -1: none
    const char* text;
  } cases[] = {
      {"nan.wav", 48000, 1, 30000, "Error: samples that are not numbers!"},
      {"onehz.wav", 1, -1, 0, "Error: sample rate too low for any band!"},
  };
  for (const auto& c : cases) {
    host->loadPath = host.files / c.name;
    auto audio = curvetest::TestAudio(2, 48000, 48000);
    // One sample, channel 1 at frame 30000, is made NaN; the rest stay valid.
    if (c.channel >= 0) audio[size_t(c.channel)][size_t(c.frame)] = std::nanf("");
    // The onehz case writes a one-hertz rate into the header.
    curvetest::WriteFloatWav(host->loadPath, audio, c.rate);
    ExpectRefused(host, c.text, before);
  }
}

// A named pipe is refused at once with the reason; nothing waits for a writer. Should the
// open block after all, a writer arrives after a while, so that the test fails instead of
// hanging.
TEST(ReferenceCommands, ANamedPipeIsRefusedWithoutWaiting) {
  HostedMenuPlug host;
  ASSERT_TRUE(host.OpenEditor());
  const ReferenceSpectrum before = host->Reference();
  host->loadPath = host.files / "x.wav";
  // A FIFO with a .wav name passes the name check, so the refusal has to come from the kind of
  // file.
  ASSERT_EQ(mkfifo(host->loadPath.c_str(), 0600), 0);
  std::atomic<bool> done{false};
  bool writerCame = false;
  std::thread watchdog([&] {
    // Up to 100 sleeps of 50 ms, about five seconds; done ends the wait early.
    for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (done) return;
    writerCame = true;
    // Opening the FIFO for writing releases a reader blocked in its own open; writerCame is set
    // first so the attempt is recorded.
    const int fd = open(host->loadPath.c_str(), O_WRONLY);
    if (fd >= 0) close(fd);
  });
  host.Command(kCmdLoadReference);
  host->IdleTick();
  host->IdleTick();
  // done is set only after both ticks, so a load that returned without blocking lets the watchdog
  // stop at its next check.
  done = true;
  watchdog.join();
  EXPECT_FALSE(writerCame) << "the load waited for a writer";
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].title, host->loadPath);
  EXPECT_EQ(host.shown[0].text, "Error: it is not a regular file!");
  EXPECT_EQ(EncodeCurveFile(host->Reference()), EncodeCurveFile(before));
}

}  // namespace
