// plendor-host editor, run as a user runs it, on ScenePlug (a plug-in whose editor is a
// scene of a few controls; tests/scene_plugin): event scripts, the PNG files it writes, the
// parameters it prints, and its refusals.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/scene_plugin/scene_layout.h"
#include "tests/host/png_image.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::CommandResult;
using testsupport::SplitLines;

using Image = testsupport::PngImage;
using testsupport::ReadPng;

// The scene's colours (scene_controls.cpp).
constexpr uint32_t kBackground = 0x181a1e;
// The lit switch colour; it is sampled 4 pixels inside the switch rectangle.
constexpr uint32_t kLit = 0x5ac878;

// A whole session: the switch, the knob, the Freq field typed into, a factory choice from
// the menu's submenu, a message box answered, a snapshot with the menu open.
const char* const kSession =
    "# a session\n"
    "down 50 35\n"
    "up 50 35\n"
    "down 130 50\n"
    "drag 130 38\n"
    "up 130 38\n"
    "down 240 35\n"
    "up 240 35\n"
    "key End\n"
    "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
    "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
    "text 2k5\n"
    "key Return\n"
    "down 370 35\n"
    "up 370 35\n"
    "snapshot menu.png\n"
    "menu Factory>Master:Telephone\n"
    "down 480 35\n"
    "up 480 35\n"
    "wait 2\n"
    "answer ok\n";

// Each test gets two fresh temporary folders: mDir is the host's working directory, where scripts
// and pictures go, and mHome is its data home.
class EditorCommandTest : public ::testing::Test {
 protected:
  // The script is written as events.txt and passed by that relative name, which resolves because
  // Run starts the host inside mDir. Extra options go after the fixed ones.
  CommandResult Editor(const std::string& script, std::vector<std::string> extra = {}) {
    testsupport::WriteFile(mDir / "events.txt", script);
    std::vector<std::string> args = {"editor", "out.png", "--events", "events.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }
  CommandResult Run(std::vector<std::string> args) {
    // The plug-in option comes first on every command line, ahead of the subcommand.
    args.insert(args.begin(), {"--plugin", PLENDOR_SCENE_PLUGIN_PATH});
    // In sh -c, the first argument after the script becomes $0, so cd goes to mDir. shift discards
    // the placeholder "x", which was $1, and leaves "$@" as the host program followed by its
    // arguments.
    std::vector<std::string> shell = {"-c", "cd \"$0\" && shift && exec \"$@\"", mDir.Path(), "x",
                                      std::string(PLENDOR_BIN_DIR) + "/plendor-host"};
    shell.insert(shell.end(), args.begin(), args.end());
    // XDG_DATA_HOME points at mHome, so whatever the host keeps under its data home lands in a
    // temporary folder.
    return testsupport::RunCommand("/bin/sh", shell, {"XDG_DATA_HOME=" + mHome.Path()});
  }
  std::string Path(const std::string& name) const { return mDir / name; }

  testsupport::TempDir mHome;
  testsupport::TempDir mDir;
};

TEST_F(EditorCommandTest, ReplaysASessionPrintsWhatChangedAndWritesWhatTheEditorShows) {
  const CommandResult r = Editor(kSession);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Index, name and display text (the values are the parameters' own doubles).
  std::vector<std::string> changed;
  // Every stdout line has four tab-separated fields: index, name, value and display text.
  // "3\tSwitch\t1\tOn" is kept as "3 Switch On".
  for (const auto& line : SplitLines(r.out)) {
    const auto f = testsupport::SplitTabs(line);
    ASSERT_EQ(f.size(), 4u) << line;
    changed.push_back(f[0] + " " + f[1] + " " + f[3]);
  }
  const std::vector<std::string> expected = {"3 Switch On", "4 Knob 55.00", "5 Freq 2500.000",
                                             "6 Choice Master:Telephone"};
  EXPECT_EQ(changed, expected);

  const Image out = ReadPng(Path("out.png"));
  EXPECT_EQ(out.width, 872);
  EXPECT_EQ(out.height, 632);
  EXPECT_EQ(out.At(kSceneSwitchRect.l + 4, kSceneSwitchRect.t + 4), kLit);
  const Image menu = ReadPng(Path("menu.png"));
  // A point 10 pixels below the menu button: background in the final picture, but covered by the
  // open menu's panel in the snapshot.
  const float underMenu = kSceneMenuRect.b + 10;
  EXPECT_EQ(out.At(kSceneMenuRect.l + 4, underMenu), kBackground);
  EXPECT_NE(menu.At(kSceneMenuRect.l + 4, underMenu), kBackground);  // the open menu's panel
}

TEST_F(EditorCommandTest, OpensAtTheSizeAndScaleASavedProjectGives) {
  const struct {
    std::vector<std::string> args;
    int width, height;
    float scale;
  } cases[] = {{{}, 872, 632, 1.f},
               {{"--scale", "2"}, 1744, 1264, 2.f},
               {{"--size", "1000x700"}, 1000, 700, 1.f},
               {{"--size", "1000x700", "--scale", "1.5"}, 1500, 1050, 1.5f}};
  for (const auto& c : cases) {
    const CommandResult r = Editor("down 50 35\nup 50 35\n", c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "3\tSwitch\t1\tOn\n");  // the script's base coordinates serve every scale
    const Image out = ReadPng(Path("out.png"));
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
    // The extra argument scales the base-coordinate point to the picture's pixels.
    EXPECT_EQ(out.At(kSceneSwitchRect.l + 4, kSceneSwitchRect.t + 4, c.scale), kLit);
  }
}

TEST_F(EditorCommandTest, TheCornerResizerResizesTheEditor) {
  // The press at 862,622 lands in the corner of the 872 by 632 editor, and the drag pulls it out
  // to 1100,800.
  const CommandResult r = Editor("down 862 622\ndrag 1100 800\nup 1100 800\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The new size is printed as two parameters, GUI Width and GUI Height.
  EXPECT_EQ(r.out, "1\tGUI Width\t1100\t1100\n2\tGUI Height\t800\t800\n");
  const Image out = ReadPng(Path("out.png"));
  EXPECT_EQ(out.width, 1100);
  EXPECT_EQ(out.height, 800);
  EXPECT_EQ(out.At(1000, 700), kBackground);  // the new area is drawn
}

TEST_F(EditorCommandTest, FilePromptsTakeTheQueuedAnswerAndURLsAreNamed) {
  // The prompt answer is queued before the menu choice that asks for a file, and it is taken
  // without any message on stderr.
  const CommandResult answered =
      Editor("prompt /music/a.wav\ndown 370 35\nup 370 35\nmenu Load file...\n");
  ASSERT_EQ(answered.exitCode, 0) << answered.err;
  EXPECT_EQ(answered.err, "");
  // A path longer than the plug-in takes is refused with a word, not cut.
  const CommandResult tooLong =
      Editor("prompt /" + std::string(4200, 'p') + ".wav\ndown 370 35\nup 370 35\nmenu Load file...\n");
  EXPECT_NE(tooLong.err.find("is longer than the plug-in takes (4095 bytes)"), std::string::npos) << tooLong.err;
  const CommandResult url = Editor("down 370 35\nup 370 35\nmenu Open website\n");
  ASSERT_EQ(url.exitCode, 0) << url.err;
  EXPECT_NE(url.err.find(std::string("asks to open ") + kSceneURL), std::string::npos) << url.err;
}

TEST_F(EditorCommandTest, RendersAFileWhileTheEditorIsOpen) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(Path("in.wav").c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  // 24000 interleaved stereo frames of 0.25 at 48 kHz: half a second of audio.
  std::vector<float> frames(2 * 24000, 0.25f);
  sf_writef_float(f, frames.data(), 24000);
  sf_close(f);
  // The editor picture is written in both render modes; --block is given 256.
  for (const char* mode : {"--deterministic", "--block"}) {
    std::vector<std::string> args = {"editor", "out.png", "--render", "in.wav", mode};
    if (std::string(mode) == "--block") args.push_back("256");
    const CommandResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadPng(Path("out.png")).width, 872);
  }
}

TEST_F(EditorCommandTest, RefusesBadScriptsByLineAndWritesNoPicture) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"jump 1 2\n", "events.txt:1: unknown event 'jump'"},
      {"move 1\n", "events.txt:1: 'move' needs X and Y"},
      {"# comment\n\ndown 1 x\n", "events.txt:3: Y 'x' is not a number"},
      {"down 1 2 hyper\n", "events.txt:1: 'hyper' is no modifier (shift, ctrl, alt, right)"},
      {"wait -1\n", "events.txt:1: 'wait' takes a whole number of ticks"},
      {"key F13\n", "events.txt:1: 'F13' is no key"},
      {"answer maybe\n", "events.txt:1: 'answer' needs one of ok, cancel, yes, no"},
      {"menu Factory>>Mix:Wide\n", "events.txt:1: the menu path 'Factory>>Mix:Wide' has an empty item"},
      {"text\n", "events.txt:1: 'text' needs the text to type"},
      {"move 1 2 3\n", "events.txt:1: 'move' takes no '3'"},
      {"drop 1 2\n", "events.txt:1: 'drop' needs X, Y and a path"},
      {"prompt\n", "events.txt:1: 'prompt' needs a path, or cancel"},
      {"menu Factory\n", "events.txt:1: no popup menu is open"},
      {"down 480 35\nup 480 35\nmenu Factory\n",
       "events.txt:3: no popup menu is open: a message box is open ('answer' closes it)"},
      {"down 370 35\nup 370 35\nmenu Nope\n",
       "events.txt:3: the menu has no item 'Nope' (its items: 'Factory', 'Load file...', 'Open website', "
       "'Unavailable')"},
      {"down 370 35\nup 370 35\nmenu Unavailable\n", "events.txt:3: the menu item 'Unavailable' is disabled"},
      {"down 370 35\nup 370 35\nmenu Open website>Home\n", "events.txt:3: the menu item 'Open website' has no submenu"},
      {"down 370 35\nup 370 35\nmenu Factory>Master:Phone\n",
       "events.txt:3: the menu has no item 'Master:Phone' (its items: 'Master:Telephone', 'Master:Radio', 'Mix:Wide')"},
      {"answer ok\n", "events.txt:1: no message box is open to answer"},
      // File prompts: the answer is queued before the event that opens the prompt.
      {"down 370 35\nup 370 35\nmenu Load file...\n",
       "events.txt:3: the plug-in asked for a file and no 'prompt' line before this one answers it"},
      {"down 370 35\nup 370 35\nmenu Load file...\nprompt /music/a.wav\n",
       "events.txt:3: the plug-in asked for a file and no 'prompt' line before this one answers it"},
      {"prompt /music/a.wav\nwait 2\n", "events.txt:1: no file prompt took this answer"},
      {"prompt cancel\nprompt /music/a.wav\ndown 370 35\nup 370 35\nmenu Load file...\n",
       "events.txt:2: no file prompt took this answer"},
      // A snapshot is a PNG picture, named as one and written over nothing else.
      {"snapshot shot.jpg\n",
       "events.txt:1: 'snapshot' writes PNG pictures only: 'shot.jpg' is named as another format ('.jpg'); "
       "name it .png"},
      {"snapshot events.txt\n", "events.txt:1: 'snapshot' writes PNG pictures only: 'events.txt'"},
      {"snapshot events\n", "cannot write 'events': it is not a PNG picture; it is left as it is"},
  };
  // A non-PNG file named "events" that the last snapshot case must refuse to overwrite.
  testsupport::WriteFile(Path("events"), "not a picture");
  for (const auto& c : cases) {
    const CommandResult r = Editor(c.script);
    EXPECT_NE(r.exitCode, 0) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr: " << r.err;
    EXPECT_EQ(r.out, "");
    // A refused script leaves the folder as it was: no out.png, no snapshot, and "events" kept.
    EXPECT_EQ(testsupport::DirectoryEntries(mDir.Path()), (std::vector<std::string>{"events", "events.txt"}))
        << c.script;
  }
  // A script file that does not exist is refused before any event runs.
  const CommandResult missing = Run({"editor", "out.png", "--events", "no-such.txt"});
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.err.find("cannot read event script 'no-such.txt'"), std::string::npos) << missing.err;
}

TEST_F(EditorCommandTest, RefusesOptionsThatDoNotBelong) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"editor"}, "editor needs one output file: editor OUT.png"},
      {{"editor", "out.png", "--scale", "4"}, "--scale must be from 0.5 to 3"},
      {{"editor", "out.png", "--size", "800x600"}, "--size must be from 872x632 to 2616x1896"},
      {{"editor", "out.png", "--size", "big"}, "--size: 'big' is not WIDTHxHEIGHT"},
      {{"editor", "out.png", "--deterministic"}, "--automate and --deterministic need --render"},
      {{"editor", "out.png", "--stats"}, "--stats, --latency-compensate and --state-out belong to render"},
      {{"params", "--events", "events.txt"}, "--render, --events, --size and --scale belong to editor"},
      {{"render", "a.wav", "b.wav", "--scale", "2"}, "--render, --events, --size and --scale belong to editor"},
  };
  for (const auto& c : cases) {
    const CommandResult r = Run(c.args);
    // Every misplaced or out-of-range option exits with status 2.
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr: " << r.err;
  }
}

}  // namespace
