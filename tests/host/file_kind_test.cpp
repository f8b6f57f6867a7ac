// What kind of file a path names, told from files that libsndfile, libpng and the plug-in
// itself wrote, whatever their names.
#include "hosts/common/file_kind.h"

#include <png.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/common/plugin_instance.h"
#include "hosts/common/plugin_state.h"
#include "tests/reader/sndfile_io.h"
#include "tests/support/temp_dir.h"

namespace {

void WriteSilence(const std::string& path, int format, size_t frames) {
  ASSERT_TRUE(readertest::SndfileWriteFloats(path, format, 2, 48000, std::vector<float>(frames * 2, 0.0f))) << path;
}

// Writes a 2 by 2 RGBA picture through libpng's simplified API, so the 16 bytes are 2 * 2 pixels
// of 4 channels each. The struct is zeroed before the version is set, and a row stride of 0 lets
// libpng take rows as packed.
void WritePng(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = 2;
  png.height = 2;
  png.format = PNG_FORMAT_RGBA;
  const std::vector<png_byte> pixels(16, 0x80);
  ASSERT_NE(png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr), 0) << png.message;
}

// Each file is given a name that suggests another kind than its bytes hold: song.wav is AIFF,
// song.aiff is FLAC, song.flac is Ogg Vorbis and long.png is RF64. The expected kinds can only be
// met by reading contents, not by looking at extensions.
TEST(FileKind, EachKindIsToldFromItsBytesNotItsName) {
  testsupport::TempDir dir;
  WriteSilence(dir / "song.qvp", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 480);
  WriteSilence(dir / "float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 480);
  WriteSilence(dir / "long.png", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, 480);
  WriteSilence(dir / "song.wav", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 480);
  WriteSilence(dir / "song.aiff", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 480);
  WriteSilence(dir / "song.flac", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 480);
  WriteSilence(dir / "empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0);
  WritePng(dir / "editor.wav");
  {
    // A state written by the loaded plug-in under a .wav name must still be told as PluginState,
    // with no state passed to KindOfFile to compare against.
    PluginInstance plugin(PLENDOR_PLUGIN_PATH);
    plugin.Initialize();
    SaveStateFile(plugin, dir / "project.wav");
    plugin.Uninitialize();
  }
  // A byte order mark, a blank line and leading spaces before the XML declaration still leave a
  // Preset. other.qvp is XML without the PresetXMLTree root, and it is expected to be Other.
  testsupport::WriteFile(dir / "mine.state", "\xEF\xBB\xBF\n  <?xml version=\"1.0\" ?>\n<PresetXMLTree version=\"1\">\n"
                                             "</PresetXMLTree>\n");
  testsupport::WriteFile(dir / "other.qvp", "<?xml version=\"1.0\"?>\n<preset name=\"mine\"/>\n");
  // A text file that begins with the four letters of a RIFF header is expected to be Other, so
  // more than the first bytes must be checked.
  testsupport::WriteFile(dir / "notes.wav", "RIFF, but only in words\n");
  testsupport::WriteFile(dir / "nothing.state", "");
  // The length is given explicitly because the bytes contain NULs, which would cut a C string
  // short.
  testsupport::WriteFile(dir / "curve.qvp", std::string("\x01\xF0\xF0\xF0\x01\0\0\0\x86\0\0\0", 12));
  // A folder named like a WAV is Folder, and the symlink is expected as Wav, so the kind is taken
  // from the file the link points to.
  mkdir((dir / "folder.wav").c_str(), 0755);
  symlink((dir / "song.qvp").c_str(), (dir / "link").c_str());
  ASSERT_EQ(mkfifo((dir / "pipe.state").c_str(), 0666), 0);  // nobody writes: a reader that waits never returns

  const struct {
    const char* name;
    FileKind kind;
  } cases[] = {
      {"song.qvp", FileKind::Wav},        {"float", FileKind::Wav},
      {"long.png", FileKind::Wav},        {"song.wav", FileKind::Aiff},
      {"song.aiff", FileKind::Flac},      {"song.flac", FileKind::Ogg},
      {"empty.wav", FileKind::Wav},       {"editor.wav", FileKind::Png},
      {"project.wav", FileKind::PluginState}, {"mine.state", FileKind::Preset},
      {"other.qvp", FileKind::Other},     {"notes.wav", FileKind::Other},
      {"nothing.state", FileKind::Empty}, {"folder.wav", FileKind::Folder},
      {"curve.qvp", FileKind::Curve},
      {"link", FileKind::Wav},            {"pipe.state", FileKind::NotRegular},
      {"missing.wav", FileKind::Missing},
  };
  // missing.wav is never created, so it is expected to be Missing.
  for (const auto& c : cases) EXPECT_EQ(KindOfFile(dir / c.name), c.kind) << c.name;
}

// A state is one that starts as the loaded plug-in's own does, whatever its frame.
TEST(FileKind, AStateIsToldByTheStateOfTheLoadedPlugIn) {
  // The same check is made with two plug-ins' states to show that a file counts as PluginState
  // only when it starts as the state passed in.
  testsupport::TempDir dir;
  std::vector<char> plendor, scene;
  {
    PluginInstance plugin(PLENDOR_PLUGIN_PATH);
    plugin.Initialize();
    plendor = GetState(plugin);
    plugin.Uninitialize();
  }
  {
    PluginInstance plugin(PLENDOR_SCENE_PLUGIN_PATH);
    plugin.Initialize();
    scene = GetState(plugin);
    plugin.Uninitialize();
  }
  WriteWholeFile(dir / "plendor", plendor, {FileKind::PluginState, plendor}, "state file");
  WriteWholeFile(dir / "scene", scene, {FileKind::PluginState, scene}, "state file");
  EXPECT_EQ(KindOfFile(dir / "plendor", plendor), FileKind::PluginState);
  EXPECT_EQ(KindOfFile(dir / "scene", scene), FileKind::PluginState);
  // Each state file compared against the other plug-in's state is Other, even though both were
  // written the same way.
  EXPECT_EQ(KindOfFile(dir / "plendor", scene), FileKind::Other);
  EXPECT_EQ(KindOfFile(dir / "scene", plendor), FileKind::Other);
  // With no state given, the scene file is Other. project.wav from the main plug-in was
  // PluginState in the test above, so the default recognises only that plug-in's own state.
  EXPECT_EQ(KindOfFile(dir / "scene"), FileKind::Other);
}

// RefuseOtherKind throws WrongKindError when the file is of a known kind outside the wanted list.
// The message names the path, the kind found in words, and the wanted description, and Found()
// returns the kind.
TEST(FileKind, AReaderGivenAnotherKindSaysWhatItIs) {
  testsupport::TempDir dir;
  WriteSilence(dir / "take.qvp", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 480);
  testsupport::WriteFile(dir / "notes", "words\n");
  const std::string take = dir / "take.qvp";
  try {
    RefuseOtherKind(take, {FileKind::Preset}, "a preset file");
    ADD_FAILURE() << "a WAV was taken for a preset";
  } catch (const WrongKindError& e) {
    EXPECT_EQ(std::string(e.what()), "'" + take + "' is a WAV audio file, not a preset file");
    EXPECT_EQ(e.Found(), FileKind::Wav);
  }
  // A file of a wanted kind, or one not told apart, is left to its reader's own words.
  EXPECT_NO_THROW(RefuseOtherKind(take, {FileKind::Wav, FileKind::Aiff}, "an audio file"));
  // Files that are Other or Missing are not refused here, so the reader reports them in its own
  // words.
  EXPECT_NO_THROW(RefuseOtherKind(dir / "notes", {FileKind::Preset}, "a preset file"));
  EXPECT_NO_THROW(RefuseOtherKind(dir / "missing", {FileKind::Preset}, "a preset file"));
}

}  // namespace
