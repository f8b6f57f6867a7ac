// plendor-window as a user meets it, on a virtual display of the test's own with SDL's
// dummy audio driver: the window, clicks, drags, the corner resizer, the file prompts and
// URLs, Space, closing, the project's state, and bad input. ScenePlug's scene stands in for
// an editor; the tests of PlendorV4's own editor skip while the plug-in offers none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "hosts/common/audio_file.h"
#include "hosts/common/float_wav_output.h"
#include "tests/support/run_command.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/window/heard_gaps.h"
#include "tests/window/pulse_server.h"
#include "tests/window/window_driver.h"

namespace {

using testsupport::RunCommand;
using testsupport::TempDir;
using windowtest::Picture;
using windowtest::VirtualDisplay;
using windowtest::WindowHost;

const std::string kScene = PLENDOR_SCENE_PLUGIN_PATH;
const std::string kPlendor = PLENDOR_PLUGIN_PATH;
const std::string kExample = std::string(PLENDOR_SOURCE_DIR) + "/resources/examples/example.wav";

// Where ScenePlug's scene puts what these tests press (tests/scene_plugin/scene_layout.h),
// and where its menu shows two of its items once opened.
constexpr int kSwitchX = 50, kSwitchY = 35, kKnobX = 130, kKnobY = 50, kMenuX = 370, kMenuY = 35;
constexpr int kLoadFileX = 380, kLoadFileY = 92, kWebsiteX = 380, kWebsiteY = 113;
constexpr uint32_t kSceneLit = 0x5ac878;  // the switch's colour when on

// The window's size once its width is `width` (or what it is once the hang limit passed).
void SizeOnceWidthIs(unsigned long window, int width, int* w, int* h) {
  windowtest::XWindow x(window);
  windowtest::WaitFor([&] {
    x.Size(w, h);
    return *w == width;
  });
}

// The window's size once a resize of it from `beforeWidth` x `beforeHeight` is done: the
// host's editor, which has handled all input when it takes a screenshot, is as large as
// the window, so the window manager has applied the last size the host asked for.
void SizeOnceResized(WindowHost& host, int beforeWidth, int beforeHeight, int* w, int* h) {
  windowtest::XWindow x(host.Window());
  windowtest::WaitFor([&] {
    x.Size(w, h);
    if (*w == beforeWidth && *h == beforeHeight) return false;
    const Picture shot = host.Screenshot();
    x.Size(w, h);
    return shot.width == *w && shot.height == *h;
  });
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ScenePlug's state: "param INDEX VALUE" lines and more.
double SceneParam(const std::string& state, int index) {
  std::istringstream in(state);
  for (std::string line; std::getline(in, line);) {
    int i = -1;
    double v = 0;
    if (std::sscanf(line.c_str(), "param %d %lf", &i, &v) == 2 && i == index) return v;
  }
  return -1;
}

struct LateBlocks {
  unsigned long long late = 0, blocks = 0;
};

// The "late blocks N of M" line a run ends with; false when it is not there. How many are
// late is the machine's business (a busy one makes buffers late): tests read it, never
// judge it.
bool ReadLateBlocks(const std::string& out, LateBlocks* counted) {
  const size_t at = out.find("late blocks\t");
  return at != std::string::npos &&
         std::sscanf(out.c_str() + at, "late blocks\t%llu of %llu", &counted->late, &counted->blocks) == 2 &&
         counted->late <= counted->blocks;
}

// Whether the host says `text` before the hang limit.
bool Says(WindowHost& host, const std::string& text) {
  return windowtest::WaitFor([&] { host.Running(); return host.Output().find(text) != std::string::npos; });
}

class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start"; }
  std::vector<std::string> Scene(std::vector<std::string> more = {}) {
    more.insert(more.begin(), {"--plugin", kScene, "--state", dir / "project.state"});
    return more;
  }
  testsupport::ScopedUserDataHome home;
  VirtualDisplay display;
  TempDir dir;
};

TEST_F(WindowHostTest, OpensAtTheEditorsSizeShowingItsPixels) {
  ASSERT_EQ(RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host", {"--plugin", kScene, "editor", dir / "headless.png"}).exitCode, 0);
  WindowHost host(Scene(), dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  host.Xdo({"mousemove", "0", "0"});  // away from the window: nothing lit by the pointer
  int w = 0, h = 0;
  windowtest::XWindow x(host.Window());
  x.Size(&w, &h);
  EXPECT_EQ(w, 872);
  EXPECT_EQ(h, 632);
  EXPECT_TRUE(x.FixedSize()) << "the window manager could resize the window";
  const Picture shown = host.Screenshot();
  const Picture editor = windowtest::ReadPng(dir / "headless.png");
  ASSERT_EQ(shown.width, 872);
  ASSERT_EQ(shown.height, 632);
  ASSERT_EQ(editor.width, 872);
  EXPECT_EQ(shown.Differences(editor, 0, 0, 872, 632), 0) << "the window shows other pixels than the editor drew";
  EXPECT_GT(shown.Colours(0, 0, 872, 632), 10u);
}

TEST_F(WindowHostTest, AClickOnASwitchTogglesItAndClosingTheWindowSavesTheState) {
  {
    WindowHost host(Scene(), dir / "shot.png");
    ASSERT_NE(host.Window(), 0u) << host.Output();
    EXPECT_NE(host.Screenshot().At(kSwitchX - 20, kSwitchY), kSceneLit);
    host.Click(kSwitchX, kSwitchY);
    EXPECT_EQ(host.Screenshot().At(kSwitchX - 20, kSwitchY), kSceneLit);
    EXPECT_EQ(host.CloseAndWait(), 0) << host.Output();
    EXPECT_NE(host.Output().find("saved the state"), std::string::npos) << host.Output();
    LateBlocks counted;
    EXPECT_TRUE(ReadLateBlocks(host.Output(), &counted)) << host.Output();
  }
  EXPECT_EQ(SceneParam(ReadText(dir / "project.state"), 3), 1.0);
  // The next start restores it (and the next exit saves it again).
  WindowHost again(Scene(), dir / "shot.png");
  EXPECT_EQ(again.CloseAndWait(), 0);
  EXPECT_EQ(SceneParam(ReadText(dir / "project.state"), 3), 1.0);
}

TEST_F(WindowHostTest, ADragWithThePointerLockedTurnsTheKnobAndCtrlCSaves) {
  WindowHost host(Scene(), dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  host.Drag(kKnobX, kKnobY, 0, -40);
  EXPECT_EQ(host.SignalAndWait(SIGINT), 0) << host.Output();
  const double knob = SceneParam(ReadText(dir / "project.state"), 4);
  EXPECT_GE(knob, 0.0);
  EXPECT_GT(std::fabs(knob - 50.0), 5.0) << "the knob did not follow the locked pointer's movement";
}

// Relative motion turns it in the test above.
TEST_F(WindowHostTest, ALockedDragTurnsTheKnobWithAbsoluteMotionToo) {
  WindowHost host(Scene(), dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  host.Drag(kKnobX, kKnobY, 0, -40, 4, true);
  EXPECT_EQ(host.CloseAndWait(), 0) << host.Output();
  EXPECT_GT(SceneParam(ReadText(dir / "project.state"), 4) - 50.0, 5.0) << "absolute motion did not turn the knob up";
}

TEST_F(WindowHostTest, TheCornerResizerGrowsTheWindowAndTheEditorFollows) {
  WindowHost host(Scene(), dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  // Pressed on the resizer's square, released far outside the window.
  host.Drag(866, 626, 136, 96, 2);
  int w = 0, h = 0;
  SizeOnceWidthIs(host.Window(), 1002, &w, &h);
  EXPECT_EQ(w, 1002);
  EXPECT_EQ(h, 722);
  EXPECT_TRUE(windowtest::XWindow(host.Window()).FixedSize());
  const Picture shown = host.Screenshot();
  EXPECT_EQ(shown.width, 1002);
  EXPECT_EQ(shown.height, 722);
  // The resizer's marks moved to the new corner.
  EXPECT_GT(shown.Colours(982, 702, 1002, 722), 1u);
  EXPECT_EQ(host.SignalAndWait(SIGTERM), 0);
  const std::string state = ReadText(dir / "project.state");
  EXPECT_EQ(SceneParam(state, 1), 1002.0);
  EXPECT_EQ(SceneParam(state, 2), 722.0);
}

struct SavedSize {
  int width, height;
  int openWidth, openHeight;
  bool said;
};

TEST_F(WindowHostTest, ARestoredEditorOpensInsideTheScreenAtTheLargestSizeThatFits) {
  VirtualDisplay small("1600x1000x24");
  ASSERT_FALSE(small.Name().empty());
  const std::vector<SavedSize> sizes = {{1308, 948, 1308, 948, false}, {1744, 1264, 1379, 1000, true}};
  for (const auto& s : sizes) {
    const std::string size = std::to_string(s.width) + " x " + std::to_string(s.height);
    ASSERT_EQ(RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host",
                         {"--plugin", kScene, "--set", "GUI Width=" + std::to_string(s.width), "--set",
                          "GUI Height=" + std::to_string(s.height), "state-save", dir / "project.state"})
                  .exitCode,
              0);
    WindowHost host(Scene(), dir / "shot.png");
    ASSERT_NE(host.Window(), 0u) << host.Output();
    int w = 0, h = 0, x = -1, y = -1;
    windowtest::XWindow window(host.Window());
    SizeOnceWidthIs(host.Window(), s.openWidth, &w, &h);
    window.Position(&x, &y);
    EXPECT_EQ(w, s.openWidth) << size;
    EXPECT_LE(std::abs(h - s.openHeight), 1) << size;
    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 1600 && y + h <= 1000)
        << size << ": the window is at (" << x << ", " << y << "), " << w << " x " << h << ", on a 1600 x 1000 screen";
    EXPECT_EQ(host.CloseAndWait(), 0);
    EXPECT_EQ(host.Output().find("does not fit") != std::string::npos, s.said) << size << "\n" << host.Output();
  }
}

struct SmallScreenRun {
  const char* what;
  int width, height;  // the saved editor
  double scale;
  int resizeBy;  // the corner resizer dragged up and left by this much; 0: left alone
};

// With a window manager on a 1280 x 720 screen, a saved editor too large for it opens
// smaller, its frame inside the screen, at the size it says; the state keeps the size the
// user chose: the saved one, or the one the user dragged the editor to on the small screen.
TEST_F(WindowHostTest, OnASmallScreenTheFramedWindowFitsAndTheChosenSizeIsKept) {
  VirtualDisplay small("1280x720x24");
  ASSERT_FALSE(small.Name().empty());
  windowtest::WindowManager openbox;
  if (!openbox.WhyNot().empty()) GTEST_SKIP() << "no window manager: " << openbox.WhyNot();
  const std::vector<SmallScreenRun> runs = {
      {"left alone", 1744, 1264, 1.0, 0}, {"resized", 1744, 1264, 1.0, 60}, {"at scale 2", 872, 632, 2.0, 0}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.what);
    ASSERT_EQ(RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host",
                         {"--plugin", kScene, "--set", "GUI Width=" + std::to_string(r.width), "--set",
                          "GUI Height=" + std::to_string(r.height), "--set", "GUI Scale=" + std::to_string(r.scale),
                          "state-save", dir / "project.state"})
                  .exitCode,
              0);
    WindowHost host(Scene(), dir / "shot.png");
    ASSERT_NE(host.Window(), 0u) << host.Output();
    windowtest::XWindow window(host.Window());
    int x = 0, y = 0, w = 0, h = 0;
    window.Size(&w, &h);
    window.Framed(&x, &y, &w, &h);
    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 1280 && y + h <= 720)
        << "the frame is at (" << x << ", " << y << "), " << w << " x " << h << ", on a 1280 x 720 screen";
    int shownWidth = 0, shownHeight = 0;
    window.Size(&shownWidth, &shownHeight);
    EXPECT_LT(shownWidth, int(r.width * r.scale));
    // One size: the one said, the window's, the editor's surface's and the picture's.
    int saidWidth = 0, saidHeight = 0, surfaceWidth = 0, surfaceHeight = 0;
    unsigned long id = 0;
    const size_t at = host.Output().find("it opens at "), opened = host.Output().find("window\t");
    ASSERT_TRUE(at != std::string::npos && opened != std::string::npos) << host.Output();
    ASSERT_EQ(std::sscanf(host.Output().c_str() + at, "it opens at %d x %d", &saidWidth, &saidHeight), 2);
    ASSERT_EQ(std::sscanf(host.Output().c_str() + opened, "window\t%lu\t%d x %d", &id, &surfaceWidth, &surfaceHeight), 3);
    EXPECT_EQ(shownWidth, saidWidth) << host.Output();
    EXPECT_EQ(shownHeight, saidHeight) << host.Output();
    EXPECT_EQ(surfaceWidth, saidWidth) << host.Output();
    EXPECT_EQ(surfaceHeight, saidHeight) << host.Output();
    const Picture shot = host.Screenshot();
    EXPECT_EQ(shot.width, saidWidth);
    EXPECT_EQ(shot.height, saidHeight);
    if (r.resizeBy > 0) {
      host.Drag(shownWidth - 4, shownHeight - 4, -r.resizeBy, -r.resizeBy, 2);
      SizeOnceResized(host, shownWidth, shownHeight, &shownWidth, &shownHeight);
    }
    EXPECT_EQ(host.SignalAndWait(SIGTERM), 0) << host.Output();
    const std::string state = ReadText(dir / "project.state");
    EXPECT_EQ(SceneParam(state, 1), r.resizeBy > 0 ? double(shownWidth) : double(r.width)) << host.Output();
    EXPECT_EQ(SceneParam(state, 2), r.resizeBy > 0 ? double(shownHeight) : double(r.height));
    if (r.resizeBy == 0) {
      EXPECT_EQ(SceneParam(state, 0), r.scale);
    }
  }
}

// What a window manager that lost a request printed about the window's map requests.
std::string MapRequestLine(unsigned long window, const char* what) {
  char text[64];
  std::snprintf(text, sizeof text, "map request 0x%lx %s\n", window, what);
  return text;
}

// A window manager that loses the first map request of each window: the host asks again,
// the window shows and the session runs as usual.
TEST_F(WindowHostTest, AWindowManagerThatLostTheFirstMapRequestShowsTheWindowOnALaterOne) {
  windowtest::WindowManager wm(windowtest::WindowManager::Kind::DropFirstMap);
  ASSERT_EQ(wm.WhyNot(), "");
  WindowHost host(Scene(), dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  EXPECT_NE(wm.Output().find(MapRequestLine(host.Window(), "dropped")), std::string::npos) << wm.Output();
  EXPECT_NE(wm.Output().find(MapRequestLine(host.Window(), "mapped")), std::string::npos) << wm.Output();
  host.Click(kSwitchX, kSwitchY);
  EXPECT_EQ(host.Screenshot().At(kSwitchX - 20, kSwitchY), kSceneLit);
  EXPECT_EQ(host.CloseAndWait(), 0) << host.Output();
  EXPECT_NE(host.Output().find("saved the state"), std::string::npos) << host.Output();
  EXPECT_EQ(SceneParam(ReadText(dir / "project.state"), 3), 1.0);
}

struct QuitSignal {
  const char* what;
  int signal;
};

// A window manager that never shows the window: the host says so, naming the display, and
// Ctrl-C, a closed terminal or SIGTERM end it there as at any end, through the save.
TEST_F(WindowHostTest, AWindowManagerThatNeverShowsTheWindowIsSaidAndAQuitSignalEndsTheSession) {
  windowtest::WindowManager wm(windowtest::WindowManager::Kind::DropEveryMap);
  ASSERT_EQ(wm.WhyNot(), "");
  const std::vector<QuitSignal> signals = {{"Ctrl-C", SIGINT}, {"SIGTERM", SIGTERM}, {"a closed terminal", SIGHUP}};
  for (const auto& q : signals) {
    SCOPED_TRACE(q.what);
    WindowHost host(Scene(), dir / "shot.png", true, WindowHost::Until::Started);
    ASSERT_TRUE(Says(host, "the window manager of display '" + display.Name() + "' has not shown the window"))
        << host.Output() << wm.Output();
    EXPECT_EQ(host.SignalAndWait(q.signal), 0) << host.Output();
    const std::string out = host.Output();
    EXPECT_NE(out.find("nothing changed: no state file is written to '" + dir / "project.state" + "'"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("late blocks\t0 of 0\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("window\t"), std::string::npos) << "a window that was never shown is said to be open\n" << out;
  }
}

TEST_F(WindowHostTest, WithoutAFileChooserAPathIsTypedIntoThePromptAndTheEditorGetsNothingMeanwhile) {
  // A PATH with no zenity (xdotool only, for the test itself).
  ASSERT_EQ(symlink(FindProgram("xdotool").c_str(), (dir / "xdotool").c_str()), 0);
  testsupport::ScopedEnv env;
  env.Set("PATH", dir.Path());
  WindowHost host(Scene(), dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  const Picture before = host.Screenshot();
  host.Click(kMenuX, kMenuY);
  host.Click(kLoadFileX, kLoadFileY);
  const Picture prompt = host.Screenshot();
  EXPECT_GT(prompt.Differences(before, 0, 0, 872, 632), 100000) << "no prompt over the editor";
  host.Click(kSwitchX, kSwitchY);  // not for the editor while the prompt is open
  host.Xdo({"type", "--window", "WIN", "/data/take one.wav"});
  host.Xdo({"key", "--window", "WIN", "BackSpace", "v", "Return"});
  EXPECT_EQ(host.Screenshot().Differences(prompt, 0, 0, 872, 632) > 0, true);
  EXPECT_EQ(host.CloseAndWait(), 0) << host.Output();
  const std::string state = ReadText(dir / "project.state");
  EXPECT_NE(state.find("chosen /data/take one.wav\n"), std::string::npos) << state;
  EXPECT_EQ(SceneParam(state, 3), 0.0);
}

TEST_F(WindowHostTest, TheDesktopsChooserAndUrlOpenerRunWithoutAShell) {
  const std::string log = dir / "calls";
  for (const char* name : {"zenity", "xdg-open"}) {
    std::ofstream(dir / name) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" >> '" << log
                              << "'\ncase \"$0\" in *zenity) printf '%s\\n' '/data/chosen;$(x).wav';; esac\n";
    chmod((dir / name).c_str(), 0755);
  }
  testsupport::ScopedEnv env;
  env.Set("PATH", dir.Path() + ":/usr/bin:/bin");
  WindowHost host(Scene(), dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  host.Click(kMenuX, kMenuY);
  host.Click(kLoadFileX, kLoadFileY);
  host.Click(kMenuX, kMenuY);
  host.Click(kWebsiteX, kWebsiteY);
  windowtest::WaitFor([&] { return ReadText(log).find("xdg-open") != std::string::npos; });
  EXPECT_EQ(host.CloseAndWait(), 0) << host.Output();
  const std::string state = ReadText(dir / "project.state");
  EXPECT_NE(state.find("chosen /data/chosen;$(x).wav\n"), std::string::npos) << state;
  EXPECT_NE(state.find("url https://example.com/scene\n"), std::string::npos) << state;
  const std::string calls = ReadText(log);
  EXPECT_NE(calls.find("--file-filter=*.wav *.aif | *.wav *.aif\n"), std::string::npos) << calls;
  EXPECT_NE(calls.find("xdg-open\nhttps://example.com/scene\n"), std::string::npos) << calls;
}

TEST_F(WindowHostTest, SpacePausesAndResumesUnlessTheEditorWantsTheKeyboard) {
  WindowHost host(Scene({kExample}), dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  host.Xdo({"mousemove", "--window", "WIN", "600", "400"});
  host.Xdo({"key", "--window", "WIN", "space"});
  EXPECT_TRUE(windowtest::WaitFor([&] { host.Running(); return host.Output().find("paused\n") != std::string::npos; }));
  host.Xdo({"key", "--window", "WIN", "space"});
  EXPECT_TRUE(windowtest::WaitFor([&] { host.Running(); return host.Output().find("playing\n") != std::string::npos; }));
  // The value field's text entry has the keyboard: Space is typed into it.
  host.Click(240, 35);
  host.Xdo({"key", "--window", "WIN", "space"});
  host.Xdo({"key", "--window", "WIN", "Escape"});
  EXPECT_EQ(host.CloseAndWait(), 0);
  const std::string out = host.Output();
  EXPECT_EQ(out.find("paused\n", out.find("paused\n") + 1), std::string::npos) << out;
  LateBlocks counted;
  EXPECT_TRUE(ReadLateBlocks(out, &counted)) << out;
}

// The rules in full: project_state_test.cpp.
TEST_F(WindowHostTest, AWavNamedAsTheStateFileIsNeverReplaced) {
  const std::string song = dir / "song.wav";
  const std::string before = ReadText(kExample);
  testsupport::WriteFile(song, before);
  {
    WindowHost host({"--plugin", kScene, "--state", song, song}, dir / "shot.png");
    ASSERT_NE(host.Window(), 0u) << host.Output();
    EXPECT_EQ(host.CloseAndWait(), 0) << "nothing changed: nothing to save";
  }
  WindowHost host({"--plugin", kScene, "--state", song, song}, dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  host.Click(kSwitchX, kSwitchY);
  EXPECT_EQ(host.SignalAndWait(SIGINT), 1) << "a changed session that was not saved";
  EXPECT_EQ(host.Output().find("saved the state"), std::string::npos) << host.Output();
  EXPECT_TRUE(ReadText(song) == before) << "the WAV was replaced";
}

TEST_F(WindowHostTest, WithoutAnAudioDeviceTheAudioIsPacedByTheClock) {
  testsupport::ScopedEnv env;
  env.Set("SDL_AUDIODRIVER", "no-such-driver");
  const auto start = windowtest::Clock::now();
  WindowHost host(Scene({kExample, "--seconds", "1.5", "--block", "512"}), dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  ASSERT_TRUE(windowtest::WaitFor([&] { return !host.Running(); }));
  const double lived = std::chrono::duration<double>(windowtest::Clock::now() - start).count();
  const std::string out = host.Output();
  EXPECT_NE(out.find("no audio output device"), std::string::npos) << out;
  LateBlocks counted;
  ASSERT_TRUE(ReadLateBlocks(out, &counted)) << out;
  EXPECT_NE(out.find("dropouts\t0\n"), std::string::npos) << "nothing plays, so nothing drops out\n" << out;
  // Paced by the clock, it renders no more buffers than fit in the time the host lived,
  // however busy the machine: one at the start of each stretch the clock runs, and it
  // starts again after each look for a device, once a second. Free-running, it would
  // render thousands.
  const double buffer = 512.0 / ReadAudioFile(kExample).rate;
  EXPECT_GE(counted.blocks, 2u) << out;
  EXPECT_LE(double(counted.blocks), lived / buffer + lived + 2.0) << "in " << lived << " s\n" << out;
}

// Noise with no exact zeros: a recording of it tells every gap.
void WriteNoise(const std::string& path, int rate, double seconds) {
  AudioData noise;
  noise.rate = rate;
  noise.channels.assign(2, std::vector<float>(size_t(rate * seconds)));
  std::mt19937 random(7);
  std::uniform_real_distribution<float> uniform(0.01f, 0.3f);
  for (auto& c : noise.channels)
    for (auto& x : c) x = random() % 2 ? uniform(random) : -uniform(random);
  FloatWavOutput(path).Commit(noise, 0, noise.Frames());
}

// The frames of the audio after which the host said the device ran dry.
std::vector<double> CountedDropouts(const std::string& out, int rate) {
  std::vector<double> frames;
  for (const auto& line : testsupport::SplitLines(out)) {
    double seconds = 0;
    if (std::sscanf(line.c_str(), "dropout: the audio device ran dry after %lf s", &seconds) == 1)
      frames.push_back(seconds * rate);
  }
  return frames;
}

std::string Places(const std::vector<double>& frames, int rate) {
  std::string text;
  for (double f : frames) text += " " + std::to_string(f / rate).substr(0, 5) + " s";
  return text.empty() ? " none" : text;
}

struct StallRun {
  int rate;
  unsigned block;
};

// The whole host held up for 300 ms (SIGSTOP) while it plays into a null sink whose monitor
// is recorded: the device runs dry, and the recording is lined up with what `plendor-host
// render` makes of the same file. The stall must be heard and counted once, where it was
// heard; other dropouts (a busy machine makes them) are shown, not judged.
TEST_F(WindowHostTest, ThroughPulseAudioADropoutIsCountedOnceWhereItIsHeard) {
  const std::vector<StallRun> runs = {{48000, 2048}, {48000, 512}, {44100, 2048}, {44100, 512}};
  for (const auto& r : runs) {
    const std::string what = std::to_string(r.rate) + " Hz, " + std::to_string(r.block) + " frames";
    SCOPED_TRACE(what);
    windowtest::PulseServer pulse(r.rate);
    if (!pulse.WhyNot().empty()) GTEST_SKIP() << "no PulseAudio server can run here: " << pulse.WhyNot();
    WriteNoise(dir / "noise.wav", r.rate, 8.0);
    ASSERT_EQ(RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host",
                         {"--plugin", kPlendor, "render", dir / "noise.wav", dir / "expected.wav"})
                  .exitCode,
              0);
    std::unique_ptr<ChildProcess> recorder = pulse.Record(dir / "monitor.raw");
    std::string out;
    {
      WindowHost host({"--plugin", kPlendor, dir / "noise.wav", "--block", std::to_string(r.block)}, dir / "shot.png");
      ASSERT_NE(host.Window(), 0u) << host.Output();
      ASSERT_TRUE(windowtest::WaitFor([&] { host.Running(); return host.Output().find("audio output: the sink") != std::string::npos; }))
          << host.Output();
      // A stream may start late on a busy machine: stall only once sound is on the record,
      // and stop only once sound follows the stall.
      auto heardFor = [&](double seconds) {
        const auto enough = size_t(seconds * r.rate);
        return windowtest::WaitFor([&] {
          const std::vector<float> recorded = windowtest::RawLeftChannel(dir / "monitor.raw");
          return size_t(std::count_if(recorded.begin(), recorded.end(), [](float x) { return x != 0.0f; })) >= enough;
        });
      };
      ASSERT_TRUE(heardFor(1.0)) << "no sound reached the sink\n" << host.Output();
      host.Signal(SIGSTOP);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      host.Signal(SIGCONT);
      EXPECT_TRUE(heardFor(2.0)) << "no sound after the stall\n" << host.Output();
      EXPECT_EQ(host.SignalAndWait(SIGTERM), 0) << host.Output();
      out = host.Output();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    recorder.reset();

    const windowtest::Hearing heard =
        windowtest::Hear(windowtest::RawLeftChannel(dir / "monitor.raw"), ReadAudioFile(dir / "expected.wav").channels[0], r.block);
    EXPECT_EQ(heard.trouble, "") << "the recording is not the rendered audio with gaps";
    const std::vector<double> counted = CountedDropouts(out, r.rate);
    unsigned long long total = 0;
    const size_t at = out.find("dropouts\t");
    ASSERT_NE(at, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "dropouts\t%llu", &total), 1) << out;
    EXPECT_EQ(total, counted.size()) << out;

    const auto stall = std::max_element(heard.gaps.begin(), heard.gaps.end(),
                                        [](const auto& a, const auto& b) { return a.silence < b.silence; });
    ASSERT_TRUE(stall != heard.gaps.end() && stall->silence > size_t(r.rate / 8)) << "the stall was not heard\n" << out;
    auto atStall = [&](double frame) { return std::fabs(frame - double(stall->frame)) <= r.rate * 0.002 + 1; };
    const auto countedAtStall = std::count_if(counted.begin(), counted.end(), atStall);
    EXPECT_EQ(countedAtStall, 1) << "the stall heard after " << stall->frame
                                 << " frames is not counted once there:" << Places(counted, r.rate);
    std::vector<double> heardElsewhere, countedElsewhere;
    for (const auto& g : heard.gaps)
      if (&g != &*stall) heardElsewhere.push_back(double(g.frame));
    for (double c : counted)
      if (!atStall(c)) countedElsewhere.push_back(c);
    std::printf("%s: the stall heard for %.0f ms after %.3f s, counted %d times there; other dropouts heard at%s, "
                "counted at%s\n",
                what.c_str(), 1e3 * double(stall->silence) / r.rate, double(stall->frame) / r.rate,
                int(countedAtStall), Places(heardElsewhere, r.rate).c_str(), Places(countedElsewhere, r.rate).c_str());
  }
}

// The frames of sound the server's sink hears once recorded into `path`: enough (a fifth of
// a second) or what it heard by the hang limit.
long HeardOnTheSink(const windowtest::PulseServer& pulse, const std::string& path) {
  const std::unique_ptr<ChildProcess> recorder = pulse.Record(path);
  long heard = 0;
  windowtest::WaitFor([&] {
    const std::vector<float> recorded = windowtest::RawLeftChannel(path);
    heard = long(std::count_if(recorded.begin(), recorded.end(), [](float x) { return x != 0.0f; }));
    return heard > pulse.Rate() / 5;
  });
  return heard;
}

// The server killed while it plays, then started again: the host says so each time, keeps
// the editor up, and the audio reaches the new server's sink.
TEST_F(WindowHostTest, ASoundServerThatGoesAwayIsSaidLostAndPlaysAgainOnceItIsBack) {
  windowtest::PulseServer pulse;
  if (!pulse.WhyNot().empty()) GTEST_SKIP() << "no PulseAudio server can run here: " << pulse.WhyNot();
  WriteNoise(dir / "noise.wav", 48000, 2.0);
  WindowHost host({"--plugin", kPlendor, dir / "noise.wav"}, dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  ASSERT_TRUE(Says(host, "audio output: the sink 'null'")) << host.Output();
  pulse.Kill();
  EXPECT_TRUE(Says(host, "audio output lost: ")) << host.Output();
  EXPECT_TRUE(host.Running());
  EXPECT_EQ(host.Screenshot().width, 872) << "the editor is not up";
  ASSERT_TRUE(pulse.Start()) << pulse.WhyNot();
  EXPECT_TRUE(Says(host, "audio output plays again: the sink 'null'")) << host.Output();
  const long heard = HeardOnTheSink(pulse, dir / "monitor.raw");
  EXPECT_GT(heard, 48000 / 5) << "the new server's sink hears too little of the audio: " << heard << " frames\n"
                              << host.Output();
  EXPECT_EQ(host.SignalAndWait(SIGTERM), 0) << host.Output();
}

// No sound server when the host starts; one comes up later, as a desktop's does at login.
// The host says there is no device, keeps looking, says when it plays, and the audio
// reaches the server's sink. SDL's own choice of driver stands, ALSA among them: ALSA's
// library keeps its lines to itself.
TEST_F(WindowHostTest, ASoundServerThatComesUpAfterTheStartIsFoundAndPlays) {
  windowtest::PulseServer pulse(48000, windowtest::PulseServer::When::Later);
  if (!pulse.WhyNot().empty()) GTEST_SKIP() << "no PulseAudio server can run here: " << pulse.WhyNot();
  testsupport::ScopedEnv env;
  env.Unset("SDL_AUDIODRIVER");
  WriteNoise(dir / "noise.wav", 48000, 2.0);
  ASSERT_EQ(RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host",
                       {"--plugin", kPlendor, "--set", "Online Update Check=Off", "state-save", dir / "project.state"})
                .exitCode,
            0);
  WindowHost host({"--plugin", kPlendor, "--state", dir / "project.state", dir / "noise.wav"}, dir / "shot.png", true);
  ASSERT_NE(host.Window(), 0u) << host.Output();
  ASSERT_TRUE(Says(host, "audio output")) << host.Output();
  if (host.Output().find("audio output: ") != std::string::npos)
    GTEST_SKIP() << "this machine has an audio device of its own\n" << host.Output();
  ASSERT_TRUE(Says(host, "no audio output device")) << host.Output();
  ASSERT_TRUE(pulse.Start()) << pulse.WhyNot();
  // Through libpulse, or through SDL's driver for it when the server came up between the
  // two tries of one second: the same sink either way.
  EXPECT_TRUE(Says(host, "audio output plays: ")) << host.Output();
  const long heard = HeardOnTheSink(pulse, dir / "monitor.raw");
  EXPECT_GT(heard, 48000 / 5) << "the server's sink hears too little of the audio: " << heard << " frames\n"
                              << host.Output();
  EXPECT_EQ(host.SignalAndWait(SIGTERM), 0) << host.Output();
  EXPECT_EQ(host.Output().find("ALSA lib"), std::string::npos) << host.Output();
}

// Ctrl-C and SIGTERM save too (the tests above).
TEST_F(WindowHostTest, AClosedTerminalsHangupSavesTheSession) {
  WindowHost host(Scene(), dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  host.Click(kSwitchX, kSwitchY);
  EXPECT_EQ(host.SignalAndWait(SIGHUP), 0) << host.Output();
  EXPECT_EQ(SceneParam(ReadText(dir / "project.state"), 3), 1.0) << "the session was not saved";
}

struct BadRun {
  const char* what;
  std::vector<std::string> args;
  std::vector<std::string> env;  // NAME=value, or NAME= to unset
  int exitCode;
  std::vector<std::string> messages;
};

TEST(WindowHostBadInput, EachGivesAClearMessageAndNothingCrashes) {
  TempDir dir;
  testsupport::WriteFile(dir / "text.wav", "this is not audio");
  testsupport::WriteFile(dir / "notalib.so", "not a library");
  ASSERT_EQ(RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host", {"state-save", dir / "song.state"}).exitCode, 0);
  const std::string missing = dir / "missing.wav";
  const std::vector<BadRun> runs = {
      {"missing audio file", {"--plugin", kScene, missing}, {}, 1,
       {"cannot read audio file '" + missing + "': no such file or folder"}},
      {"a state as the audio file", {"--plugin", kScene, dir / "song.state"}, {}, 1,
       {"'" + dir / "song.state" + "' is a state of this plug-in, not an audio file: --state takes it\n"}},
      {"unsupported audio file", {"--plugin", kScene, dir / "text.wav"}, {}, 1, {"cannot read audio file", "text.wav"}},
      {"a folder", {"--plugin", kScene, dir.Path()}, {}, 1, {"it is a folder"}},
      {"plug-in missing", {"--plugin", dir / "none.so"}, {}, 1,
       {"cannot load plug-in '" + dir / "none.so" + "': no such file or folder"}},
      {"not a library", {"--plugin", dir / "notalib.so"}, {}, 1, {"cannot load plug-in", "notalib.so"}},
      {"no display", {"--plugin", kScene}, {"DISPLAY=", "WAYLAND_DISPLAY="}, 1, {"cannot open a window", "no display"}},
      {"unreachable display", {"--plugin", kScene}, {"DISPLAY=:987", "WAYLAND_DISPLAY="}, 1,
       {"cannot open a window on display ':987'"}},
      {"usage", {"--block", "7"}, {}, 2, {"--block must be"}},
  };
  for (const auto& r : runs) {
    testsupport::ScopedEnv env;
    env.Set("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");  // as in window_driver.h
    for (const auto& e : r.env) {
      const size_t eq = e.find('=');
      if (eq + 1 == e.size()) env.Unset(e.substr(0, eq));
      else env.Set(e.substr(0, eq), e.substr(eq + 1));
    }
    const auto result = RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-window", r.args);
    EXPECT_EQ(result.exitCode, r.exitCode) << r.what << "\n" << result.err;
    for (const auto& m : r.messages) EXPECT_NE(result.err.find(m), std::string::npos) << r.what << ": " << result.err;
  }
}

struct StartWarning {
  const char* what;
  std::vector<std::string> args;
  const char* message;  // nullptr: no warning
};

// Said before the window opens: runs without a display show it and end there.
TEST(WindowHostStart, WarnsAtOnceOfWhatTheSessionCannotDo) {
  TempDir dir;
  AudioData empty;
  empty.rate = 48000;
  empty.channels.assign(2, {});
  FloatWavOutput(dir / "empty.wav").Commit(empty, 0, 0);
  testsupport::WriteFile(dir / "file", "a file, not a folder");
  // The example (a plain 44-byte header, then its samples) cut off after a few frames, and
  // right after its header: both say so, the second that nothing plays. With its data size
  // written as nothing, all of it plays, and the wrong size is said.
  const std::string example = ReadText(kExample);
  ASSERT_EQ(example.substr(36, 4), "data");
  auto little = [&](size_t at, size_t bytes) {
    size_t v = 0;
    for (size_t i = bytes; i-- > 0;) v = v * 256 + uint8_t(example[at + i]);
    return v;
  };
  const size_t frameBytes = little(32, 2), promised = little(40, 4) / frameBytes;
  testsupport::WriteFile(dir / "cut.wav", example.substr(0, 1000));
  testsupport::WriteFile(dir / "headeronly.wav", example.substr(0, 44));
  testsupport::WriteFile(dir / "nosize.wav", example.substr(0, 40) + std::string(4, '\0') + example.substr(44));
  // The same with a chunk of text after its audio: the text does not play.
  const std::string info("INFOISFT\x06\0\0\0tests\0", 18);
  testsupport::WriteFile(dir / "tagged.wav", example.substr(0, 40) + std::string(4, '\0') + example.substr(44) + "LIST" +
                                                 std::string(1, char(info.size())) + std::string(3, '\0') + info);
  const std::string cutText = "audio file '" + dir / "cut.wav" + "' is cut off: " + std::to_string((1000 - 44) / frameBytes) +
                              " frames read of the " + std::to_string(promised) +
                              " its header promises; the frames read play in a loop\n";
  const std::string headerText = "audio file '" + dir / "headeronly.wav" + "' is cut off: 0 frames read of the " +
                                 std::to_string(promised) + " its header promises: the plug-in runs on silence\n";
  const std::string noSizeText = "audio file '" + dir / "nosize.wav" +
                                 "' says in its header that it holds no audio, yet " + std::to_string(promised) +
                                 " frames follow: the header's size is wrong; the frames read play in a loop\n";
  const std::string taggedText = "audio file '" + dir / "tagged.wav" +
                                 "' says in its header that it holds no audio, yet " + std::to_string(promised) +
                                 " frames follow: the header's size is wrong; the frames read play in a loop\n";
  const std::vector<StartWarning> runs = {
      {"a WAV with no frames", {dir / "empty.wav"}, "holds no audio frames"},
      {"a WAV cut off", {dir / "cut.wav"}, cutText.c_str()},
      {"a WAV cut off after its header", {dir / "headeronly.wav"}, headerText.c_str()},
      {"a WAV whose header gives its data no size", {dir / "nosize.wav"}, noSizeText.c_str()},
      {"a WAV whose header gives its data no size, with a chunk after it", {dir / "tagged.wav"}, taggedText.c_str()},
      {"a state folder that is missing", {"--state", dir / "missing/project.state"}, "cannot write state file"},
      {"a state folder that is a file", {"--state", dir / "file/project.state"}, "cannot write state file"},
      {"a state folder nobody may write", {"--state", "/sys/plendor-project.state"}, "cannot write state file"},
      {"a state file that can be written", {"--state", dir / "project.state", kExample}, nullptr},
  };
  for (const auto& r : runs) {
    testsupport::ScopedEnv env;
    env.Set("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");  // as in window_driver.h
    env.Unset("DISPLAY");
    env.Unset("WAYLAND_DISPLAY");
    std::vector<std::string> args{"--plugin", kScene};
    args.insert(args.end(), r.args.begin(), r.args.end());
    const auto result = RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-window", args);
    EXPECT_NE(result.err.find("cannot open a window"), std::string::npos) << r.what << ": " << result.err;
    const size_t warnings = testsupport::SplitLines(result.err).size() - 1;  // less the display's line
    if (r.message) {
      EXPECT_NE(result.err.find(r.message), std::string::npos) << r.what << ": " << result.err;
      EXPECT_EQ(warnings, 1u) << r.what << ": " << result.err;
    } else {
      EXPECT_EQ(warnings, 0u) << r.what << ": " << result.err;
    }
  }
  EXPECT_FALSE(windowtest::FileExists(dir / "project.state")) << "the trial left a file";
}

// ---- PlendorV4's own editor ----

bool PlendorOffersAnEditor(const TempDir& dir) {
  return RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host", {"--plugin", kPlendor, "editor", dir / "probe.png"})
             .exitCode == 0;
}

// Parameter name -> value, as `plendor-host state-load` reads a state file.
std::map<std::string, double> PlendorState(const std::string& path) {
  std::map<std::string, double> values;
  const auto r = RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host", {"--plugin", kPlendor, "state-load", path});
  for (const auto& line : testsupport::SplitLines(r.out)) {
    const auto f = testsupport::SplitTabs(line);
    if (f.size() >= 3) values[f[1]] = std::stod(f[2]);
  }
  return values;
}

class PlendorWindowTest : public WindowHostTest {
 protected:
  void SetUp() override {
    WindowHostTest::SetUp();
    if (!PlendorOffersAnEditor(dir)) GTEST_SKIP() << "PlendorV4 offers no editor layout yet (the editor is not merged)";
    ASSERT_EQ(RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host",
                         {"--plugin", kPlendor, "state-save", dir / "defaults.state"}).exitCode, 0);
  }
  std::vector<std::string> Plendor(std::vector<std::string> more = {}) {
    more.insert(more.begin(), {"--plugin", kPlendor, "--state", dir / "project.state"});
    return more;
  }
};

TEST_F(PlendorWindowTest, ABypassSwitchClickTogglesItsParameter) {
  {
    WindowHost host(Plendor(), dir / "shot.png");
    ASSERT_NE(host.Window(), 0u) << host.Output();
    int w = 0, h = 0;
    windowtest::XWindow(host.Window()).Size(&w, &h);
    EXPECT_EQ(w, 872);
    EXPECT_EQ(h, 632);
    host.Click(678 + 6, 39 + 6);  // the bypass switch
    EXPECT_EQ(host.CloseAndWait(), 0) << host.Output();
  }
  EXPECT_EQ(PlendorState(dir / "project.state")["Filter Bypass"], 1.0);
}

TEST_F(PlendorWindowTest, TheCornerResizerGrowsTheWindow) {
  WindowHost host(Plendor(), dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  host.Drag(868, 628, 200, 120, 2);
  int w = 0, h = 0;
  SizeOnceWidthIs(host.Window(), 1068, &w, &h);
  EXPECT_GT(w, 1000);
  EXPECT_GT(h, 700);
  const Picture shown = host.Screenshot();
  EXPECT_EQ(shown.width, w);
  EXPECT_EQ(shown.height, h);
  EXPECT_EQ(host.CloseAndWait(), 0);
  const auto state = PlendorState(dir / "project.state");
  EXPECT_EQ(state.at("GUI Width"), double(w));
}

// After the corner grip's drag, at a scale whose pixels fall whole and one whose do not,
// the window shows what an editor opened afresh on the saved state draws headless: the grip
// in its corner, the top bar to the last column.
TEST_F(PlendorWindowTest, AfterAResizeTheWindowShowsWhatAFreshEditorShows) {
  for (const char* scale : {"1", "1.7"}) {
    SCOPED_TRACE(std::string("scale ") + scale);
    ASSERT_EQ(RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host",
                         {"--plugin", kPlendor, "--set", std::string("GUI Scale=") + scale, "--set",
                          "Online Update Check=Off", "state-save", dir / "project.state"})
                  .exitCode,
              0);
    WindowHost host(Plendor(), dir / "shot.png");
    ASSERT_NE(host.Window(), 0u) << host.Output();
    int w = 0, h = 0;
    windowtest::XWindow(host.Window()).Size(&w, &h);
    // One move: the window changes size once, so the first larger size is the last.
    host.Drag(w - 4, h - 4, 120, 80, 1);
    const int opened = w;
    windowtest::WaitFor([&] {
      windowtest::XWindow(host.Window()).Size(&w, &h);
      return w > opened;
    });
    ASSERT_GT(w, opened) << host.Output();
    host.Xdo({"mousemove", "2790", "1990"});  // away from the window: nothing lit by the pointer
    const Picture shown = host.Screenshot();
    EXPECT_EQ(host.CloseAndWait(), 0) << host.Output();
    ASSERT_EQ(RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host",
                         {"--plugin", kPlendor, "--state-in", dir / "project.state", "editor", dir / "fresh.png"})
                  .exitCode,
              0);
    const Picture fresh = windowtest::ReadPng(dir / "fresh.png");
    ASSERT_EQ(shown.width, fresh.width);
    ASSERT_EQ(shown.height, fresh.height);
    EXPECT_EQ(shown.Differences(fresh, 0, 0, fresh.width, fresh.height), 0);
  }
}

#ifdef PLENDOR_HAS_DISPLAY
std::vector<std::string> Changed(const std::map<std::string, double>& a, const std::map<std::string, double>& b) {
  std::vector<std::string> names;
  for (const auto& [name, value] : b)
    if (!a.count(name) || a.at(name) != value) names.push_back(name);
  return names;
}

TEST_F(PlendorWindowTest, ThePlotIsDrawnAndABandDragMovesTheBand) {
  {
    WindowHost host(Plendor(), dir / "shot.png");
    ASSERT_NE(host.Window(), 0u) << host.Output();
    const Picture shown = host.Screenshot();
    ASSERT_EQ(shown.width, 872);
    EXPECT_GT(shown.Colours(92, 84, 790, 428), 20u) << "the display's plot is blank";
    host.Drag(504, 228, 40, -32);  // band 7's handle: 1 kHz and 0 dB on the plot (96, 88)-(786, 424)
    EXPECT_EQ(host.CloseAndWait(), 0) << host.Output();
  }
  const auto changed = Changed(PlendorState(dir / "defaults.state"), PlendorState(dir / "project.state"));
  bool frequency = false;
  for (const auto& name : changed) frequency = frequency || name.find("Freq") != std::string::npos;
  EXPECT_TRUE(frequency) << "no band frequency changed";
}

TEST_F(PlendorWindowTest, WithAFilePlayingTheLiveCurvesMoveAndTheBlocksAreCounted) {
  WindowHost host(Plendor({kExample}), dir / "shot.png");
  ASSERT_NE(host.Window(), 0u) << host.Output();
  const Picture first = host.Screenshot();
  EXPECT_TRUE(windowtest::WaitFor([&] { return host.Screenshot().Differences(first, 92, 84, 790, 428) > 200; }))
      << "the live curves did not move";
  EXPECT_EQ(host.CloseAndWait(), 0);
  LateBlocks counted;
  EXPECT_TRUE(ReadLateBlocks(host.Output(), &counted)) << host.Output();
  EXPECT_GT(counted.blocks, 0u) << host.Output();
}
#else
TEST_F(PlendorWindowTest, ThePlotAndTheLiveCurves) {
  GTEST_SKIP() << "the spectrum display is not merged: the plot, the band drag and the live curves wait for it";
}
#endif

}  // namespace
