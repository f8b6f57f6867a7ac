// One file of each kind the plug-in and the hosts tell apart, made by the programs that
// make them for a user: a WAV by Python's wave module, a state by plendor-host state-save,
// a PNG by Cairo, a preset and a curve by the plug-in's own writers, a text file and an
// empty file. Each under a name of the test's choice, so that a file of one kind can carry
// another kind's extension.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/curve_file.h"
#include "platform/files/path_rule.h"
#include "core/plendor_v4.h"
#include "tests/editor_controls/control_fixture.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace edtest {

struct KindFile {
  const char* kind;  // as a message says it: "a WAV audio file"
  std::string path;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A save over `f` refused: one "Error Save" box that names the file, what it is and that
// it was left as it is, and the file's bytes still `before`. `wanted` as "a preset file".
inline void ExpectLeftAsItIs(const std::vector<testsupport::ShownMessageBox>& shown, const KindFile& f,
                             const std::string& wanted, const std::string& before) {
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Error Save");
  const std::string kind = f.kind;
  const std::string what = kind.empty() ? "it is not " + wanted : "it is " + kind + ", not " + wanted;
  EXPECT_EQ(shown[0].text, FileMessage(f.path, what + "; it is left as it is (name another file)"));
  EXPECT_EQ(ReadBytes(f.path), before);
}

// A stereo 16-bit WAV of `frames` frames of silence at `path`.
inline void MakeWav(const std::string& path, int frames) {
  const testsupport::CommandResult py = testsupport::RunCommand(
      PLENDOR_PYTHON, {"-c",
                       "import sys, wave\n"
                       "w = wave.open(sys.argv[1], 'wb'); w.setnchannels(2); w.setsampwidth(2)\n"
                       "w.setframerate(48000); w.writeframes(bytes(4 * int(sys.argv[2]))); w.close()\n",
                       path, std::to_string(frames)});
  EXPECT_EQ(py.exitCode, 0) << py.err;
}

// Makes in `dir` a file of each kind named by its kind + `extension` ("song-wav.qvp"); the
// preset is `plug`'s, the curve one of the plug-in's size whose levels differ from its
// reference's.
inline std::vector<KindFile> MakeKindFiles(const testsupport::TempDir& dir, PlendorV4& plug, const std::string& extension) {
  std::vector<KindFile> files;
  const std::string wav = dir / ("song-wav" + extension);
  MakeWav(wav, 4800);
  files.push_back({"a WAV audio file", wav});
  const std::string state = dir / ("project-state" + extension);
  const testsupport::CommandResult saved =
      testsupport::RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host",
                              {"--set", "Online Update Check=Off", "state-save", state}, {"XDG_DATA_HOME=" + dir.Path()});
  EXPECT_EQ(saved.exitCode, 0) << saved.err;
  files.push_back({"a state of this plug-in", state});
  files.push_back({"a PNG picture", StripFile(dir, "picture-png" + extension, 8, 8, 1)});
  const std::string preset = dir / ("band-preset" + extension);
  EXPECT_TRUE(plug.SavePresetFile(plug, preset, "Band"));
  files.push_back({"a preset file", preset});
  const std::string curve = dir / ("reference-curve" + extension);
  ReferenceSpectrum other = plug.Reference();
  for (double& level : other.mValues) level = 3.0;
  const std::vector<uint8_t> bytes = EncodeCurveFile(other);
  std::ofstream(curve, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  files.push_back({"a curve file", curve});
  const std::string notes = dir / ("notes-text" + extension);
  std::ofstream(notes) << "shopping list\n";
  files.push_back({"", notes});  // of no kind told apart
  return files;
}

}  // namespace edtest
