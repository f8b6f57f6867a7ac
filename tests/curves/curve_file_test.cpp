// Curve files: their bytes, what the reader refuses (leaving the curve as it was), and
// writes that fail without harming the file they would replace.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "analysis/curve_file.h"
#include "platform/files/path_rule.h"
#include "state/state_container.h"
#include "tests/curves/curve_fixture.h"

namespace {

using curvetest::EncodeRef;
using curvetest::kPoints;
using curvetest::kRefFileBytes;
using curvetest::ReadBytes;
using curvetest::TestCurve;
using curvetest::WriteBytes;

// Lists a folder's names except "." and "..", in readdir order; a folder that cannot be opened
// gives an empty list. The tests use it to check that no temporary file is left beside a written
// curve.
std::vector<std::string> FolderEntries(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    }
    closedir(dir);
  }
  return names;
}

// Builds the default curve for a 48 kHz rate; the reader's failures must leave this curve
// untouched.
ReferenceSpectrum DefaultCurve() {
  ReferenceSpectrum curve;
  InitReferenceSpectrum(curve, 48000.0);
  return curve;
}

// Compares the arrays byte by byte, 8 bytes per double, so two NaNs with the same bits match and
// 0.0 and -0.0 do not. The sizes are asserted first so that memcmp never reads past the shorter
// array.
void ExpectSameCurve(const ReferenceSpectrum& a, const ReferenceSpectrum& b, const std::string& what) {
  EXPECT_EQ(a.mNumPoints, b.mNumPoints) << what;
  ASSERT_EQ(a.mFrequencies.size(), b.mFrequencies.size()) << what;
  ASSERT_EQ(a.mValues.size(), b.mValues.size()) << what;
  EXPECT_EQ(0, std::memcmp(a.mFrequencies.data(), b.mFrequencies.data(), 8 * a.mFrequencies.size())) << what;
  EXPECT_EQ(0, std::memcmp(a.mValues.data(), b.mValues.data(), 8 * a.mValues.size())) << what;
}

// A file is 12 header bytes plus 134 frequencies and 134 values of 8 bytes each: 12 + 2144 = 2156.
// The command must save exactly what was read, and the state must hold the same bytes without the
// 4-byte magic.
TEST(CurveFile, SavedByCommandIs2156BytesOfTheLayoutAndTheStatesCurveBlock) {
  curvetest::HostedMenuPlug host;
  ASSERT_TRUE(host.OpenEditor());
  std::vector<double> freqs, values;
  TestCurve(freqs, values);
  const std::vector<uint8_t> expected = EncodeRef(freqs, values, kPoints);
  ASSERT_EQ(expected.size(), kRefFileBytes);
  const std::string source = host.files / "source.ref";
  WriteBytes(source, expected);
  ASSERT_TRUE(host->ReadReferenceFile(source.c_str()));

  host->savePath = host.files / "saved.ref";
  host.Command(kCmdSaveReference);
  const std::vector<uint8_t> saved = ReadBytes(host->savePath);
  ASSERT_EQ(saved.size(), kRefFileBytes);
  EXPECT_EQ(saved, expected);
  // The default magic 0xF0F0F001 is written low byte first, so the file opens with 0x01, 0xF0.
  EXPECT_EQ(saved[0], 0x01);
  EXPECT_EQ(saved[1], 0xF0);
  // An idle tick lets a queued message box appear; none may appear, because the save succeeded.
  host->IdleTick();
  EXPECT_TRUE(host.shown.empty());

  IByteChunk state;
  ASSERT_TRUE(host->WriteState(state));
  StateContainerLayout layout;
  ASSERT_TRUE(ParseStateContainer(state, 0, layout));
  ASSERT_TRUE(layout.hasCurve);
  // The state block has no magic: a 4-byte version and a 4-byte count come before the frequencies,
  // so the block starts 8 bytes before them and is 2156 - 4 = 2152 bytes long.
  const int64_t version = layout.curveFrequencies - 8;  // version, count, then the arrays
  ASSERT_GE(version, 0);
  ASSERT_LE(size_t(version) + kRefFileBytes - 4, state.Size());
  const std::vector<uint8_t> block(state.Data() + version, state.Data() + version + (kRefFileBytes - 4));
  EXPECT_EQ(block, std::vector<uint8_t>(saved.begin() + 4, saved.end()));

  // And back: the saved file loads unchanged over another curve.
  TestCurve(freqs, values, 2.0);
  // A different curve is loaded first, so loading the saved file must bring the reference back to
  // exactly the first curve.
  WriteBytes(source, EncodeRef(freqs, values, kPoints));
  ASSERT_TRUE(host->ReadReferenceFile(source.c_str()));
  host->loadPath = host->savePath;
  host.Command(kCmdLoadReference);
  EXPECT_EQ(EncodeCurveFile(host->Reference()), expected);
}

struct RefusedCase {
  const char* name;
  std::vector<uint8_t> bytes;
  CurveFileResult result;
};

// Each case starts from one valid 134-point curve and breaks a single thing: the length, the
// count, the magic, the version or one number made non-finite. Each case is paired with the result
// the reader must give.
std::vector<RefusedCase> RefusedCases() {
  std::vector<double> f, v;
  TestCurve(f, v, 3.0);
  const std::vector<uint8_t> good = EncodeRef(f, v, kPoints);
  // Takes the first n bytes of the valid file; for example, 12 + 8 * 100 + 3 = 815 bytes cuts the
  // 101st frequency in the middle.
  auto truncated = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
  // Builds a valid file with one frequency (isValue false) or one value replaced; index 133 is the
  // last point.
  auto with = [&](int index, double value, bool isValue) {
    std::vector<double> ff = f, vv = v;
    (isValue ? vv : ff)[size_t(index)] = value;
    return EncodeRef(ff, vv, kPoints);
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A whole, self-consistent file of 67 points, 12 + 67 * 16 = 1084 bytes, must still be refused
  // because it does not have 134 points.
  std::vector<double> f67(f.begin(), f.begin() + 67), v67(v.begin(), v.begin() + 67);
  return {
      {"count 67", EncodeRef(f67, v67, 67), CurveFileResult::kWrongLength},
      {"count 135 with 134 points", EncodeRef(f, v, 135), CurveFileResult::kWrongLength},
      {"count 0", EncodeRef({}, {}, 0), CurveFileResult::kWrongLength},
      {"count -134", EncodeRef(f, v, -134), CurveFileResult::kWrongLength},
      {"empty file", {}, CurveFileResult::kWrongVersion},
      {"magic only", truncated(4), CurveFileResult::kWrongVersion},
      {"no count", truncated(8), CurveFileResult::kWrongLength},
      {"half a count", truncated(10), CurveFileResult::kWrongLength},
      {"header only", truncated(12), CurveFileResult::kWrongLength},
      {"frequencies cut", truncated(12 + 8 * 100 + 3), CurveFileResult::kWrongLength},
      {"frequencies only", truncated(12 + 8 * kPoints), CurveFileResult::kWrongLength},
      {"last byte missing", truncated(kRefFileBytes - 1), CurveFileResult::kWrongLength},
      {"wrong magic", EncodeRef(f, v, kPoints, 0x01F0F0F0u), CurveFileResult::kWrongVersion},
      {"version 2", EncodeRef(f, v, kPoints, 0xF0F0F001u, 2), CurveFileResult::kWrongVersion},
      {"NaN value", with(50, nan, true), CurveFileResult::kInvalidCurve},
      {"infinite value", with(133, inf, true), CurveFileResult::kInvalidCurve},
      {"NaN frequency", with(10, nan, false), CurveFileResult::kInvalidCurve},
      {"infinite frequency", with(133, inf, false), CurveFileResult::kInvalidCurve},
  };
}

// Each refused case starts from a fresh copy of the default curve and must leave it bit for bit as
// it was. The second half does the same for paths that cannot be opened as a file.
TEST(CurveFile, RefusedFilesLeaveTheCurveAsItWas) {
  testsupport::TempDir dir;
  const std::string path = dir / "case.ref";
  const ReferenceSpectrum before = DefaultCurve();
  for (const RefusedCase& rc : RefusedCases()) {
    WriteBytes(path, rc.bytes);
    ReferenceSpectrum curve = before;
    EXPECT_EQ(ReadCurveFile(path.c_str(), curve), rc.result) << rc.name;
    ExpectSameCurve(curve, before, rc.name);
  }
  ReferenceSpectrum curve = before;
  EXPECT_EQ(ReadCurveFile((dir / "missing.ref").c_str(), curve), CurveFileResult::kCannotOpen);
  EXPECT_EQ(ReadCurveFile("", curve), CurveFileResult::kCannotOpen);
  // A folder and a named pipe exist but are not regular files; both must give kCannotOpen, as a
  // missing path does.
  EXPECT_EQ(ReadCurveFile(dir.Path().c_str(), curve), CurveFileResult::kCannotOpen);
  const std::string fifo = dir / "fifo.ref";
  // Opening a pipe that has no writer for reading would block, so the test would hang if the
  // reader did that.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadCurveFile(fifo.c_str(), curve), CurveFileResult::kCannotOpen);  // and does not wait
  ExpectSameCurve(curve, before, "missing");
}

// A curve of zero levels is valid, and a file longer than 2156 bytes is read with the extra 0x55
// byte ignored; a file one byte short is refused above.
TEST(CurveFile, ZeroValuesAndTrailingBytesAreAccepted) {
  testsupport::TempDir dir;
  const std::string path = dir / "zeros.ref";
  std::vector<double> f, v;
  TestCurve(f, v);
  v.assign(kPoints, 0.0);
  std::vector<uint8_t> bytes = EncodeRef(f, v, kPoints);
  bytes.push_back(0x55);
  WriteBytes(path, bytes);
  ReferenceSpectrum curve = DefaultCurve();
  ASSERT_EQ(ReadCurveFile(path.c_str(), curve), CurveFileResult::kOk);
  EXPECT_EQ(curve.mFrequencies, f);
  EXPECT_EQ(curve.mValues, v);
}

// Curves that a saved state carries and the display draws: the editor saves them, so it
// loads them back.
TEST(CurveFile, WhatAStateCarriesSavesAndLoadsBack) {
  std::vector<double> f, v;
  TestCurve(f, v, 4.0);
  auto with = [&](int index, double value, bool isValue) {
    std::pair<std::vector<double>, std::vector<double>> c{f, v};
    (isValue ? c.second : c.first)[size_t(index)] = value;
    return c;
  };
  // The test frequencies in reverse order, so every frequency is lower than the one before it.
  std::vector<double> falling(f.rbegin(), f.rend());
  const struct {
    const char* name;
    std::pair<std::vector<double>, std::vector<double>> curve;
  } cases[] = {
      {"negative level", with(0, -1e-9, true)},
      {"large negative level", with(70, -3.5e12, true)},
      {"zero frequency", with(0, 0.0, false)},
      {"negative frequency", with(0, -10.0, false)},
      {"repeated frequency", with(41, f[40], false)},
      {"falling frequency", with(41, f[39], false)},
      {"all frequencies falling", {falling, v}},
  };
  // Each case uses a fresh host, so no curve from an earlier case can carry over.
  for (const auto& c : cases) {
    curvetest::HostedMenuPlug source;
    ASSERT_TRUE(source.OpenEditor());
    IByteChunk state;
    ASSERT_TRUE(source->WriteState(state));
    StateContainerLayout layout;
    ASSERT_TRUE(ParseStateContainer(state, 0, layout));
    ASSERT_EQ(layout.curvePoints, kPoints);
    // Overwrites the curve arrays in place in the state: the frequencies sit at curveFrequencies
    // and the values 8 * 134 = 1072 bytes after them.
    std::memcpy(state.Data() + layout.curveFrequencies, c.curve.first.data(), 8 * size_t(kPoints));
    std::memcpy(state.Data() + layout.curveFrequencies + 8 * kPoints, c.curve.second.data(), 8 * size_t(kPoints));
    ASSERT_GT(source->ReadState(state, 0), 0) << c.name;
    const std::vector<uint8_t> carried = EncodeCurveFile(source->Reference());
    // The state reader must keep the odd points exactly as written, with none reordered or
    // changed.
    ASSERT_EQ(carried, EncodeRef(c.curve.first, c.curve.second, kPoints)) << c.name;

    // Saves by command in one host and loads by command in a second; neither may show a message
    // box, so the file layer accepts whatever the state layer carries.
    source->savePath = source.files / "carried.ref";
    source.Command(kCmdSaveReference);
    curvetest::HostedMenuPlug target;
    ASSERT_TRUE(target.OpenEditor());
    target->loadPath = source->savePath;
    target.Command(kCmdLoadReference);
    target->IdleTick();
    source->IdleTick();
    EXPECT_TRUE(source.shown.empty()) << c.name;
    EXPECT_TRUE(target.shown.empty()) << c.name << ": " << (target.shown.empty() ? "" : target.shown[0].title);
    EXPECT_EQ(EncodeCurveFile(target->Reference()), carried) << c.name;
  }
}

// The load command refuses a 67-point file: the reference stays as it was, and one "Error Load"
// box names the file and the reason.
TEST(CurveFile, RefusedLoadByCommandShowsErrorLoadAndKeepsTheReference) {
  curvetest::HostedMenuPlug host;
  ASSERT_TRUE(host.OpenEditor());
  const ReferenceSpectrum before = host->Reference();
  std::vector<double> f, v;
  TestCurve(f, v);
  host->loadPath = host.files / "short.ref";
  WriteBytes(host->loadPath, EncodeRef(std::vector<double>(f.begin(), f.begin() + 67),
                                       std::vector<double>(v.begin(), v.begin() + 67), 67));
  host.Command(kCmdLoadReference);
  ExpectSameCurve(host->Reference(), before, "count 67");
  host->IdleTick();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, FileMessage(host->loadPath, "the curve has another number of points or is cut short"));
  EXPECT_EQ(host.shown[0].title, "Error Load");
}

// The file being replaced has mode 0640; after the write it must keep that mode, and the folder
// must hold only that file.
TEST(CurveFile, OverwriteKeepsPermissionsAndLeavesNoTemporaryFile) {
  testsupport::TempDir dir;
  const std::string path = dir / "curve.ref";
  std::vector<double> f, v;
  TestCurve(f, v, 2.0);
  WriteBytes(path, EncodeRef(f, v, kPoints));  // an older curve
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const ReferenceSpectrum curve = DefaultCurve();
  ASSERT_TRUE(WriteCurveFile(path.c_str(), curve));
  EXPECT_EQ(ReadBytes(path), EncodeCurveFile(curve));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"curve.ref"});
}

// A folder, a named pipe and a path in a missing folder must all be refused and left as they were,
// while a symbolic link leads to its target.
TEST(CurveFile, NeverReplacesWhatIsNotARegularFile) {
  testsupport::TempDir dir;
  const ReferenceSpectrum curve = DefaultCurve();
  const std::string folder = dir / "folder.ref";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string fifo = dir / "fifo.ref";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string target = dir / "target.bin";
  // The target starts empty, so any content found after the write came from the write through the
  // link.
  WriteBytes(target, {});  // empty: nothing to lose
  const std::string link = dir / "link.ref";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

  for (const std::string& path : {folder, fifo, dir / "no-folder/curve.ref"}) {
    EXPECT_FALSE(WriteCurveFile(path.c_str(), curve)) << path;
  }
  // A link is followed: the file it names is replaced, the link stays.
  EXPECT_TRUE(WriteCurveFile(link.c_str(), curve));
  struct stat st {};
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadBytes(target), EncodeCurveFile(curve));
  // The four entries are folder.ref, fifo.ref, target.bin and link.ref; a fifth entry would be a
  // file left behind by a write.
  EXPECT_EQ(FolderEntries(dir.Path()).size(), 4u) << "a temporary file was left";
}

// A full disk, simulated by a file-size limit in a child process: the command reports
// "Error Save" and the old file stays as it was.
TEST(CurveFile, FailedWriteReportsErrorSaveAndKeepsTheOldFile) {
  curvetest::HostedMenuPlug host;
  ASSERT_TRUE(host.OpenEditor());
  std::vector<double> f, v;
  TestCurve(f, v);
  const std::vector<uint8_t> old = EncodeRef(f, v, kPoints);
  const std::string folder = host.files / "curves";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  host->savePath = folder + "/saved.ref";
  WriteBytes(host->savePath, old);

  // The size limit is set only in a forked child, so the parent keeps writing normally and checks
  // the file after the child ends.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    signal(SIGXFSZ, SIG_IGN);
    // 1000 bytes is less than the 2156 bytes a curve file needs, so the save cannot complete.
    const rlimit limit{1000, 1000};
    // Exit code 3 marks a limit that could not be set; the parent's check for status 0 then fails.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    host.Command(kCmdSaveReference);
    host->IdleTick();
    const bool reported = host.shown.size() == 1 && host.shown[0].title == "Error Save" &&
                          host.shown[0].text == FileMessage(host->savePath, "file too large");
    // _exit skips destructors and atexit handlers, so the child neither removes folders the parent
    // still uses nor runs the test framework's exit code.
    _exit(reported ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child died";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "no \"Error Save\" reported";
  // The old file must be whole and alone in its folder: nothing written halfway and no temporary
  // file left.
  EXPECT_EQ(ReadBytes(host->savePath), old);
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"saved.ref"});

  // Without the limit the same command replaces the file.
  host.Command(kCmdSaveReference);
  EXPECT_EQ(ReadBytes(host->savePath), EncodeCurveFile(host->Reference()));
  EXPECT_NE(ReadBytes(host->savePath), old);
}

// Before the editor opens, the save command writes nothing. With an empty path it stays silent,
// and a missing folder is reported as "Error Save".
TEST(CurveFile, SaveCommandNeedsTheGraphicsAndAPath) {
  curvetest::HostedMenuPlug host;
  host->savePath = host.files / "saved.ref";
  host.Command(kCmdSaveReference);
  EXPECT_TRUE(ReadBytes(host->savePath).empty()) << "saved without graphics";
  ASSERT_TRUE(host.OpenEditor());
  host->savePath.clear();
  host.Command(kCmdSaveReference);
  host->IdleTick();
  EXPECT_TRUE(host.shown.empty());
  host->savePath = host.files / "missing-folder/saved.ref";
  host.Command(kCmdSaveReference);
  host->IdleTick();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].title, "Error Save");
  EXPECT_EQ(host.shown[0].text, FileMessage(host->savePath, "the folder does not exist"));
}

}  // namespace
