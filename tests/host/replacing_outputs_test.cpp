// What the command-line host's writing commands may replace: nothing, an empty file, or a
// file of the kind they write (a state of the plug-in, a WAV file, a PNG picture) that is
// not their input. Anything else is left as it is, the message says which file and why,
// and the command fails without writing anything.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/reader/sndfile_io.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::CommandResult;
using testsupport::ReadFile;
using Files = std::map<std::string, std::string>;  // name -> bytes

Files Contents(const std::string& dir) {
  Files files;
  for (const std::string& name : testsupport::DirectoryEntries(dir)) files[name] = ReadFile(dir + "/" + name);
  return files;
}

void WriteAudio(const std::string& path, int format, float level) {
  ASSERT_TRUE(readertest::SndfileWriteFloats(path, format, 2, 48000, std::vector<float>(2 * 4800, level))) << path;
}

class ReplacingOutputs : public ::testing::Test {
 protected:
  // Runs plendor-host in `dir`, so that the file names in the messages are those given.
  CommandResult Host(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<std::string> shell = {"-c", "cd \"$0\" && shift && exec \"$@\"", dir, "x",
                                      std::string(PLENDOR_BIN_DIR) + "/plendor-host"};
    shell.insert(shell.end(), args.begin(), args.end());
    return testsupport::RunCommand("/bin/sh", shell, {"XDG_DATA_HOME=" + mHome.Path()});
  }

  // The user's files, made once: a WAV to render, a song, a FLAC named without an
  // extension, a preset, a text, a PNG, a state and a damaged state of the plug-in, and an
  // empty file.
  void SetUp() override {
    WriteAudio(mFixtures / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.25f);
    WriteAudio(mFixtures / "song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5f);
    WriteAudio(mFixtures / "song", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0.5f);
    testsupport::WriteFile(mFixtures / "my.qvp",
                           "<?xml version=\"1.0\" ?>\n<PresetXMLTree version=\"1\">\n</PresetXMLTree>\n");
    testsupport::WriteFile(mFixtures / "notes.txt", "words, not a state\n");
    testsupport::WriteFile(mFixtures / "empty", "");
    ASSERT_EQ(Host(mFixtures.Path(), {"--plugin", PLENDOR_SCENE_PLUGIN_PATH, "editor", "pic.png"}).exitCode, 0);
    testsupport::WriteFile(mFixtures / "picture.wav", ReadFile(mFixtures / "pic.png"));
    ASSERT_EQ(Host(mFixtures.Path(), {"state-save", "project.state"}).exitCode, 0);
    std::string damaged = ReadFile(mFixtures / "project.state");
    for (size_t i = 32; i < 96 && i < damaged.size(); ++i) damaged[i] = '#';  // the frame kept
    testsupport::WriteFile(mFixtures / "damaged.state", damaged);
  }

  testsupport::TempDir mHome;
  testsupport::TempDir mFixtures;
};

TEST_F(ReplacingOutputs, OnlyAFileOfTheKindWrittenIsReplacedAndNeverTheInput) {
  const std::string scene = PLENDOR_SCENE_PLUGIN_PATH;
  const struct {
    std::vector<std::string> args;
    const char* target;  // the file the command would replace
    int exitCode;
    const char* said;    // on stderr ("" for nothing)
    std::vector<std::string> alsoWritten;
  } cases[] = {
      // Refused: the file stays as it was and nothing else is written.
      {{"state-save", "song.wav"}, "song.wav", 1,
       "cannot write state file 'song.wav': it is a WAV audio file, not a state of this plug-in; it is left as "
       "it is (name another file)\n", {}},
      {{"render", "in.wav", "o.wav", "--state-out", "song.wav"}, "song.wav", 1,
       "cannot write state file 'song.wav': it is a WAV audio file, not a state of this plug-in", {}},
      {{"state-save", "my.qvp"}, "my.qvp", 1, "it is a preset file, not a state of this plug-in", {}},
      {{"state-save", "notes.txt"}, "notes.txt", 1, "'notes.txt': it is not a state of this plug-in; it is left", {}},
      {{"--plugin", scene, "editor", "song.wav"}, "song.wav", 2,
       "editor writes PNG pictures only: 'song.wav' is named as another format ('.wav'); name it .png", {}},
      {{"--plugin", scene, "editor", "song"}, "song", 1, "cannot write 'song': it is a FLAC audio file, not a PNG picture",
       {}},
      {{"render", "in.wav", "picture.wav"}, "picture.wav", 1,
       "cannot write 'picture.wav': it is a PNG picture, not a WAV audio file", {}},
      {{"render", "song.wav", "song.wav"}, "song.wav", 1,
       "cannot write 'song.wav': it is the input file, which render never writes over; name another output", {}},
      {{"render", "song.wav", "./song.wav"}, "song.wav", 1, "it is the input file 'song.wav'", {}},
      {{"render", "song.wav", "link.wav"}, "song.wav", 1, "cannot write 'link.wav': it is the input file 'song.wav'", {}},
      {{"render", "song.wav", "hard.wav"}, "song.wav", 1, "cannot write 'hard.wav': it is the input file 'song.wav'", {}},
      {{"render", "in.wav", "o.wav", "--state-out", "o.wav"}, "in.wav", 1,
       "cannot write state file 'o.wav': it is the output file 'o.wav' as well", {}},
      // Names that lead to the output where nothing is yet: links followed to their ends.
      {{"render", "in.wav", "new.wav", "--state-out", "st"}, "in.wav", 1,
       "cannot write state file 'st': it is the output file 'new.wav' as well", {}},
      {{"render", "in.wav", "new.wav", "--state-out", "sub/up"}, "in.wav", 1,
       "cannot write state file 'sub/up': it is the output file 'new.wav' as well", {}},
      {{"render", "in.wav", "st", "--state-out", "new.wav"}, "in.wav", 1,
       "cannot write state file 'new.wav': it is the output file 'st' as well", {}},
      // Replaced: a file of the kind written, or an empty one.
      {{"--set", "Gain 1=3", "state-save", "project.state"}, "project.state", 0, "", {}},
      {{"--set", "Gain 1=3", "state-save", "damaged.state"}, "damaged.state", 0, "", {}},
      {{"state-save", "empty"}, "empty", 0, "", {}},
      {{"render", "in.wav", "song.wav"}, "song.wav", 0, "", {}},
      {{"--plugin", scene, "--set", "Switch=On", "editor", "pic.png"}, "pic.png", 0, "", {}},
      {{"render", "in.wav", "o.wav", "--state-in", "project.state", "--set", "Gain 1=3", "--state-out",
        "project.state"},
       "project.state", 0, "", {"o.wav"}},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    testsupport::TempDir dir;
    for (const auto& [name, bytes] : Contents(mFixtures.Path())) testsupport::WriteFile(dir / name, bytes);
    ASSERT_EQ(symlink("song.wav", (dir / "link.wav").c_str()), 0);
    ASSERT_EQ(link((dir / "song.wav").c_str(), (dir / "hard.wav").c_str()), 0);
    ASSERT_EQ(symlink("new.wav", (dir / "st").c_str()), 0);  // dangling: new.wav is not there yet
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("../st", (dir / "sub/up").c_str()), 0);  // relative to its own folder
    const Files before = Contents(dir.Path());

    const CommandResult r = Host(dir.Path(), c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (*c.said) {
      EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
    Files after = Contents(dir.Path());
    for (const std::string& name : c.alsoWritten) EXPECT_EQ(after.erase(name), 1u) << name;
    if (c.exitCode == 0) {
      EXPECT_NE(after[c.target], before.at(c.target));
      // A link and a name of the replaced file keep the old bytes: a new file took the name.
      after[c.target] = before.at(c.target);
      if (std::string(c.target) == "song.wav") after["link.wav"] = before.at("link.wav");
    }
    EXPECT_TRUE(after == before) << "a file changed, or one was left or made";
  }
}

}  // namespace
