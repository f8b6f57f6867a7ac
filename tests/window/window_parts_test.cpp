// The window host's parts that need no display: what URLs it agrees to open, the file
// chooser's arguments, the typed prompt's text, child processes run without a shell, and
// the audio thread's block player, the buffer's size, and the editor's size fitted to the
// screen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/common/audio_file.h"
#include "hosts/common/editor_session.h"
#include "hosts/common/plugin_instance.h"
#include "hosts/common/plugin_state.h"
#include "hosts/plendor_window/block_player.h"
#include "hosts/plendor_window/child_process.h"
#include "hosts/plendor_window/editor_fit.h"
#include "hosts/plendor_window/path_prompt.h"
#include "hosts/plendor_window/url_opener.h"
#include "hosts/plendor_window/window_options.h"
#include "hosts/plendor_window/zenity_prompt.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A stand-in program: a shell script that writes each argument on a line of `log`, then
// runs `tail` (shell commands).
std::string FakeProgram(const TempDir& dir, const std::string& name, const std::string& log, const std::string& tail) {
  const std::string path = dir / name;
  std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log << "'; done\n" << tail << "\n";
  chmod(path.c_str(), 0755);
  return path;
}

TEST(WindowUrl, OnlyWebAndFileUrlsAndExistingPathsAreOpened) {
  TempDir dir;
  testsupport::WriteFile(dir / "manual.pdf", "x");
  const struct {
    std::string url;
    std::string opened;  // "" : refused
  } cases[] = {
      {"https://example.com/products/PlendorV4#Changelog", "https://example.com/products/PlendorV4#Changelog"},
      {"HTTP://example.com/", "HTTP://example.com/"},
      {"file:///usr/share/doc", "file:///usr/share/doc"},
      {dir / "manual.pdf", dir / "manual.pdf"},
      {dir / "missing.pdf", ""},
      {"https://", ""},
      {"javascript:alert(1)", ""},
      {"mailto:someone@example.com", ""},
      {"smb://server/share", ""},
      {"--help", ""},
      {"https://example.com/\nrm -rf /", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckedUrl(c.url), c.opened) << c.url;
}

TEST(WindowUrl, ARelativePathIsOpenedAbsolute) {
  TempDir dir;
  testsupport::WriteFile(dir / "-notes.txt", "x");
  const std::string here = dir.Path();
  char cwdBuffer[4096];
  ASSERT_NE(getcwd(cwdBuffer, sizeof cwdBuffer), nullptr);
  const std::string cwd = cwdBuffer;
  ASSERT_EQ(chdir(here.c_str()), 0);
  const std::string checked = CheckedUrl("-notes.txt");
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  EXPECT_EQ(checked.front(), '/');
  EXPECT_NE(checked.find("/-notes.txt"), std::string::npos);
}

TEST(WindowUrl, TheOpenerGetsTheUrlAsOneArgumentAndNothingElse) {
  TempDir dir;
  const std::string log = dir / "args";
  const std::string opener = FakeProgram(dir, "xdg-open", log, "exit 0");
  UrlOpener urls(opener);
  const std::string url = "https://example.com/a b;$(touch " + dir / "owned" + ")";
  ASSERT_TRUE(urls.Open(url));
  EXPECT_FALSE(urls.Open("ftp://example.com/"));
  for (int i = 0; i < 1500 && ReadText(log).empty(); ++i) usleep(10000);
  usleep(50000);
  urls.Reap();
  EXPECT_EQ(ReadText(log), url + "\n");
  struct stat st {};
  EXPECT_NE(stat((dir / "owned").c_str(), &st), 0) << "a shell saw the URL";
}

// A helper program that is not installed is said in the words every file message uses.
TEST(WindowChildProcess, AProgramThatIsNotThereIsSaidInPlainWords) {
  TempDir dir;
  const std::string program = dir / "no-such-chooser";
  try {
    ChildProcess child({program}, ChildProcess::Setup());
    ADD_FAILURE() << "a program that is not there ran";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot run " + program + ": no such file or folder");
  }
}

TEST(WindowFileChooser, ArgumentsCarryTheFolderAndOnlyPlainExtensions) {
  const struct {
    uint32_t action;
    std::string folder, extensions;
    std::vector<std::string> args;
  } cases[] = {
      {kPvFileOpen, "/home/u/Presets", "qvp",
       {"zenity", "--file-selection", "--title=PlendorV4: open", "--filename=/home/u/Presets/",
        "--file-filter=*.qvp | *.qvp", "--file-filter=All files | *"}},
      {kPvFileSave, "/tmp/", "ref",
       {"zenity", "--file-selection", "--title=PlendorV4: save as", "--save", "--filename=/tmp/",
        "--file-filter=*.ref | *.ref", "--file-filter=All files | *"}},
      {kPvFileOpen, "", "wav aif aiff",
       {"zenity", "--file-selection", "--title=PlendorV4: open",
        "--file-filter=*.wav *.aif *.aiff | *.wav *.aif *.aiff", "--file-filter=All files | *"}},
      {kPvFileOpen, "--version", "w|v $(x) ok", {"zenity", "--file-selection", "--title=PlendorV4: open",
                                                "--filename=--version/", "--file-filter=*.ok | *.ok",
                                                "--file-filter=All files | *"}},
      {kPvFileOpen, "/d", "", {"zenity", "--file-selection", "--title=PlendorV4: open", "--filename=/d/"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZenityArguments("zenity", c.action, c.folder, c.extensions), c.args) << c.folder << " " << c.extensions;
}

TEST(WindowFileChooser, TheChosenPathComesBackAndACancelGivesNone) {
  TempDir dir;
  const std::string log = dir / "args";
  const std::string chooser = FakeProgram(dir, "chooser", log, "printf '%s\\n' '/data/my take.wav'");
  const std::string cancel = FakeProgram(dir, "cancel", log, "exit 1");
  const std::string hang = FakeProgram(dir, "hang", log, "sleep 30; echo finished >> '" + log + "'");
  int waits = 0;
  std::string path;
  ASSERT_TRUE(RunZenity({chooser, "--file-selection"}, [&] { return ++waits > 0; }, path));
  EXPECT_EQ(path, "/data/my take.wav");
  path.clear();
  EXPECT_FALSE(RunZenity({cancel}, [] { return true; }, path));
  EXPECT_EQ(path, "");
  // Closing the window while the chooser is open ends the chooser: it never finishes.
  int polls = 0;
  EXPECT_FALSE(RunZenity({hang}, [&] { return ++polls < 10; }, path));
  EXPECT_EQ(ReadText(log).find("finished"), std::string::npos) << "the chooser was waited for";
  EXPECT_THROW(RunZenity({dir / "no-such-program"}, [] { return true; }, path), std::runtime_error);
}

TEST(WindowPathPrompt, BackspaceTakesBackAWholeCharacter) {
  PathEntry entry("/tmp/");
  entry.KeepSelection();
  entry.Insert("caf\xC3\xA9");
  entry.Insert("\xF0\x9F\x8E\xB5");
  EXPECT_EQ(entry.Text(), "/tmp/caf\xC3\xA9\xF0\x9F\x8E\xB5");
  entry.Backspace();
  EXPECT_EQ(entry.Text(), "/tmp/caf\xC3\xA9");
  entry.Backspace();
  EXPECT_EQ(entry.Text(), "/tmp/caf");
  for (int i = 0; i < 20; ++i) entry.Backspace();
  EXPECT_EQ(entry.Text(), "");
}

// The folder the prompt starts with is selected: a path typed whole replaces it.
TEST(WindowPathPrompt, TheStartingFolderIsReplacedByWhatIsTypedUnlessItIsKept) {
  struct Row {
    bool keep;
    bool backspace;
    const char* typed;
    const char* path;
  };
  const Row rows[] = {
      {false, false, "/home/me/take.wav", "/home/me/take.wav"},
      {true, false, "take.wav", "/data/take.wav"},
      {false, true, "t", "t"},
      {true, true, "x", "/datax"},
  };
  for (const Row& r : rows) {
    PathEntry entry("/data/");
    EXPECT_TRUE(entry.Selected());
    if (r.keep) entry.KeepSelection();
    if (r.backspace) entry.Backspace();
    entry.Insert(r.typed);
    EXPECT_EQ(entry.Text(), r.path) << r.typed;
    EXPECT_FALSE(entry.Selected());
  }
}

// As in every file dialog, a typed name goes into the folder the prompt offered, not the
// host's working folder; a path from the root is taken as typed.
TEST(WindowPathPrompt, ATypedNameIsTakenInTheOfferedFolder) {
  const struct {
    const char* typed;
    const char* folder;
    const char* path;
  } rows[] = {
      {"MyWin", "/data/PlendorV4", "/data/PlendorV4/MyWin"},
      {"MyWin.qvp", "/data/PlendorV4/", "/data/PlendorV4/MyWin.qvp"},
      {"sub/take.wav", "/data", "/data/sub/take.wav"},
      {"/home/me/take.wav", "/data", "/home/me/take.wav"},
      {"MyWin", "", "MyWin"},
  };
  for (const auto& r : rows) EXPECT_EQ(InOfferedFolder(r.typed, r.folder), r.path) << r.typed << " in " << r.folder;
}

// A tone that ramps, so that every output sample says where in the file it came from when
// the plug-in passes it through unchanged.
AudioData Ramp(size_t frames, int channels) {
  AudioData a;
  a.rate = 48000.0;
  a.channels.assign(size_t(channels), std::vector<float>(frames));
  for (int c = 0; c < channels; ++c)
    for (size_t i = 0; i < frames; ++i) a.channels[size_t(c)][i] = float(i + 1) * (c == 0 ? 1e-4f : -1e-4f);
  return a;
}

class BlockPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin = std::make_unique<PluginInstance>(PLENDOR_PLUGIN_PATH);
    plugin->SetSampleRate(48000.0);
    plugin->SetMaximumFrames(256);
    plugin->SetChannels(2);
    plugin->Initialize();
  }
  testsupport::ScopedUserDataHome home;
  std::unique_ptr<PluginInstance> plugin;
};

TEST_F(BlockPlayerTest, PlaysTheFileInALoopWithoutAllocatingAndPausesToSilence) {
  const AudioData source = Ramp(1000, 2);
  BlockPlayer player(*plugin, source, 2, 48000.0, 256);
  std::vector<float> buffer(2 * 600);
  std::vector<float> left;
  left.reserve(2400);
  {
    testsupport::AllocationGuard guard;
    for (int i = 0; i < 4; ++i) {
      player.Fill(buffer.data(), 600);  // more than one render call per buffer
      for (size_t f = 0; f < 600; ++f) left.push_back(buffer[2 * f]);
    }
    EXPECT_EQ(guard.Count(), 0u);
  }
  // With its default settings the plug-in passes the signal through: the file comes out,
  // looping after 1000 frames.
  for (size_t f = 0; f < left.size(); ++f) ASSERT_NEAR(left[f], float(f % 1000 + 1) * 1e-4f, 1e-5f) << f;
  EXPECT_EQ(player.Buffers(), 4u);
  EXPECT_EQ(player.FramesRendered(), 2400u);
  EXPECT_EQ(player.FailedRenders(), 0u);
  EXPECT_GT(player.RenderCpuSeconds(), 0.0);

  player.SetPaused(true);
  player.Fill(buffer.data(), 600);
  player.Fill(buffer.data(), 600);
  for (float v : buffer) EXPECT_NEAR(v, 0.0f, 1e-6f);
  player.SetPaused(false);
  player.Fill(buffer.data(), 1);
  EXPECT_NEAR(buffer[0], float(2400 % 1000 + 1) * 1e-4f, 1e-5f) << "resumes where it paused";
}

TEST_F(BlockPlayerTest, ABufferWhoseRenderTakesLongerThanItLastsIsLate) {
  const AudioData source = Ramp(48000, 2);
  std::vector<float> buffer(2 * 256);
  // The budget is the buffer's length at the rate the player counts with, not the plug-in's:
  // counted at 16 Hz a buffer of 256 frames lasts 16 s, longer than any busy machine holds
  // up a render, and at 1 GHz 256 ns, shorter than any render takes.
  BlockPlayer onTime(*plugin, source, 2, 16.0, 256);
  for (int i = 0; i < 20; ++i) onTime.Fill(buffer.data(), 256);
  EXPECT_EQ(onTime.LateBuffers(), 0u);
  EXPECT_GT(onTime.LongestBufferSeconds(), 0.0);
  BlockPlayer tooFast(*plugin, source, 2, 1e9, 256);
  for (int i = 0; i < 20; ++i) tooFast.Fill(buffer.data(), 256);
  EXPECT_EQ(tooFast.LateBuffers(), 20u);
}


struct BlockChoice {
  std::vector<std::string> args;
  double rate;
  unsigned frames;
};

TEST(WindowOptions, TheDefaultBufferLastsAtLeast40MillisecondsAndBlockChoosesAnother) {
  const std::vector<BlockChoice> choices = {
      {{}, 48000, 2048}, {{}, 44100, 2048}, {{}, 96000, 4096}, {{}, 22050, 1024}, {{}, 384000, 8192},
      {{"--block", "256"}, 48000, 256}, {{"--block", "4096"}, 44100, 4096},
  };
  for (const auto& c : choices) {
    std::vector<std::string> words{"plendor-window"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    const WindowOptions o = ParseWindowOptions(int(argv.size()), argv.data(), "plugin.so");
    EXPECT_EQ(DeviceBlock(o, c.rate), c.frames) << c.rate << " Hz " << (c.args.empty() ? "" : c.args[1]);
  }
}


struct Fit {
  EditorFit wanted;
  int areaWidth, areaHeight;
  EditorFit fit;
};

TEST(WindowEditorFit, AnEditorTooLargeForTheScreenShrinksToTheLargestThatFitsKeepingItsProportions) {
  const std::vector<Fit> fits = {
      {{1308, 948, 1.0}, 1920, 1170, {1308, 948, 1.0}},   // fits as it is
      {{872, 632, 1.5}, 1920, 1170, {872, 632, 1.5}},
      {{1744, 1264, 1.0}, 1920, 1170, {1614, 1170, 1.0}},  // too tall
      {{2616, 1000, 1.0}, 1920, 1170, {1920, 733, 1.0}},   // too wide
      {{1308, 948, 2.0}, 1920, 1170, {872, 632, 1.85}},    // even the smallest, at 2.0
      {{872, 632, 3.0}, 1280, 720, {872, 632, 1.14}},     // 720.48: 720 pixels whole
      {{872, 632, 1.0}, 400, 300, {872, 632, 0.5}},        // no smaller than the smallest
  };
  for (const auto& f : fits) {
    const EditorFit got = FitEditor(f.wanted, f.areaWidth, f.areaHeight);
    const std::string what = std::to_string(f.wanted.width) + " x " + std::to_string(f.wanted.height) + " at " +
                             std::to_string(f.wanted.scale) + " in " + std::to_string(f.areaWidth) + " x " +
                             std::to_string(f.areaHeight);
    EXPECT_LE(std::abs(got.width - f.fit.width), 1) << what;
    EXPECT_LE(std::abs(got.height - f.fit.height), 1) << what;
    EXPECT_NEAR(got.scale, f.fit.scale, 1e-9) << what;
    if (f.fit.scale > 0.5) {
      EXPECT_LE(ScaledUnits(got.width, got.scale), f.areaWidth) << what;
      EXPECT_LE(ScaledUnits(got.height, got.scale), f.areaHeight) << what;
    }
  }
}

struct Screen {
  const char* what;
  int areaWidth, areaHeight;  // what the screen leaves inside the window's frame
  EditorFit saved;
};

// The size the fit says the window opens at is the size of the surface the plug-in makes
// for the fitted editor (the window shows that surface pixel for pixel), and it fits.
TEST(WindowEditorFit, TheSizeSaidIsTheSurfaceThePlugInMakesAndItFitsTheScreen) {
  testsupport::ScopedUserDataHome home;
  const std::vector<Screen> screens = {
      {"1280 x 720 with a frame, scale 2", 1278, 699, {872, 632, 2.0}},
      {"1280 x 720 bare, scale 2", 1280, 720, {872, 632, 2.0}},
      {"1366 x 768 with a frame, scale 1.5", 1364, 747, {872, 632, 1.5}},
      {"1600 x 1000, a large editor", 1600, 1000, {1744, 1264, 1.0}},
      {"1920 x 1080 with a frame, a large editor at 1.1", 1918, 1059, {1744, 1264, 1.1}},
      {"2560 x 1440 with a frame, scale 3", 2558, 1419, {872, 632, 3.0}},
      {"exactly the editor's product at 1.7", 1530, 1190, {900, 700, 1.7}},
      {"1024 x 600, scale 1", 1024, 600, {872, 632, 1.0}},
      {"3840 x 2160 with a frame, fits as saved", 3838, 2139, {1308, 948, 2.0}},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.what);
    // The framework sizes the surface; ScenePlug's editor opens quickest.
    PluginInstance plugin(PLENDOR_SCENE_PLUGIN_PATH);
    plugin.SetSampleRate(48000.0);
    plugin.SetMaximumFrames(256);
    plugin.SetChannels(2);
    plugin.Initialize();
    plugin.SetParameter(plugin.FindParameter("GUI Width"), s.saved.width);
    plugin.SetParameter(plugin.FindParameter("GUI Height"), s.saved.height);
    plugin.SetParameter(plugin.FindParameter("GUI Scale"), s.saved.scale);
    SetState(plugin, GetState(plugin), "the saved size");

    const FittedEditor fitted = FitEditorToArea(plugin, s.areaWidth, s.areaHeight);
    int saidWidth = ScaledUnits(fitted.shown.width, fitted.shown.scale);
    int saidHeight = ScaledUnits(fitted.shown.height, fitted.shown.scale);
    const size_t at = fitted.said.find("it opens at ");
    if (at != std::string::npos) {
      ASSERT_EQ(std::sscanf(fitted.said.c_str() + at, "it opens at %d x %d", &saidWidth, &saidHeight), 2) << fitted.said;
    }
    EXPECT_LE(saidWidth, s.areaWidth) << fitted.said;
    EXPECT_LE(saidHeight, s.areaHeight) << fitted.said;
    if (fitted.shown.scale < fitted.chosen.scale) {
      const double larger = fitted.shown.scale + 0.01;
      EXPECT_TRUE(ScaledUnits(fitted.shown.width, larger) > s.areaWidth ||
                  ScaledUnits(fitted.shown.height, larger) > s.areaHeight)
          << "a hundredth more would fit too: " << fitted.said;
    }

    EditorSession editor(plugin, 1.f, nullptr, nullptr);
    const PvEditorSurface surface = editor.Surface();
    EXPECT_EQ(surface.width, saidWidth) << fitted.said;
    EXPECT_EQ(surface.height, saidHeight) << fitted.said;
  }
}

}  // namespace
