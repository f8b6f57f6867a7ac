// The project's state file: written at exit only when the session changed something, never
// over a file that is not a state of the plug-in, and by the system's one save rule (through
// a symbolic link into the file it names, with the old file's permissions, under any valid
// name).
#include "hosts/plendor_window/project_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "hosts/common/audio_file.h"
#include "hosts/common/float_wav_output.h"
#include "hosts/common/plugin_state.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

// When `link` is true, `given` is made a symbolic link to `file`; otherwise the two are the same
// path.
struct Case {
  const char* what;
  std::string file;  // the file the state lands in, below the folder
  std::string given;  // the --state path, below the folder
  bool link;
};

TEST(ProjectStateFile, SavedIntoTheLinkedFileKeepingItsPermissions) {
  testsupport::ScopedUserDataHome home;
  // 248 + 6 = 254 bytes, under the 255-byte limit for one path component on common Linux file
  // systems.
  const std::string longName = std::string(248, 's') + ".state";  // 254 bytes
  const Case cases[] = {
      {"a private file", "project.state", "project.state", false},
      {"a link to a private file elsewhere", "real/project.state", "link.state", true},
      {"a name of 254 bytes", longName, longName, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh plug-in and folder for each case, so no saved state or file carries over. The "real"
    // folder is made in every case but is used only by the link case.
    PluginInstance plugin(PLENDOR_SCENE_PLUGIN_PATH);
    plugin.Initialize();
    TempDir dir;
    mkdir((dir / "real").c_str(), 0777);
    SaveStateFile(plugin, dir / c.file);
    // The permissions are narrowed after the first save, so the check at the end shows that the
    // later save kept them.
    chmod((dir / c.file).c_str(), 0600);
    if (c.link) symlink((dir / c.file).c_str(), (dir / c.given).c_str());

    ProjectState state(plugin, dir / c.given);
    // The change comes after ProjectState is built, so it counts as a change in this session, and
    // SaveAtExit is expected to say "saved".
    plugin.SetParameter(3, 1.0);
    EXPECT_NE(state.SaveAtExit().find("saved"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(dir / c.file, "state file"), GetState(plugin));
    struct stat info {};
    // lstat does not follow the link: the given path must still be a link, not a regular file put
    // in its place. stat then follows it to the target, and the 07777 mask keeps the permission,
    // setuid, setgid and sticky bits.
    ASSERT_EQ(lstat((dir / c.given).c_str(), &info), 0);
    EXPECT_EQ(S_ISLNK(info.st_mode), c.link);
    ASSERT_EQ(stat((dir / c.file).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
  }
}

// UnwritableFolder puts a regular file where the state's folder would be.
enum class Before { Missing, Empty, Wav, Xml, Preset, Damaged, State, UnwritableFolder };
enum class After { Absent, Kept, Saved };

struct ExitCase {
  const char* what;
  Before before;
  bool changed;
  After after;
  bool fails;           // SaveAtExit throws: something to save was not saved
  const char* warning;  // at the start, nullptr for none
  const char* said;     // at exit (the message or the exception's)
};

// Converting to std::string lets EXPECT_EQ compare against `old` and print readable contents on a
// failure.
std::string Bytes(const std::vector<char>& v) { return std::string(v.begin(), v.end()); }

TEST(ProjectStateFile, OnlyAChangedSessionIsSavedAndNeverOverAFileThatIsNotAState) {
  testsupport::ScopedUserDataHome home;
  const ExitCase cases[] = {
      {"no file, nothing changed", Before::Missing, false, After::Absent, false, nullptr, "nothing changed"},
      {"no file, changed", Before::Missing, true, After::Saved, false, nullptr, "saved the state"},
      {"an empty file, changed", Before::Empty, true, After::Saved, false, nullptr, "saved the state"},
      {"a state, nothing changed", Before::State, false, After::Kept, false, nullptr, "left as it was"},
      {"a state, changed", Before::State, true, After::Saved, false, nullptr, "saved the state"},
      // Said in the words every host writer and reader uses, naming what the file is.
      {"a WAV, changed", Before::Wav, true, After::Kept, true, "is a WAV audio file, not a state of this plug-in",
       "this session was not saved"},
      {"a preset file, changed", Before::Preset, true, After::Kept, true,
       "is a preset file, not a state of this plug-in", "this session was not saved"},
      {"a WAV, nothing changed", Before::Wav, false, After::Kept, false,
       "is a WAV audio file, not a state of this plug-in", "left as it was"},
      {"an XML document, changed", Before::Xml, true, After::Kept, true, "is not a state of this plug-in",
       "this session was not saved"},
      {"a damaged state, nothing changed", Before::Damaged, false, After::Kept, false, "refused the state",
       "left as it was"},
      {"a damaged state, changed", Before::Damaged, true, After::Saved, false, "refused the state",
       "saved the state"},
      {"a folder that cannot be written, nothing changed", Before::UnwritableFolder, false, After::Absent, false,
       "cannot write state file", "nothing changed"},
      {"a folder that cannot be written, changed", Before::UnwritableFolder, true, After::Absent, true,
       "cannot write state file", "cannot write state file"},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.what);
    PluginInstance plugin(PLENDOR_PLUGIN_PATH);
    plugin.Initialize();
    TempDir dir;
    // Taken before any parameter change; the Damaged case builds on these bytes.
    const std::vector<char> defaults = GetState(plugin);
    std::string path = dir / "project.state";
    switch (c.before) {
      case Before::Missing: break;
      case Before::Empty: testsupport::WriteFile(path, ""); break;
      case Before::Wav: {
        AudioData audio;
        audio.rate = 48000;
        audio.channels.assign(2, std::vector<float>(480, 0.25f));
        FloatWavOutput(path).Commit(audio, 0, audio.Frames());
        break;
      }
      case Before::Xml: testsupport::WriteFile(path, "<?xml version=\"1.0\"?>\n<preset name=\"mine\"/>\n"); break;
      case Before::Preset:
        testsupport::WriteFile(path, "<?xml version=\"1.0\" ?>\n<PresetXMLTree version=\"1\">\n</PresetXMLTree>\n");
        break;
      case Before::Damaged: {
        // The container's frame as it is, its settings text garbled.
        std::string damaged = Bytes(defaults);
        // Overwrites the 64 bytes from offset 32 to 95, so the default state must be at least 96
        // bytes long.
        for (size_t i = 32; i < 96; ++i) damaged[i] = '#';
        testsupport::WriteFile(path, damaged);
        break;
      }
      // Written with the bypass on, then the plug-in is set back, so the file differs from the
      // plug-in's current state. The Kept check then shows the file was not rewritten when nothing
      // changed.
      case Before::State: {
        const int bypass = plugin.FindParameter("Filter Bypass");
        plugin.SetParameter(bypass, 1.0);
        SaveStateFile(plugin, path);
        plugin.SetParameter(bypass, 0.0);
        break;
      }
      case Before::UnwritableFolder:
        testsupport::WriteFile(dir / "file", "a file, not a folder");
        // No path below a regular file can be created, so every write here fails and the file
        // never exists.
        path = dir / "file/project.state";
        break;
    }
    struct stat info {};
    // Read before ProjectState is built, so Kept compares against the bytes that were there before
    // the session.
    const bool existed = stat(path.c_str(), &info) == 0;
    const std::string old = existed ? Bytes(ReadWholeFile(path, "state file")) : "";

    // Only the constructor's output is captured, because the warnings are expected at the start. A
    // case without a warning must print nothing at all.
    testing::internal::CaptureStderr();
    ProjectState state(plugin, path);
    const std::string warnings = testing::internal::GetCapturedStderr();
    if (c.warning)
      EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
    else
      EXPECT_EQ(warnings, "");
    // Changing a parameter after construction marks the session as changed.
    if (c.changed) plugin.SetParameter(plugin.FindParameter("Gain 4"), 6.0);
    std::string said;
    bool failed = false;
    // A failure's exception text is checked against `said` the same way as a returned message.
    try {
      said = state.SaveAtExit();
    } catch (const std::runtime_error& e) {
      said = e.what();
      failed = true;
    }
    EXPECT_EQ(failed, c.fails) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    const bool exists = stat(path.c_str(), &info) == 0;
    switch (c.after) {
      case After::Absent: EXPECT_FALSE(exists); break;
      case After::Kept: ASSERT_TRUE(exists); EXPECT_EQ(Bytes(ReadWholeFile(path, "state file")), old); break;
      case After::Saved: ASSERT_TRUE(exists); EXPECT_EQ(ReadWholeFile(path, "state file"), GetState(plugin)); break;
    }
  }
}

}  // namespace
